#include "rules/random_events.h"

#include <cstdint>

#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/transit_index.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

constexpr int kMoraleHigh = 200;
constexpr int kMoraleLow = -200;
constexpr int kMoraleEventStep = 100;
constexpr int kFailedRevoltCost = 25;
constexpr int kAlienTravelTurns = 5;
constexpr int kFirstRevoltRound = 4;

// A sector drawn with three draws of 0..9 each, x first (the alien attack and the revolt
// ignore the extents).
int drawWholeGridSector(int& x, int& y, int& z) {
  x = gameRand() % kGridSide;
  y = gameRand() % kGridSide;
  z = gameRand() % kGridSide;
  return sectorNumber(x, y, z);
}

// Fighters of a new alien fleet: 0..99 plus the cube of roundNumber div 10, at most the
// largest ship count.
int32_t alienFighters(int draw) {
  const int64_t wave = roundNumber / 10;
  if (wave > 1000) return kMaxShipCount;  // the cube alone is above it
  return addShips(draw, wave * wave * wave);
}

// First free transit slot of sector s (no fighters and no destroyers), or nullptr.
FleetSlot* firstFreeSlot(int s) {
  for (FleetSlot& slot : TransitTable[s]) {
    if (isEmptyFleet(slot)) return &slot;
  }
  return nullptr;
}

// Mask of a message about planet `v`: its owner only (nobody for a neutral planet).
uint8_t planetMask(const SectorView& v) {
  return worldMask(ownerBit(v.owner));
}

// After a revolt the former owner has seen its planet go: its knowledge is the truth, new.
void showRevoltToFormerOwner(int s, int formerOwner) {
  if (!isPlayerSlot(formerOwner)) return;
  Intel[s][formerOwner] = Galaxy[s][0];
  Intel[s][formerOwner].infoAge = 0;
  noteKnowledgeWritten(s);
}

// Moves the ships of garrison g into fleets entry `to` of the same sector.
void handOverGarrison(SectorView& v, Fleet* g, int to) {
  if (g == nullptr || g == &v.fleets[to]) return;
  v.fleets[to].fighters = addShips(v.fleets[to].fighters, g->fighters);
  v.fleets[to].destroyers = addShips(v.fleets[to].destroyers, g->destroyers);
  g->fighters = 0;
  g->destroyers = 0;
}

}  // namespace

void alienAttack(int& /*messageCounter*/) {
  if (!Options.alienAttacks) return;
  int x, y, z;
  int s = drawWholeGridSector(x, y, z);
  if (!Galaxy[s][0].hasPlanet) return;

  homeX[kAlienSlot] = x;
  homeY[kAlienSlot] = y;
  homeZ[kAlienSlot] = z;
  PlayerType[kAlienSlot] = kDoraperem;

  FleetSlot* slot = firstFreeSlot(s);
  if (slot == nullptr) return;
  int fighterDraw = gameRand() % 100;
  slot->fighters = alienFighters(fighterDraw);
  int rateDraw1 = gameRand() % 25;
  int rateDraw2 = gameRand() % 25;
  slot->combatRate = static_cast<int8_t>(rateDraw1 + rateDraw2);
  slot->techLevel = Options.simpleRules
                        ? 1.0
                        : static_cast<double>(static_cast<float>(roundNumber) / 50.0f) + 10.0;
  slot->turnsLeft = kAlienTravelTurns;
  slot->owner = kAlienSlot;
  noteTransitSlot(s, static_cast<int>(slot - TransitTable[s]));
}

void moraleEvents(int& messageCounter) {
  forEachLivelySectorInExtents([&](int, int, int, int s) {
    SectorView& v = Galaxy[s][0];
    if (!v.hasPlanet) return;
    Fleet* garrison = garrisonOf(v);

    if (v.morale >= kMoraleHigh && v.combatRate < kMaxCombatRate) {
      int rate = v.combatRate + gameRand() % 10 + 1;
      v.combatRate = static_cast<int8_t>(rate > kMaxCombatRate ? kMaxCombatRate : rate);
      if (garrison != nullptr) garrison->combatRate = v.combatRate;
      appendEvent(messageCounter, planetMask(v), "Superb Moral on %s!\nCombatrate increases to %d",
                  v.name, v.combatRate);
      v.morale = addWithin(v.morale, -kMoraleEventStep, kMaxMorale);
    }
    if (v.morale <= kMoraleLow && v.combatRate > kMinCombatRate) {
      int rate = v.combatRate - (gameRand() % 10 + 1);
      v.combatRate = static_cast<int8_t>(rate < kMinCombatRate ? kMinCombatRate : rate);
      if (garrison != nullptr) garrison->combatRate = v.combatRate;
      appendEvent(messageCounter, planetMask(v), "Weak Moral on %s!\nCombatrate drops to %d",
                  v.name, v.combatRate);
      v.morale = addWithin(v.morale, kMoraleEventStep, kMaxMorale);
    }
  });
}

