/*
 * Stores the one shared change record and its reset.
 */
#include "state/view_changes.h"

#include <cstring>

ViewChanges viewChanges;

void forgetViewChanges() {
  std::memset(&viewChanges, 0, sizeof viewChanges);
  // The zero left by memset would count as a known refresh.
  viewChanges.refreshedWithFog = -1;
}
