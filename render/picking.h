// Decoding of the picking image: every drawn sector is painted in the flat colour
// (x / 10, y / 10, z / 10) on a white background, and one pixel read back under the mouse
// names the sector. Pure functions, no GL.
#pragma once

// The digit 0..9 a colour component encodes, or `fallback` when it matches none of the ten
// levels (a white pixel keeps the fallback).
int decodePickDigit(float component, int fallback);

struct PickedDigits {
  int x, y, z;
};

// The sector digits a pixel encodes, each digit falling back to the cursor's digit where its
// component matches no level. This is what the map screen turns a pick into.
PickedDigits decodePick(float red, float green, float blue, int cursorX, int cursorY, int cursorZ);

// The sector number a pixel encodes, or -1 when any component matches no level (background).
int decodePickSector(float red, float green, float blue);
