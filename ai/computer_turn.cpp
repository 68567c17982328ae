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

// Step 1: keeps the home while the slot's knowledge still shows it as its own, otherwise picks
// the best own planet of the true state. Returns false (homeX -1) when there is none.
bool chooseBasicHome(int me, Home& home) {
  if (homeX[me] >= 0 && homeOf(me, home) && knowledge(me, home.x, home.y, home.z).owner == me)
    return true;
  if (bestHome([me](int owner) { return owner == me; }, home)) {
    setHome(me, home.x, home.y, home.z);
    return true;
  }
  homeX[me] = -1;
  return false;
}

// Step 3: every other own sector gets the colony plan and sends ships home.
void gatherAtHome(int me, const Home& home, int32_t R) {
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        if (x == home.x && y == home.y && z == home.z) continue;
        SectorView& real = truth(x, y, z);
        if (real.owner != me) continue;
        setPlan(real.plan, kColonyOrder, 2, 2, 10, 5, 1);
        const SectorView& known = knowledge(me, x, y, z);
        const int32_t F = garrisonOrNoShips(known).fighters;
        const int32_t H = knowledge(me, home.x, home.y, home.z).ownerFleetCopy.fighters;
        int32_t amount;
        if (F > H) {
          amount = F - H;
        } else {
          amount = F - 2 * R;
          if (oneInTen()) amount = R <= 50 ? F - R : F - 50;
          if (amount < 0) amount = 0;
          if (real.hasPlanet == 0) amount = F;
        }
        if (amount > 0 && amount <= F)
          sendShips(x, y, z, home.x, home.y, home.z, amount, garrisonOrNoShips(known).destroyers);
      }
}

// Step 5: the three cheapest planets not owned by the slot.
TargetList basicTargets(int me, const Home& home, int rival) {
  TargetList targets;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        if (v.hasPlanet != 1 || v.owner == me) continue;
        const int32_t d = sectorDistance(x, y, z, home.x, home.y, home.z);
        const double t = v.techLevel > 0.0 ? v.techLevel : 1.0;
        const int64_t guard =
            static_cast<int64_t>(v.combatRate) * v.ownerFleetCopy.fighters * truncToInt(t);
        const int32_t score = scoreOf(100LL * d + guard / 100);
        targets.offer(rivalAndProductionTerms(score, v, rival), x, y, z);
      }
  return targets;
}

// Step 6: up to three attacks from the home.
void basicAttacks(int me, const Home& home, const TargetList& targets, int32_t R) {
  if (truth(home.x, home.y, home.z).owner != me) return;
  const SectorView& homeView = knowledge(me, home.x, home.y, home.z);
  auto G = [&]() { return garrisonOrNoShips(homeView).fighters; };
  const double TLh = homeView.techLevel;

  int32_t n;
  if (R < 5) {
    n = G() / 3;
  } else {
    n = G() - 2 * R;
    if (n < 0) n = 0;
    if (oneInTen()) n = G();
  }

  // First target: fighters and defenses counted once each.
  const TargetList::Record& first = targets.rec[0];
  if (!first.filled) return;
  int32_t leftover = 0;
  {
    const SectorView& v = knowledge(me, first.x, first.y, first.z);
    const double fT = v.ownerFleetCopy.fighters, dT = v.defenses, TLT = v.techLevel;
    const double S = n * TLh;
    if (S < fT * TLT * 1.5 + dT) return;
    int32_t sent = n;
    if (R > 4 && S > 3 * (dT + fT) * TLT) {
      const int32_t k = truncToInt(3 * (dT + fT) * TLT / TLh);
      sent = k < n ? k : n;
      leftover = n - sent;
    }
    if (sent <= G())
      sendShips(home.x, home.y, home.z, first.x, first.y, first.z, sent,
                garrisonOrNoShips(homeView).destroyers);
  }

  // Second target: the defenses also count among the ships.
  const TargetList::Record& second = targets.rec[1];
  if (!second.filled) return;
  int32_t leftover2 = 0;
  if (!(R > 10 && leftover == 0)) {
    if (leftover > 0) n = leftover;
    if (n <= G()) {
      const SectorView& v = knowledge(me, second.x, second.y, second.z);
      const double fT = v.ownerFleetCopy.fighters, dT = v.defenses, TLT = v.techLevel;
      const double S = n * TLh;
      if (S < (fT + dT) * TLT * 1.5 + dT) return;
      int32_t sent = n;
      if (R > 4 && S > 3 * (fT + dT) * TLT) {
        const int32_t k = truncToInt(3 * (fT + dT) * TLT / TLh);
        sent = k < n ? k : n;
        leftover2 = n - sent;
      }
      sendShips(home.x, home.y, home.z, second.x, second.y, second.z, sent, 0);
    }
  }

  // Third target.
  if (R > 5) {
    if (leftover2 == 0) return;
    n = leftover2;
  } else if (leftover2 > 0) {
    n = leftover2;
  }
  const TargetList::Record& third = targets.rec[2];
  if (!third.filled) return;
  const SectorView& v = knowledge(me, third.x, third.y, third.z);
  const double fT = v.ownerFleetCopy.fighters, dT = v.defenses, TLT = v.techLevel;
  if (n <= G() && n * TLh >= (fT + dT) * TLT * 1.5 + dT)
    sendShips(home.x, home.y, home.z, third.x, third.y, third.z, n, 0);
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
        ProductionPlan& plan = real.plan;
        plan.order[0] = kCatProduction;
        plan.order[1] = kCatTechLevel;
        plan.order[4] = kCatShips;
        plan.shares[0] = static_cast<uint8_t>(p / 3);
        plan.shares[1] = static_cast<uint8_t>(p / 3);
        plan.shares[2] = 0;
        plan.shares[3] = 0;
        plan.absolute = 1;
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
        ProductionPlan& plan = real.plan;
        plan.order[0] = kCatProduction;
        plan.order[1] = kCatDefenses;
        plan.order[2] = kCatTechLevel;
        plan.order[4] = kCatShips;
        plan.shares[0] = 5;
        plan.shares[1] = static_cast<uint8_t>(third);
        plan.shares[2] = static_cast<uint8_t>(third);
        plan.shares[3] = 0;
        plan.absolute = 1;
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
  const int32_t R = roundNumber;
  Home home;
  if (!chooseBasicHome(me, home)) return;
  ProductionPlan& homePlan = truth(home.x, home.y, home.z).plan;
  setPlan(homePlan, R < 5 ? kBasicHomeEarly : kBasicHomeLate, R < 5 ? 1 : 5, 5, 5, 5, 1);
  gatherAtHome(me, home, R);
  const int rival = strongestRival();
  const TargetList targets = basicTargets(me, home, rival);
  basicAttacks(me, home, targets, R);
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
