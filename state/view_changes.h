// What the round step knows about the sector views from one step to the next, in memory only
// (the tables and the saved game keep their layout), so that the history shift and the
// knowledge refresh copy only views that differ, the round's scans visit only the sectors
// they can change, and the round's checks look only at sectors that changed. Results are the
// same as copying and scanning everything: a view is skipped only where the copy would write
// the bytes it already holds, a sector only where the scan would change nothing.
//
// Writes to Galaxy view 0 of a lively sector need no notice: the shift compares it with view
// 1. A quiet sector (see `lively`) is one that the round step cannot change; only arriving
// ships and a plan written for it (planToWrite) make it lively again. Everything else that writes
// the views outside the round step says so: clearGameTables() and a load forget everything (every
// sector is lively and the next step copies all), and a rule that writes a slot's knowledge between
// two steps calls noteKnowledgeWritten().
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "state/queries.h"

struct ViewChanges {
  // Galaxy views 1..historyDepth[s] of sector s hold the same bytes; 0 = nothing known.
  uint8_t historyDepth[kSectorCount];
  // Set by the last shift: Galaxy view 0 of s was not the view of the step before (or
  // nothing was known), so views 0 and 1 changed.
  uint8_t changed[kSectorCount];
  // Set by the last shift: it copied at least one view of s.
  uint8_t historyMoved[kSectorCount];
  // Set by the last knowledge refresh: it wrote the Intel views of s.
  uint8_t refreshed[kSectorCount];
  // 1 while the Intel views of s hold what the last knowledge refresh made of them.
  uint8_t knowledgeCurrent[kSectorCount];
  // With fog of war: the last refresh of s would make exactly the same views again from the
  // same truth and history (each view was seen, or replaced by the oldest history view; no
  // ally shared a copy).
  uint8_t knowledgeSettled[kSectorCount];
  // What the last refresh depended on beyond the sector: the fog option and the partners.
  int8_t refreshedWithFog;  // -1 = no refresh known
  int8_t partners[kPlayerSlots];
  // Bit s % 64 of lively[s / 64]: sector s may change in a round or differ from its view 1.
  // The shift clears the bit of a sector it leaves quiet (sectorIsQuiet, and view 0 equal to
  // view 1); arriving ships set it again.
  uint64_t lively[kSectorIndexWords];
};
extern ViewChanges viewChanges;

// Nothing is known: every sector is lively, and the next shift and refresh copy every view (a
// reset, a new galaxy, a load).
void forgetViewChanges();

// A rule wrote Intel views of `sector` outside the knowledge refresh.
inline void noteKnowledgeWritten(int sector) {
  if (sector >= 0 && sector < kSectorCount) viewChanges.knowledgeCurrent[sector] = 0;
}

// True when no step of a round changes the view unless ships arrive: no planet, production
// below the 1.0 that makes even an empty sector produce, no ships, and no fleet entry whose
// tech level the fleet move raises to 1.
inline bool sectorIsQuiet(const SectorView& v) {
  if (v.hasPlanet || !(v.production < 1.0)) return false;
  for (const Fleet& f : v.fleets)
    if (!isEmptyFleet(f) || !(f.techLevel >= 1.0)) return false;
  return true;
}

inline bool sectorIsLively(int sector) {
  return (viewChanges.lively[sector / 64] >> (sector % 64)) & 1u;
}

// Ships arrived in `sector` (or a rule wrote its view 0 otherwise): the round's scans visit it
// again and the shift compares it.
inline void noteSectorLively(int sector) {
  if (sector >= 0 && sector < kSectorCount)
    viewChanges.lively[sector / 64] |= uint64_t{1} << (sector % 64);
}

// The shift left `sector` quiet: the round's scans pass over it until it is noted lively.
inline void noteSectorQuiet(int sector) {
  if (sector >= 0 && sector < kSectorCount)
    viewChanges.lively[sector / 64] &= ~(uint64_t{1} << (sector % 64));
}

// The production plan of the true sector, for a player or a computer player to write. A
// destroyed planet's sector keeps its owner, who may still write a plan there, so the sector
// is noted lively: the shift takes the new plan into the history.
inline ProductionPlan& planToWrite(int sector) {
  noteSectorLively(sector);
  return Galaxy[sector][0].plan;
}

// Calls visit(s) for every lively sector, in sector order.
template <typename Visit>
void forEachLivelySector(Visit visit) {
  for (int w = 0; w < kSectorIndexWords; ++w)
    for (uint64_t bits = viewChanges.lively[w]; bits != 0; bits &= bits - 1) {
      const int s = w * 64 + __builtin_ctzll(bits);
      if (s < kSectorCount) visit(s);  // the bits past the last sector stay clear
    }
}
