// Which slots of the TransitTable are in use, kept beside the table in memory only (the table
// and the saved game keep their layout). A slot is in use while it holds ships or still counts
// down (turnsLeft 1..127, read as signed): the only slots that moving the fleets changes, and
// every slot that holds ships. Scanning the index costs a few microseconds where the table
// is 4.8 MB.
//
// The index is exact as long as every writer of a slot says so: clearGameTables() empties it,
// a load and anything that writes the whole table call rebuildTransitIndex(), and every other
// writer calls noteTransitSlot() after it wrote the slot.
#pragma once

#include <cstdint>

#include "state/game_state.h"

constexpr int kTransitIndexWords = (kSlotsPerSector + 63) / 64;

// Bit i % 64 of slots[s][i / 64]: slot i of sector s is in use; bit s % 64 of
// sectors[s / 64]: sector s has a slot in use.
struct TransitIndex {
  uint64_t slots[kSectorCount][kTransitIndexWords];
  uint64_t sectors[kSectorIndexWords];
  // The same for the slots noted since clearTransitWrites(): what the round's checks read.
  uint64_t writtenSlots[kSectorCount][kTransitIndexWords];
  uint64_t writtenSectors[kSectorIndexWords];
};
extern TransitIndex transitIndex;

inline bool transitSlotInUse(const FleetSlot& slot) {
  return slot.fighters != 0 || slot.destroyers != 0 || static_cast<int8_t>(slot.turnsLeft) > 0;
}

// Empties the index (the whole table was cleared).
void clearTransitIndex();
// Builds the index from the whole table.
void rebuildTransitIndex();
// Brings the index up to date with TransitTable[sector][slot] after a write to that slot.
void noteTransitSlot(int sector, int slot);
// True when the index says exactly what the table holds (for tests and checks); otherwise
// the first sector (and slot, or -1 for the sector's own bit) where they differ is given.
bool transitIndexMatchesTable(int* sector = nullptr, int* slot = nullptr);
// Forgets which slots were noted (the written bits); the slots in use stay.
void clearTransitWrites();

// Calls visit(sector, slot) for every slot in use, in sector order and within a sector in slot
// order. `visit` may write the slot it is given and note it; a slot that comes into use during
// the walk may or may not be visited.
template <typename Visit>
void forEachTransitSlotInUse(Visit visit) {
  for (int w = 0; w < kSectorIndexWords; ++w) {
    for (uint64_t sectors = transitIndex.sectors[w]; sectors != 0; sectors &= sectors - 1) {
      const int sector = w * 64 + __builtin_ctzll(sectors);
      for (int k = 0; k < kTransitIndexWords; ++k)
        for (uint64_t bits = transitIndex.slots[sector][k]; bits != 0; bits &= bits - 1)
          visit(sector, k * 64 + __builtin_ctzll(bits));
    }
  }
}

// The same walk over the slots in use or noted since clearTransitWrites(), each once.
template <typename Visit>
void forEachTransitSlotInUseOrWritten(Visit visit) {
  for (int w = 0; w < kSectorIndexWords; ++w) {
    const uint64_t any = transitIndex.sectors[w] | transitIndex.writtenSectors[w];
    for (uint64_t sectors = any; sectors != 0; sectors &= sectors - 1) {
      const int sector = w * 64 + __builtin_ctzll(sectors);
      for (int k = 0; k < kTransitIndexWords; ++k)
        for (uint64_t bits = transitIndex.slots[sector][k] | transitIndex.writtenSlots[sector][k];
             bits != 0; bits &= bits - 1)
          visit(sector, k * 64 + __builtin_ctzll(bits));
    }
  }
}
