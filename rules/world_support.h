// Small helpers shared by the world steps: the message bit of an owner and the scan of the
// sectors within the extents. Each checks the byte it is given before using it as an index.
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "state/queries.h"
#include "state/view_changes.h"

// The visibility bit of an owner: 1 << owner for a player slot, 0 for neutral or no owner.
uint8_t ownerBit(int owner);

// An extent (maxX, maxY or maxZ) limited to the grid, 0..9, so that scans and draws never
// leave the tables.
inline int gridExtent(int extent) {
  return extent < 0 ? 0 : (extent >= kGridSide ? kGridSide - 1 : extent);
}

// Calls visit(x, y, z, s) for every sector within the extents: x, then y, then z innermost.
template <typename Visit>
void forEachSectorInExtents(Visit visit) {
  const int lastX = gridExtent(maxX), lastY = gridExtent(maxY), lastZ = gridExtent(maxZ);
  for (int x = 0; x <= lastX; ++x)
    for (int y = 0; y <= lastY; ++y)
      for (int z = 0; z <= lastZ; ++z) visit(x, y, z, sectorNumber(x, y, z));
}

// The same walk over the lively sectors alone (state/view_changes.h), in the same order: the
// scans of the round step that change nothing in a quiet sector.
template <typename Visit>
void forEachLivelySectorInExtents(Visit visit) {
  const int lastX = gridExtent(maxX), lastY = gridExtent(maxY), lastZ = gridExtent(maxZ);
  // Sector numbers grow with x, then y, then z: the bit order is the order of the scan.
  forEachLivelySector([&](int s) {
    const int x = sectorX(s), y = sectorY(s), z = sectorZ(s);
    if (x <= lastX && y <= lastY && z <= lastZ) visit(x, y, z, s);
  });
}
