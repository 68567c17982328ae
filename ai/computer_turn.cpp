// The dispatch of the computer players, the basic turn every personality plays, the rival
// estimate and the plan rules of "Doraperem" and "1010011010".
#include "ai/computer_turn.h"

#include "ai/ai_support.h"
#include "state/game_rand.h"
#include "state/game_state.h"

using namespace ai;

namespace {

constexpr uint8_t kBasicHomeEarly[5] = {kCatProduction, kCatShips, kCatTechLevel, kCatShips,
                                        kCatTechLevel};
constexpr uint8_t kBasicHomeLate[5] = {kCatProduction, kCatShips, kCatTechLevel, kCatDefenses,
                                       kCatTechLevel};

// The home: kept while the slot's knowledge still shows it as its own, otherwise the best own
// planet of the true state. Returns false (homeX -1) when there is none.
bool chooseBasicHome(int me, Home& home) {
  if (homeX[me] >= 0 && homeOf(me, home) && knowledge(me, home.x, home.y, home.z).owner == me)
    return true;
  if (bestHome([me](int owner) { return owner == me; }, home)) {
    setHome(me, home.x, home.y, home.z);
    return true;
  }
  forgetHome(me);
  return false;
}

// Every other own sector gets the colony plan and sends ships home: what it has beyond the
// home's garrison, or else all but a reserve of 2 x round (one time in ten a reserve of round,
// at most 50); a sector without a planet sends everything.
void gatherAtHome(int me, const Home& home, int32_t round) {
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        if (x == home.x && y == home.y && z == home.z) continue;
        SectorView& real = truth(x, y, z);
        if (real.owner != me) continue;
        submitPlan(x, y, z, kColonyOrder, 2, 2, 10, 5, 1);
        const SectorView& known = knowledge(me, x, y, z);
        const int32_t colonyFighters = garrisonOrNoShips(known).fighters;
        const int32_t homeFighters = knowledge(me, home.x, home.y, home.z).ownerFleetCopy.fighters;
        int32_t amount;
        if (colonyFighters > homeFighters) {
          amount = colonyFighters - homeFighters;
        } else {
          amount = colonyFighters - 2 * round;
          if (oneInTen()) amount = round <= 50 ? colonyFighters - round : colonyFighters - 50;
          if (amount < 0) amount = 0;
          if (real.hasPlanet == 0) amount = colonyFighters;
        }
        if (amount > 0 && amount <= colonyFighters)
          sendShips(x, y, z, home.x, home.y, home.z, amount, garrisonOrNoShips(known).destroyers);
      }
}

// The three cheapest planets not owned by the slot: 100 x distance plus the guard's combat
// rate x fighters x tech level / 100, then the rival and production terms.
TargetList basicTargets(int me, const Home& home, int rival) {
  TargetList targets;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        if (v.hasPlanet != 1 || v.owner == me) continue;
        const int32_t distance = sectorDistance(x, y, z, home.x, home.y, home.z);
        const double tech = v.techLevel > 0.0 ? v.techLevel : 1.0;
        const int64_t guard =
            static_cast<int64_t>(v.combatRate) * v.ownerFleetCopy.fighters * truncToInt(tech);
        const int32_t score = scoreOf(100LL * distance + guard / 100);
        targets.offer(rivalAndProductionTerms(score, v, rival), x, y, z);
      }
  return targets;
}

// What the slot knows of a target: its owner's fighters, its defenses and its tech level.
struct TargetFigures {
  double fighters, defenses, techLevel;
};
TargetFigures figuresOf(int me, const TargetList::Record& target) {
  const SectorView& v = knowledge(me, target.x, target.y, target.z);
  return {static_cast<double>(v.ownerFleetCopy.fighters), static_cast<double>(v.defenses),
          v.techLevel};
}

// One attack of the basic turn, sized from `ships` fighters of tech level `homeTech`.
struct BasicAttack {
  bool strongEnough = false;  // ships x homeTech >= counted x tech x 1.5 + defenses
  int32_t sent = 0;           // the fighters to send
  int32_t leftover = 0;       // what the cap kept back for the next target
};
// `defensesAmongShips`: the defenses count once more among the target's ships (the second and
// third targets). `capped`: no more is sent than 3 x (defenses + fighters) x tech / homeTech,
// when the ships are stronger than that.
BasicAttack sizeBasicAttack(int32_t ships, double homeTech, const TargetFigures& target,
                            bool defensesAmongShips, bool capped) {
  BasicAttack attack;
  const double strength = ships * homeTech;
  const double counted = defensesAmongShips ? target.fighters + target.defenses : target.fighters;
  if (strength < counted * target.techLevel * 1.5 + target.defenses) return attack;
  attack.strongEnough = true;
  attack.sent = ships;
  const double enough = 3 * (target.defenses + target.fighters) * target.techLevel;
  if (capped && strength > enough) {
    const int32_t needed = truncToInt(enough / homeTech);
    attack.sent = needed < ships ? needed : ships;
    attack.leftover = ships - attack.sent;
  }
  return attack;
}

