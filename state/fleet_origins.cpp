/*
 * Stores a copy of the slot's ships next to the noted source and compares it with the live
 * TransitTable entry at each lookup, so code that changes the table does not have to clear the
 * note.
 */
#include "state/fleet_origins.h"

#include <cstring>

namespace {

struct Origin {
  int16_t source = -1;  // -1: none noted
  int8_t owner = -1;
  int32_t fighters = 0, destroyers = 0;
  double techLevel = 0.0;
};

Origin origins[kSectorCount][kSlotsPerSector];

bool validSlot(int destination, int slot) {
  return destination >= 0 && destination < kSectorCount && slot >= 0 && slot < kSlotsPerSector;
}

}  // namespace

void clearFleetOrigins() {
  for (auto& sector : origins)
    for (Origin& o : sector) o = Origin{};
}

void noteFleetOrigin(int destination, int slot, int source) {
  if (!validSlot(destination, slot) || source < 0 || source >= kSectorCount) return;
  const FleetSlot& f = TransitTable[destination][slot];
  // The ships are copied from the table, so the slot has to be filled before this call.
  origins[destination][slot] =
      Origin{static_cast<int16_t>(source), f.owner, f.fighters, f.destroyers, f.techLevel};
}

int fleetOrigin(int destination, int slot) {
  if (!validSlot(destination, slot)) return -1;
  const Origin& o = origins[destination][slot];
  const FleetSlot& f = TransitTable[destination][slot];
  // memcmp() wants identical bits in techLevel, so even 0.0 and -0.0 differ.
  if (o.source < 0 || o.owner != f.owner || o.fighters != f.fighters ||
      o.destroyers != f.destroyers || std::memcmp(&o.techLevel, &f.techLevel, sizeof o.techLevel))
    return -1;
  // An empty slot could match a note taken with no ships.
  if (f.fighters == 0 && f.destroyers == 0) return -1;
  return o.source;
}
