#include "render/picking.h"

#include <gtest/gtest.h>

namespace {

// A colour component as an 8-bit frame buffer holds it and reads it back as a float.
float stored(float c) {
  return static_cast<float>(static_cast<int>(c * 255.0f + 0.5f)) / 255.0f;
}

TEST(PickDecode, EveryDigitSurvivesAnEightBitBuffer) {
  for (int d = 0; d < 10; ++d) {
    float c = static_cast<float>(d) * 0.1f;
    EXPECT_EQ(decodePickDigit(stored(c), 7), d) << d;
    EXPECT_EQ(decodePickDigit(c, 7), d) << d;
  }
}

TEST(PickDecode, ComponentsBetweenLevelsAndWhiteKeepTheFallback) {
  struct Case {
    float component;
    int fallback;
    int expected;
  };
  const Case cases[] = {
      {1.0f, 3, 3},    // white background: no level, the eleventh step is above 1.0
      {0.95f, 4, 4},   // between 0.9 and 1.0
      {0.05f, 6, 6},   // between two levels
      {0.87f, 2, 9},   // within 0.04 of 0.9
      {0.855f, 2, 2},  // just outside both 0.8 and 0.9
      {0.8f, 1, 8},    // float steps: 0.8 accumulated stays above 0.8
      {0.14f, 5, 1},  {0.139f, 5, 1}, {-0.03f, 5, 0}, {0.5f, 0, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodePickDigit(c.component, c.fallback), c.expected) << c.component;
}

TEST(PickDecode, EachComponentNamesOneDigit) {
  PickedDigits d = decodePick(stored(0.3f), stored(0.0f), stored(0.9f), 5, 5, 5);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.z, 9);
  EXPECT_EQ(decodePickSector(stored(0.3f), stored(0.0f), stored(0.9f)), 309);
}

TEST(PickDecode, WhiteKeepsTheCursorAndNamesNoSector) {
  PickedDigits d = decodePick(1.0f, 1.0f, 1.0f, 4, 2, 7);
  EXPECT_EQ(d.x, 4);
  EXPECT_EQ(d.y, 2);
  EXPECT_EQ(d.z, 7);
  EXPECT_EQ(decodePickSector(1.0f, 1.0f, 1.0f), -1);
  // A pixel with one unmatched component is not a sector either.
  EXPECT_EQ(decodePickSector(0.2f, 1.0f, 0.2f), -1);
}

}  // namespace
