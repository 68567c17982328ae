/*
 * Checks the transit index first and then the views sector by sector, returning at the first
 * contradiction, which a VQ_CHECKS build passes to the installed handler.
 */
#include "state/cache_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/game_state.h"
#include "state/transit_index.h"
#include "state/view_changes.h"

namespace {

// Compares raw bytes, so any padding in the struct counts as well as the field values.
bool sameView(const SectorView& a, const SectorView& b) {
  return std::memcmp(&a, &b, sizeof(SectorView)) == 0;
}

void stopLoudly(int round, int sector, const char* problem) {
  std::fprintf(stderr, "vorquendalithsar: after the round step of round %d, sector %d: %s\n", round,
               sector, problem);
  std::abort();
}

CacheProblemHandler problemHandler = stopLoudly;

}  // namespace

const char* cacheProblem(int* sector) {
  int slot = -1;
  if (!transitIndexMatchesTable(sector, &slot))
    return "the index of the transit slots in use differs from the table";
  for (int s = 0; s < kSectorCount; ++s) {
    *sector = s;
    const SectorView* views = Galaxy[s];
    const int depth = viewChanges.historyDepth[s];
    // A depth of 3 compares views 2 and 3 with view 1, 0 or 1 compares nothing, and the second
    // bound keeps k inside the array.
    for (int k = 2; k <= depth && k < kViewsPerSector; ++k)
      if (!sameView(views[k], views[1])) return "history views said to be equal differ";
    // The two checks below apply only to sectors that the round's scans skip.
    if (sectorIsLively(s)) continue;
    if (!sameView(views[0], views[1]))
      return "a sector left out of the round's scans differs from its view of one round ago";
    if (!sectorIsQuiet(views[0]))
      return "a sector left out of the round's scans is one the round step could change";
  }
  *sector = -1;
  return nullptr;
}

void checkCachesAfterRound() {
#ifdef VQ_CHECKS
  int sector = -1;
  // If the handler returns, the program goes on and the remaining sectors stay unchecked this
  // time.
  if (const char* problem = cacheProblem(&sector)) problemHandler(roundNumber, sector, problem);
#endif
}

CacheProblemHandler setCacheProblemHandler(CacheProblemHandler handler) {
  const CacheProblemHandler previous = problemHandler;
  problemHandler = handler ? handler : stopLoudly;
  return previous;
}
