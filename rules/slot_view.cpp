/*
 * Fills the global game tables from one slot's view, and tells which sector numbers lie on a map
 * of given extents. The path runs one way: reset, then options, extents and round, then players
 * and the viewer's own settings, then sectors and last the fleets.
 */
#include "rules/slot_view.h"

#include "state/transit_index.h"

MapExtents currentExtents() {
  return {maxX, maxY, maxZ};
}

// The number range is tested first, so digits are taken only from a valid sector number. The
// extents are inclusive: with maxZ 0, only sectors whose z is 0 pass.
bool onMap(int sector, const MapExtents& map) {
  return sector >= 0 && sector < kSectorCount && sectorX(sector) <= map.maxX &&
         sectorY(sector) <= map.maxY && sectorZ(sector) <= map.maxZ;
}

void adoptSlotView(const SlotView& view) {
  resetGameState();
  const int me = view.slot;
  unpackOptionFlags(view.optionFlags, true);
  maxX = view.map.maxX;
  maxY = view.map.maxY;
  maxZ = view.map.maxZ;
  roundNumber = view.round;
  currentPlayer = static_cast<int8_t>(view.currentPlayer);
  Session.gameRunning = 1;
  for (int p = 0; p < kPlayerSlots; ++p) {
    copyText(PlayerNames[2 * p], view.players[p].name);
    copyText(PlayerNames[2 * p + 1], view.players[p].homeName);
    PlayerType[p] = view.players[p].type;
    homeX[p] = -1;  // the other slots' homes are theirs to know
  }
  // Has to follow the loop above, which sets every homeX to -1; a viewer without a home keeps that
  // -1.
  if (view.homeSector >= 0) {
    homeX[me] = sectorX(view.homeSector);
    homeY[me] = sectorY(view.homeSector);
    homeZ[me] = sectorZ(view.homeSector);
  }
  Alliance[me] = view.alliance;
  // The partner field counts slots from 1: 3 means slot 2, and 0 becomes -1, which the range check
  // below turns away.
  const int partner = view.alliance.partner - 1;
  // The slot knows its alliance's terms, which its partner holds the other way round.
  if (partner >= 0 && partner < kPlayerSlots && partner != me)
    Alliance[partner] = {static_cast<int8_t>(me + 1), view.alliance.shareReceived,
                         view.alliance.shareGiven};
  allianceAllowed[me] = view.allianceAllowed;
  defaultPlans[me] = view.defaultPlan;
  copyText(Session.autoMoveTarget[me], view.autoMoveTarget);
  Session.autoMoveFighters[me] = view.autoMoveFighters;
  Session.autoMoveDestroyers[me] = view.autoMoveDestroyers;
  for (int s = 0; s < kSectorCount; ++s) {
    Intel[s][me] = view.sectors[s];
    Galaxy[s][0] = view.sectors[s];
  }
  // Counts the fleets placed per destination, so they pack from slot 0 in list order: the third
  // fleet bound for a sector lands in slot 2. Fleets with a destination outside the table, or
  // beyond kSlotsPerSector, are dropped.
  int used[kSectorCount] = {};
  for (const ViewFleet& f : view.fleets) {
    const int s = f.destination;
    if (s < 0 || s >= kSectorCount || used[s] >= kSlotsPerSector) continue;
    TransitTable[s][used[s]] = f.fleet;
    noteTransitSlot(s, used[s]++);
  }
}
