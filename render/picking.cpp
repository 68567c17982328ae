#include "render/picking.h"

#include "state/game_state.h"

int decodePickDigit(float component, int fallback) {
  int digit = fallback;
  // The levels are accumulated in single precision: the eleventh value is 1.0000001, above
  // 1.0, so the loop sees 0.0 to 0.9 and white matches nothing.
  for (float v = 0.0f; v <= 1.0f; v += 0.1f) {
    if (v - 0.04 <= component && component <= v + 0.04) digit = truncToInt(v * 10);
  }
  return digit;
}

PickedDigits decodePick(float red, float green, float blue, int cursorX, int cursorY, int cursorZ) {
  return {decodePickDigit(red, cursorX), decodePickDigit(green, cursorY),
          decodePickDigit(blue, cursorZ)};
}

int decodePickSector(float red, float green, float blue) {
  PickedDigits d = decodePick(red, green, blue, -1, -1, -1);
  if (d.x < 0 || d.y < 0 || d.z < 0) return -1;
  return sectorNumber(d.x, d.y, d.z);
}
