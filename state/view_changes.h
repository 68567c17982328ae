// What the round step knows about the sector views from one step to the next, in memory only
// (the tables and the saved game keep their layout), so that the history shift and the
// knowledge refresh copy only views that differ, and the round's checks look only at sectors
// that changed. Results are the same as copying everything: a view is skipped only where the
// copy would write the bytes it already holds.
//
// Writes to Galaxy view 0 need no notice: the shift compares it with view 1. Everything else
// that writes the views outside the round step says so: clearGameTables() and a load forget
// everything (the next step copies all), and a rule that writes a slot's knowledge between two
// steps calls noteKnowledgeWritten().
#pragma once

#include <cstdint>

#include "state/game_state.h"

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
};
extern ViewChanges viewChanges;

// Nothing is known: the next shift and refresh copy every view (a reset, a new galaxy, a load).
void forgetViewChanges();

// A rule wrote Intel views of `sector` outside the knowledge refresh.
inline void noteKnowledgeWritten(int sector) {
  if (sector >= 0 && sector < kSectorCount) viewChanges.knowledgeCurrent[sector] = 0;
}
