// Small pieces shared by the computer players: reading the true state and the slot's own
// knowledge, garrisons, hostile fighters, distances, plans and the three target records.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "state/view_changes.h"

namespace ai {

// The true state of a sector.
inline SectorView& truth(int x, int y, int z) {
  return Galaxy[sectorNumber(x, y, z)][0];
}
// What `slot` knows of a sector.
inline SectorView& knowledge(int slot, int x, int y, int z) {
  return Intel[sectorNumber(x, y, z)][slot];
}

// The ships of `slot` in a view.
inline const Fleet& shipsOf(const SectorView& v, int slot) {
  return v.fleets[slot + 1];
}

// Fighters of every side of the view except the slot's own entry and the entry whose index
// equals the slot's partner byte (so the neutral entry when the slot has no ally).
int32_t hostileFighters(const SectorView& v, int slot);

// trunc of the distance between two sectors, in sector digits.
inline int32_t sectorDistance(int x, int y, int z, int hx, int hy, int hz) {
  const int dx = x - hx, dy = y - hy, dz = z - hz;
  return truncToInt(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
}

// trunc(production) of a view.
inline int32_t productionPoints(const SectorView& v) {
  return truncToInt(v.production);
}

// The 1-in-10 chance the computer players draw.
inline bool oneInTen() {
  return gameRand() % 10 == 0;
}

// Plan of an ordinary colony: Production, TL, Ships, Defenses, the rest into Destroyers.
constexpr uint8_t kColonyOrder[5] = {kCatProduction, kCatTechLevel, kCatShips, kCatDefenses,
                                     kCatDestroyers};

// Writes a whole plan. Shares are bytes: a larger value keeps its low 8 bits.
void setPlan(ProductionPlan& plan, const uint8_t (&order)[5], int32_t s0, int32_t s1, int32_t s2,
             int32_t s3, uint8_t absolute);
// The current slot orders a plan for the true sector: a whole plan, or the order and shares
// given (its other bytes as they were).
void submitPlan(int x, int y, int z, const ProductionPlan& plan);
void submitPlan(int x, int y, int z, const uint8_t (&order)[5], int32_t s0, int32_t s1, int32_t s2,
                int32_t s3, uint8_t absolute);

// launchFleet for the current slot. A count read from a stale copy can be negative (the copy
// is charged with what really left); such a count asks for no ships instead of adding ships
// to the source.
void sendShips(int sx, int sy, int sz, int dx, int dy, int dz, int32_t fighters,
               int32_t destroyers);

// The slot's home sector, when its digits lie within the extents.
struct Home {
  int x, y, z;
};
bool homeOf(int slot, Home& home);
// The current slot's orders for its base: a new one, or none (homeX -1).
void setHome(int slot, int x, int y, int z);
void forgetHome(int slot);

// First sector in scan order, among those accepted by `eligible`, with the largest
// trunc(techLevel) x combatRate above 0 in the true state. Returns false when none qualifies.
template <typename Eligible>
bool bestHome(Eligible eligible, Home& home) {
  int64_t best = 0;
  bool found = false;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = truth(x, y, z);
        if (v.hasPlanet != 1 || !eligible(v.owner)) continue;
        const int64_t value = static_cast<int64_t>(truncToInt(v.techLevel)) * v.combatRate;
        if (value > best) {
          best = value;
          home = Home{x, y, z};
          found = true;
        }
      }
  return found;
}

// A score held in an int32: values beyond its range saturate.
inline int32_t scoreOf(int64_t v) {
  return saturateToInt32(v);
}

// The last two terms of the basic and "Roderick" target scores: the rival's planets count ten
// times less, and the known production x tech level is taken off.
inline int32_t rivalAndProductionTerms(int32_t score, const SectorView& v, int rival) {
  int64_t s = score;
  if (v.owner == rival) s /= 10;
  return scoreOf(s - truncToInt(v.production * v.techLevel));
}

// The three lowest scores of a turn, first = lowest. Equal scores never displace.
struct TargetList {
  struct Record {
    int32_t score = 1000000000;
    int x = 0, y = 0, z = 0;
    bool filled = false;
  };
  Record rec[3];
  void offer(int32_t score, int x, int y, int z);
};

}  // namespace ai
