#include "render/map_palette.h"

namespace {

// Slots 0..3, aliens, robots, neutral, unknown.
constexpr Rgb8 kStandard[kPaletteEntries] = {{255, 64, 64},   {64, 128, 255}, {64, 224, 64},
                                             {255, 224, 0},   {255, 96, 255}, {0, 224, 224},
                                             {128, 128, 128}, {255, 255, 255}};
// Chosen by a search over a 6-level RGB grid (lightness above 45) for the largest smallest
// colour difference of any pair under the three simulated deficiencies, white, grey and the
// black backdrop included.
constexpr Rgb8 kColourSafe[kPaletteEntries] = {{153, 204, 0},   {153, 51, 255}, {51, 255, 153},
                                               {153, 102, 0},   {204, 51, 204}, {255, 153, 255},
                                               {128, 128, 128}, {255, 255, 255}};

}  // namespace

Rgb8 paletteColour(MapPalette palette, int entry) {
  if (entry < 0 || entry >= kPaletteEntries) entry = kPaletteUnknown;
  return palette == MapPalette::ColourSafe ? kColourSafe[entry] : kStandard[entry];
}

int paletteEntryOfOwner(int owner) {
  if (owner == -1) return kPaletteNeutral;
  if (owner >= 0 && owner < 6) return owner;
  return kPaletteUnknown;
}
