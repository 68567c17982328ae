/*
 * Works out where a key sends the map cursor and keeps a resting pointer from undoing that.
 * cursorTarget() walks the sector numbers as a ring, testing them against the player's Intel, and
 * moves nothing itself. The hold is one state for the whole program: the caller sets it after the
 * move, and cursorHeld() both answers and ends it.
 */
#include "shell/map_keys.h"

#include <initializer_list>

#include "state/game_state.h"

namespace {

bool held = false;
int heldX = 0, heldY = 0;

// What p's map shows of sector s: as the map draws it, from p's knowledge.
bool shownOnMap(int p, int s) {
  if (!inExtents(sectorX(s), sectorY(s), sectorZ(s))) return false;
  const SectorView& v = Intel[s][p];
  return v.hasPlanet != 0 || v.ownerFleetCopy.fighters > 0;
}

bool ownPlanet(int p, int s) {
  return shownOnMap(p, s) && Intel[s][p].hasPlanet != 0 && Intel[s][p].owner == p;
}

// The first sector after `from` (before it for step -1) that passes `wanted`, round the ends.
template <typename Wanted>
int stepTo(int from, int step, Wanted wanted) {
  for (int i = 1; i <= kSectorCount; ++i) {
    // The second modulo lifts a negative remainder: with 1000 sectors, from 0 and step -1 give -1,
    // then 999.
    const int s = ((from + step * i) % kSectorCount + kSectorCount) % kSectorCount;
    if (wanted(s)) return s;
  }
  return from;
}

}  // namespace

bool isMapKey(unsigned char key) {
  for (unsigned char k : {kKeyNextSector, kKeyPreviousSector, kKeyNextOwn, kKeyPreviousOwn,
                          kKeyHomeSector, kKeyActOnCursor})
    if (key == k) return true;
  return false;
}

int cursorTarget(unsigned char key, int p, int from) {
  // Both tests index Intel with p, so a bad slot must leave before either runs.
  if (!isPlayerSlot(p) || from < 0 || from >= kSectorCount) return from;
  auto shown = [p](int s) { return shownOnMap(p, s); };
  auto own = [p](int s) { return ownPlanet(p, s); };
  switch (key) {
    case kKeyNextSector:
      return stepTo(from, +1, shown);
    case kKeyPreviousSector:
      return stepTo(from, -1, shown);
    case kKeyNextOwn:
      return stepTo(from, +1, own);
    case kKeyPreviousOwn:
      return stepTo(from, -1, own);
    case kKeyHomeSector: {
      const int home = homeSectorOf(p);
      return home >= 0 ? home : from;
    }
    default:
      return from;
  }
}

int homeSectorOf(int p) {
  if (!isPlayerSlot(p)) return -1;
  const int hx = homeX[p], hy = homeY[p], hz = homeZ[p];
  if (hx < 0 || hx >= kGridSide || hy < 0 || hy >= kGridSide || hz < 0 || hz >= kGridSide)
    return -1;
  return sectorNumber(hx, hy, hz);
}

void holdCursorForPointerAt(int mouseX, int mouseY) {
  held = true;
  heldX = mouseX;
  heldY = mouseY;
}

bool cursorHeld(int mouseX, int mouseY, bool clicked) {
  // Once let go, the hold stays off even if the pointer returns to the same place.
  if (held && (clicked || mouseX != heldX || mouseY != heldY)) held = false;
  return held;
}

void releaseCursor() {
  held = false;
}
