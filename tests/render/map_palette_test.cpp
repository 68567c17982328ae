// The map's palettes against simulated colour-vision deficiencies: every pair of entries, and
// every entry against the black map backdrop, keeps a CIE76 colour difference of at least 20
// (about four times a difference that most viewers notice side by side) after the simulation
// of Machado, Oliveira and Fernandes (2009, severity 1.0) applied in linear sRGB, for
// protanopia, deuteranopia and tritanopia, and for normal vision. The standard palette has to
// keep it for normal vision only.
#include "render/map_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Matrix = double[3][3];

const Matrix kNormal = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const Matrix kProtanopia = {{0.152286, 1.052583, -0.204868},
                            {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998}};
const Matrix kDeuteranopia = {{0.367322, 0.860646, -0.227968},
                              {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881}};
const Matrix kTritanopia = {{1.255528, -0.076749, -0.178779},
                            {-0.078411, 0.930809, 0.147602},
                            {0.004733, 0.691367, 0.303900}};

constexpr double kThreshold = 20.0;

double toLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Lab {
  double l, a, b;
};

// The colour as the simulated viewer sees it, in CIE L*a*b* (D65 white).
Lab seenAs(const Rgb8& c, const Matrix& m) {
  const double in[3] = {toLinear(c.r / 255.0), toLinear(c.g / 255.0), toLinear(c.b / 255.0)};
  double rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
  auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double difference(const Lab& p, const Lab& q) {
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                   (p.b - q.b) * (p.b - q.b));
}

// The smallest difference of any two of the palette's entries and the backdrop, with the pair.
double smallestDifference(MapPalette palette, const Matrix& m, std::string* pair) {
  const int n = kPaletteEntries + 1;  // the last one is the black backdrop
  auto colour = [palette](int i) {
    return i < kPaletteEntries ? paletteColour(palette, i) : Rgb8{0, 0, 0};
  };
  double smallest = 1e9;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double d = difference(seenAs(colour(i), m), seenAs(colour(j), m));
      if (d < smallest) {
        smallest = d;
        *pair = std::to_string(i) + " and " + std::to_string(j);
      }
    }
  return smallest;
}

struct Vision {
  const char* name;
  const Matrix* matrix;
};
const Vision kVisions[] = {{"normal", &kNormal},
                           {"protanopia", &kProtanopia},
                           {"deuteranopia", &kDeuteranopia},
                           {"tritanopia", &kTritanopia}};

TEST(MapPalette, TheColourSafePaletteKeepsEveryPairApartForEveryViewer) {
  for (const Vision& v : kVisions) {
    std::string pair;
    const double d = smallestDifference(MapPalette::ColourSafe, *v.matrix, &pair);
    EXPECT_GE(d, kThreshold) << v.name << ": entries " << pair;
  }
}

TEST(MapPalette, TheStandardPaletteKeepsThemApartForNormalVisionButNotForAll) {
  std::string pair;
  EXPECT_GE(smallestDifference(MapPalette::Standard, kNormal, &pair), kThreshold) << pair;
  // Why the colour-safe palette exists: red and blue players' colours merge for protanopia.
  EXPECT_LT(smallestDifference(MapPalette::Standard, kProtanopia, &pair), kThreshold);
}

TEST(MapPalette, TheSimulationMatchesAPublishedPointAndTheDifferenceAKnownPair) {
  // Pure red seen with protanopia: the matrix's first column in linear light.
  const Lab red = seenAs({255, 0, 0}, kProtanopia);
  const Lab expected = seenAs({109, 95, 0}, kNormal);  // (0.152, 0.115, 0) encoded as sRGB
  EXPECT_LT(difference(red, expected), 1.0);
  // White against black is L* 100 apart.
  EXPECT_NEAR(difference(seenAs({255, 255, 255}, kNormal), seenAs({0, 0, 0}, kNormal)), 100.0, 0.1);
}

TEST(MapPalette, OwnersMapToTheirEntriesAndAnythingElseToUnknown) {
  struct Case {
    int owner, entry;
  };
  for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{-1, kPaletteNeutral},
                        Case{-2, kPaletteUnknown}, Case{6, kPaletteUnknown}})
    EXPECT_EQ(paletteEntryOfOwner(c.owner), c.entry) << c.owner;
  const Rgb8 unknown = paletteColour(MapPalette::Standard, kPaletteUnknown);
  const Rgb8 beyond = paletteColour(MapPalette::Standard, kPaletteEntries);
  EXPECT_EQ(beyond.r, unknown.r);
  EXPECT_EQ(beyond.g, unknown.g);
  EXPECT_EQ(beyond.b, unknown.b);
}

}  // namespace
