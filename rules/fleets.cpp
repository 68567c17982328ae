#include "rules/fleets.h"

#include <cmath>
#include <cstdint>

#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/fleet_origins.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "state/transit_index.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

bool validDigits(int x, int y, int z) {
  return x >= 0 && x < kGridSide && y >= 0 && y < kGridSide && z >= 0 && z < kGridSide;
}

// First free slot of a destination sector in index order, or -1 when all 150 are in use.
int freeTransitSlot(int sector) {
  for (int i = 0; i < kSlotsPerSector; ++i) {
    const FleetSlot& slot = TransitTable[sector][i];
    if (isEmptyFleet(slot)) return i;
  }
  return -1;
}

// Turns of travel over distance d at tech level `techLevel`: d / techLevel in single
// precision, rounded up when it has a fractional part.
int travelTurns(float d, double techLevel) {
  float t = d / static_cast<float>(techLevel);
  int turns = truncToInt(t);
  if (static_cast<float>(turns) != t) turns += 1;
  return turns;
}

// A planet's tech level after ships of tech level fT (fighters `fighters`) land on their own
// or an ally's planet, whose level one round ago was pT.
double transferredTech(double planetTL, float fT, float pT, int32_t fighters) {
  double next = planetTL + (fT - pT) * static_cast<float>(fighters) /
                               static_cast<float>(truncToInt(planetTL) * 100);
  if (!(next >= pT)) next = pT;
  if (next > fT) next = fT;
  if (truncToInt(next) > truncToInt(pT + 1.0)) next = pT + 1.0;
  return next;
}

}  // namespace

int travelTurnsBetween(int sx, int sy, int sz, int dx, int dy, int dz, double techLevel) {
  const int squares = (sx - dx) * (sx - dx) + (sy - dy) * (sy - dy) + (sz - dz) * (sz - dz);
  const float d = static_cast<float>(std::sqrt(static_cast<double>(squares)));
  return travelTurns(d, techLevel < 1.0 ? 1.0 : techLevel);
}

void joinArrivingShips(Fleet& g, const FleetSlot& slot) {
  const int32_t a = strengthOf(slot);
  const int32_t e = strengthOf(g);
  g.fighters = addShips(g.fighters, slot.fighters);
  g.destroyers = addShips(g.destroyers, slot.destroyers);
  const int64_t total = static_cast<int64_t>(a) + e;
  if (total != 0) {
    g.techLevel = (e * g.techLevel + a * slot.techLevel) / static_cast<double>(total);
    int64_t rate =
        (static_cast<int64_t>(slot.combatRate) * a + static_cast<int64_t>(g.combatRate) * e) /
        total;
    g.combatRate = static_cast<int8_t>(rate);
  }
}

void syncGarrison(SectorView& here) {
  const int garrison = fleetIndexOf(here.owner);
  if (!here.hasPlanet || garrison < 0) return;
  here.fleets[garrison].combatRate = here.combatRate;
  here.fleets[garrison].techLevel = here.techLevel;
  here.fleets[garrison].owner = here.owner;
}

void floorFleetTechLevels(SectorView& here) {
  for (Fleet& f : here.fleets)
    if (f.techLevel < 1.0) f.techLevel = 1.0;
}

namespace {

void arrive(int sector, FleetSlot& slot, int& messageCounter) {
  const int q = slot.owner;
  const int index = fleetIndexOf(q);
  if (index < 0) return;  // an owner byte that names no side: the fleet cannot land anywhere
  SectorView& here = Galaxy[sector][0];
  Fleet& g = here.fleets[index];
  noteSectorLively(sector);

  if (!isEmptyFleet(g)) {
    uint8_t fog = isPlayerSlot(q) ? static_cast<uint8_t>(1u << q) : 0;
    appendEvent(messageCounter, worldMask(fog), "%s gets reinforcements on %s.", playerName(q),
                here.name);
  }

  const int o = here.owner;
  if (here.hasPlanet && (q == o || (isPlayerSlot(q) && allyOf(o) == q))) {
    const float fT = static_cast<float>(slot.techLevel);
    const float pT = static_cast<float>(Galaxy[sector][1].techLevel);
    if (fT > pT) {
      double next = transferredTech(here.techLevel, fT, pT, slot.fighters);
      here.techLevel = next;
      const int garrison = fleetIndexOf(o);
      if (garrison >= 0 && truncToInt(next) > truncToInt(Galaxy[sector][1].techLevel))
        here.fleets[garrison].techLevel = next;
    }
  }

  joinArrivingShips(g, slot);
  slot.fighters = 0;
  slot.destroyers = 0;
}

}  // namespace

void launchFleet(int sx, int sy, int sz, int dx, int dy, int dz, int fighters, int destroyers) {
  const int p = currentPlayer;
  if (!isPlayerSlot(p) || !validDigits(sx, sy, sz) || !validDigits(dx, dy, dz)) return;
  const int source = sectorNumber(sx, sy, sz);
  const int destination = sectorNumber(dx, dy, dz);

  SectorView& v = Intel[source][p];
  Fleet& k = v.fleets[p + 1];
  if (k.techLevel < 1.0) k.techLevel = 1.0;
  const int turns = travelTurnsBetween(sx, sy, sz, dx, dy, dz, k.techLevel);

  // A destination whose slots are all in flight takes nothing from the source: the ships
  // would be lost otherwise. The player's own copy is still refreshed below.
  const int free = freeTransitSlot(destination);
  if (free >= 0) {
    Fleet& g = Galaxy[source][0].fleets[p + 1];
    if (fighters > g.fighters) fighters = g.fighters;
    if (destroyers > g.destroyers) destroyers = g.destroyers;
    // A negative count would put ships into the source instead of taking them.
    if (fighters < 0) fighters = 0;
    if (destroyers < 0) destroyers = 0;
    g.fighters -= fighters;
    g.destroyers -= destroyers;
    k.fighters = addShips(k.fighters, -int64_t{fighters});
    k.destroyers = addShips(k.destroyers, -int64_t{destroyers});

    FleetSlot& slot = TransitTable[destination][free];
    slot.fighters = fighters;
    slot.destroyers = destroyers;
    slot.combatRate = k.combatRate;
    slot.techLevel = k.techLevel;
    slot.turnsLeft = static_cast<uint8_t>(turns);
    slot.owner = static_cast<int8_t>(p);
    noteTransitSlot(destination, free);
    noteFleetOrigin(destination, free, source);
  }
  v.ownerFleetCopy = k;
  noteKnowledgeWritten(source);
}

void moveFleets(int& messageCounter) {
  // Only slots in use count down or arrive; the index gives them in the order of a scan of
  // the sectors within the extents (x, then y, then z) and of their slots.
  forEachTransitSlotInUse([&](int s, int i) {
    if (sectorX(s) > maxX || sectorY(s) > maxY || sectorZ(s) > maxZ) return;
    FleetSlot& slot = TransitTable[s][i];
    if (static_cast<int8_t>(slot.turnsLeft) > 0) slot.turnsLeft -= 1;
    if (slot.turnsLeft == 0 && strengthOf(slot) != 0) arrive(s, slot, messageCounter);
    noteTransitSlot(s, i);
  });

  // Both steps touch only the sector they are given, so one pass does the one after the other;
  // neither changes a quiet sector.
  forEachLivelySectorInExtents([](int, int, int, int s) {
    SectorView& here = Galaxy[s][0];
    syncGarrison(here);
    floorFleetTechLevels(here);
  });
}
