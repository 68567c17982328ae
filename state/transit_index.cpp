/*
 * Keeps one bit for every TransitTable slot in use and one summary bit per sector, so that walks
 * can skip empty sectors. Writers call noteTransitSlot() after changing a slot;
 * rebuildTransitIndex() starts from zero and sends the used slots through that same function.
 * transitIndexMatchesTable() reads the table afresh and compares.
 */
#include "state/transit_index.h"

#include <cstring>

TransitIndex transitIndex;

void clearTransitIndex() {
  std::memset(&transitIndex, 0, sizeof transitIndex);
}

void noteTransitSlot(int sector, int slot) {
  if (sector < 0 || sector >= kSectorCount || slot < 0 || slot >= kSlotsPerSector) return;
  uint64_t* words = transitIndex.slots[sector];
  const uint64_t bit = uint64_t{1} << (slot % 64);
  if (transitSlotInUse(TransitTable[sector][slot]))
    words[slot / 64] |= bit;
  else
    words[slot / 64] &= ~bit;
  // Set even when the slot has just become free. Slot 70 is bit 6 of word 1.
  transitIndex.writtenSlots[sector][slot / 64] |= bit;
  transitIndex.writtenSectors[sector / 64] |= uint64_t{1} << (sector % 64);
  // The sector bit is worked out from all the words again, since freeing one slot must not hide
  // others still in use.
  uint64_t any = 0;
  for (int k = 0; k < kTransitIndexWords; ++k) any |= words[k];
  const uint64_t sectorBit = uint64_t{1} << (sector % 64);
  if (any)
    transitIndex.sectors[sector / 64] |= sectorBit;
  else
    transitIndex.sectors[sector / 64] &= ~sectorBit;
}

void clearTransitWrites() {
  std::memset(transitIndex.writtenSlots, 0, sizeof transitIndex.writtenSlots);
  std::memset(transitIndex.writtenSectors, 0, sizeof transitIndex.writtenSectors);
}

void rebuildTransitIndex() {
  clearTransitIndex();
  for (int s = 0; s < kSectorCount; ++s)
    for (int i = 0; i < kSlotsPerSector; ++i)
      if (transitSlotInUse(TransitTable[s][i])) noteTransitSlot(s, i);
}

bool transitIndexMatchesTable(int* sector, int* slot) {
  auto differ = [&](int s, int i) {
    if (sector) *sector = s;
    if (slot) *slot = i;
    return false;
  };
  for (int s = 0; s < kSectorCount; ++s) {
    bool any = false;
    for (int i = 0; i < kSlotsPerSector; ++i) {
      const bool inUse = transitSlotInUse(TransitTable[s][i]);
      const bool indexed = (transitIndex.slots[s][i / 64] >> (i % 64)) & 1;
      if (inUse != indexed) return differ(s, i);
      any = any || inUse;
    }
    const bool sectorIndexed = (transitIndex.sectors[s / 64] >> (s % 64)) & 1;
    if (any != sectorIndexed) return differ(s, -1);
  }
  return true;
}