void economyEvent(int& messageCounter) {
  int x = gameRand() % (gridExtent(maxX) + 1);
  int y = gameRand() % (gridExtent(maxY) + 1);
  int z = gameRand() % (gridExtent(maxZ) + 1);
  SectorView& v = Galaxy[sectorNumber(x, y, z)][0];
  if (!v.hasPlanet) return;

  int kind = gameRand() % 3;
  if (kind == 0) {
    v.production = addWithin(v.production, gameRand() % 6 + 1, kMaxProduction);
    appendEvent(messageCounter, planetMask(v), "Strong Economy on %s!\nProduction increases to %d",
                v.name, truncToInt(v.production));
  } else if (kind == 1) {
    v.production = addWithin(v.production, -(gameRand() % 6 + 1), kMaxProduction);
    appendEvent(messageCounter, planetMask(v),
                "Economical crisis on %s!\nProduction decreases to %d", v.name,
                truncToInt(v.production));
  } else if (!Options.simpleRules) {
    v.techLevel = addWithin(v.techLevel, (gameRand() % 20) / 10.0, kMaxTechLevel);
    if (Fleet* garrison = garrisonOf(v)) garrison->techLevel = v.techLevel;
    appendEvent(messageCounter, planetMask(v),
                "Alien artifacts found on %s!\nTL increases to %1.2f", v.name, v.techLevel);
  }
}

void revoltEvent(int& messageCounter) {
  if (!Options.planetsCanRevolt || roundNumber < kFirstRevoltRound) return;
  int x, y, z;
  int s = drawWholeGridSector(x, y, z);
  int side = gameRand() % kConfigurableSlots;
  if (PlayerType[side] == kNoPlayer) side = kRobotSlot;

  SectorView& v = Galaxy[s][0];
  if (!v.hasPlanet) return;
  int formerOwner = v.owner;
  Fleet* garrison = garrisonOf(v);
  int loyalty = gameRand() % 100;

  if (v.morale > loyalty) {
    v.morale = addWithin(v.morale, -kFailedRevoltCost, kMaxMorale);
    appendEvent(messageCounter, planetMask(v),
                "Some people on %s tried to revolt.\nBut thanks to good morale the majority held "
                "loyalty\nto the empire of %s.",
                v.name, playerName(formerOwner));
    return;
  }

  // Everyone involved learns of it: the old owner, the new side, and every other slot with
  // both fighters and destroyers in orbit (counted before the garrison changes sides).
  uint8_t mask = ownerBit(formerOwner) | ownerBit(side);
  for (int k = 0; k < kPlayerSlots; ++k) {
    const Fleet& f = v.fleets[k + 1];
    if (f.fighters > 0 && f.destroyers > 0) mask |= ownerBit(k);
  }
  mask = worldMask(mask);

  if (side == kRobotSlot || side == formerOwner) {
    v.owner = kRobotSlot;
    PlayerType[kRobotSlot] = kBinaryPlayer;
    handOverGarrison(v, garrison, kRobotSlot + 1);
    homeX[kRobotSlot] = x;
    homeY[kRobotSlot] = y;
    homeZ[kRobotSlot] = z;
    showRevoltToFormerOwner(s, formerOwner);
    appendEvent(messageCounter, mask, "The robots on %s revolt.", v.name);
  } else {
    v.owner = static_cast<int8_t>(side);
    handOverGarrison(v, garrison, side + 1);
    v.plan = defaultPlans[side];
    appendEvent(messageCounter, mask, "The people on %s revolt. They ally with %s.", v.name,
                playerName(side));
    showRevoltToFormerOwner(s, formerOwner);
  }
}
