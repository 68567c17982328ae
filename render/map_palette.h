// The colours that tell the map's owners apart: one per player slot, neutral and "owner not
// known", in two palettes. The standard one is bright and saturated; the colour-safe one keeps
// every pair apart (and apart from the black backdrop) for viewers with protanopia,
// deuteranopia or tritanopia as well. Pure tables, no GL: the markers, the fleet lines and the
// legend all take their colours from here.
#pragma once

#include <cstdint>

enum class MapPalette : uint8_t { Standard = 0, ColourSafe = 1 };

struct Rgb8 {
  uint8_t r, g, b;
};

// Entries of a palette: slots 0..5 by slot number, then neutral and unknown.
constexpr int kPaletteNeutral = 6;
constexpr int kPaletteUnknown = 7;
constexpr int kPaletteEntries = 8;

// Entry `entry` (0..7) of a palette; anything else gives the unknown colour.
Rgb8 paletteColour(MapPalette palette, int entry);

// The palette entry of an owner byte as a sector view holds it: slots 0..5, -1 neutral, and
// unknown for anything else (no planet, or a byte that names no side).
int paletteEntryOfOwner(int owner);