// Up to three attacks from the home, on the three cheapest targets in order; what the cap keeps
// back from one target goes to the next.
void basicAttacks(int me, const Home& home, const TargetList& targets, int32_t round) {
  if (truth(home.x, home.y, home.z).owner != me) return;
  const SectorView& homeView = knowledge(me, home.x, home.y, home.z);
  auto homeFighters = [&]() { return garrisonOrNoShips(homeView).fighters; };
  const double homeTech = homeView.techLevel;
  auto launchAt = [&](const TargetList::Record& target, int32_t fighters, int32_t destroyers) {
    sendShips(home.x, home.y, home.z, target.x, target.y, target.z, fighters, destroyers);
  };

  // The attacking force: a third of the garrison in the first rounds, later all but a reserve
  // of 2 x round (all of it, one time in ten).
  int32_t force;
  if (round < 5) {
    force = homeFighters() / 3;
  } else {
    force = homeFighters() - 2 * round;
    if (force < 0) force = 0;
    if (oneInTen()) force = homeFighters();
  }

  // First target: fighters and defenses counted once each; the home's destroyers go along.
  const TargetList::Record& first = targets.rec[0];
  if (!first.filled) return;
  const BasicAttack firstAttack =
      sizeBasicAttack(force, homeTech, figuresOf(me, first), false, round > 4);
  if (!firstAttack.strongEnough) return;
  if (firstAttack.sent <= homeFighters())
    launchAt(first, firstAttack.sent, garrisonOrNoShips(homeView).destroyers);

  // Second target, unless late in the game nothing was kept back: the defenses also count
  // among the ships.
  const TargetList::Record& second = targets.rec[1];
  if (!second.filled) return;
  int32_t secondLeftover = 0;
  if (!(round > 10 && firstAttack.leftover == 0)) {
    if (firstAttack.leftover > 0) force = firstAttack.leftover;
    if (force <= homeFighters()) {
      const BasicAttack attack =
          sizeBasicAttack(force, homeTech, figuresOf(me, second), true, round > 4);
      if (!attack.strongEnough) return;
      launchAt(second, attack.sent, 0);
      secondLeftover = attack.leftover;
    }
  }

  // Third target: what the second kept back (after round 5 only that), sent uncapped.
  if (round > 5) {
    if (secondLeftover == 0) return;
    force = secondLeftover;
  } else if (secondLeftover > 0) {
    force = secondLeftover;
  }
  const TargetList::Record& third = targets.rec[2];
  if (!third.filled) return;
  if (force <= homeFighters() &&
      sizeBasicAttack(force, homeTech, figuresOf(me, third), true, false).strongEnough)
    launchAt(third, force, 0);
}

// After the basic turn of "Doraperem": every planet the slot believes its own builds
// production and tech level and puts the rest into ships.
void doraperemPlans(int me) {
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        if (knowledge(me, x, y, z).owner != me) continue;
        SectorView& real = truth(x, y, z);
        const int32_t p = productionPoints(real);
        ProductionPlan plan = real.plan;
        plan.order[0] = kCatProduction;
        plan.order[1] = kCatTechLevel;
        plan.order[4] = kCatShips;
        plan.shares[0] = static_cast<uint8_t>(p / 3);
        plan.shares[1] = static_cast<uint8_t>(p / 3);
        plan.shares[2] = 0;
        plan.shares[3] = 0;
        plan.absolute = 1;
        submitPlan(x, y, z, plan);
      }
}

// After the basic turn of "1010011010": every own planet builds production, defenses and tech
// level and puts the rest into ships.
void binaryPlans(int me) {
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        SectorView& real = truth(x, y, z);
        if (real.owner != me) continue;
        const int32_t third = real.production > 5.0 ? productionPoints(real) / 3 : 0;
        ProductionPlan plan = real.plan;
        plan.order[0] = kCatProduction;
        plan.order[1] = kCatDefenses;
        plan.order[2] = kCatTechLevel;
        plan.order[4] = kCatShips;
        plan.shares[0] = 5;
        plan.shares[1] = static_cast<uint8_t>(third);
        plan.shares[2] = static_cast<uint8_t>(third);
        plan.shares[3] = 0;
        plan.absolute = 1;
        submitPlan(x, y, z, plan);
      }
}

}  // namespace

int strongestRival() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return -1;
  const int ally = allyOf(me);
  int64_t sums[kFleetSides] = {};
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        if (v.owner == me || (ally >= 0 && v.owner == ally)) continue;
        if (v.production < 1.0) continue;
        const int index = fleetIndexOf(v.owner);
        if (index < 0) continue;
        sums[index] += productionPoints(v);
      }
  int best = 0;
  for (int i = 1; i < kFleetSides; ++i)
    if (sums[i] > sums[best]) best = i;
  return best - 1;
}

void basicTurn() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return;
  const int32_t round = roundNumber;
  Home home;
  if (!chooseBasicHome(me, home)) return;
  submitPlan(home.x, home.y, home.z, round < 5 ? kBasicHomeEarly : kBasicHomeLate,
             round < 5 ? 1 : 5, 5, 5, 5, 1);
  gatherAtHome(me, home, round);
  const int rival = strongestRival();
  const TargetList targets = basicTargets(me, home, rival);
  basicAttacks(me, home, targets, round);
}

void computerTurn() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return;
  const uint8_t type = PlayerType[me];
  if (type < kBlade) return;
  switch (type) {
    case kDoraperem:
      basicTurn();
      if (homeX[me] >= 0) doraperemPlans(me);
      break;
    case kBinaryPlayer:
      basicTurn();
      if (homeX[me] >= 0) binaryPlans(me);
      break;
    case kAzrael:
    case kRoderick:
      advancedTurn();
      break;
    default:  // "Blade", and any value above the known personalities
      basicTurn();
      break;
  }
}
