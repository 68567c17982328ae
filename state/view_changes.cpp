/*
 * Holds and resets the round step's change memory.
 */
#include "state/view_changes.h"

#include <cstring>

ViewChanges viewChanges;

void forgetViewChanges() {
  std::memset(&viewChanges, 0, sizeof viewChanges);
  viewChanges.refreshedWithFog = -1;
  // The memset alone would leave every sector quiet.
  for (int s = 0; s < kSectorCount; ++s) noteSectorLively(s);
}
