// The late-game turns of "Azrael" (from round 20) and "Roderick" (from round 50): alliance
// review, a home chosen anew every turn, defense-weighted targets, attacks sized to the
// expected defence with destroyers against planetary defenses, a reserve at home and, for
// "Azrael", the withdrawal of outmatched ships.
#include "ai/advanced_turn.h"

#include "ai/ai_support.h"
#include "ai/alliance_policy.h"
#include "ai/computer_turn.h"
#include "rules/battle.h"
#include "state/game_rand.h"
#include "state/game_state.h"

using namespace ai;

namespace {

constexpr uint8_t kRichColonyPlan[5] = {kCatProduction, kCatTechLevel, kCatDestroyers, kCatDefenses,
                                        kCatShips};
// Only the first four entries have a share and the fifth takes the rest. Defenses listed fourth
// and fifth get both, until the home has 500 defense points and kAzraelHomeHigh turns the rest to
// destroyers.
constexpr uint8_t kAzraelHomeLow[5] = {kCatProduction, kCatShips, kCatTechLevel, kCatDefenses,
                                       kCatDefenses};
constexpr uint8_t kAzraelHomeHigh[5] = {kCatProduction, kCatShips, kCatTechLevel, kCatDefenses,
                                        kCatDestroyers};
constexpr uint8_t kRoderickHome[5] = {kCatProduction, kCatShips, kCatTechLevel, kCatDestroyers,
                                      kCatDefenses};
constexpr uint8_t kRoderickColony[5] = {kCatDestroyers, kCatTechLevel, kCatShips, kCatDefenses,
                                        kCatProduction};

// How the two personalities differ in their attacks.
struct AttackStyle {
  int32_t fortifiedAbove;  // defenses above which destroyers at home are required
  int32_t destroyersPer;   // one destroyer at home required per this many defense points
  int32_t defensePerSent;  // one destroyer sent per this many defense points
  bool withdraws;          // a failed test runs the withdrawal
};
constexpr AttackStyle kAzraelStyle{350, 100, 25, true};
constexpr AttackStyle kRoderickStyle{70, 20, 5, false};

bool ownedBySlotOrAlly(int owner, int me, int ally) {
  // A neutral sector's owner is -1, and allyOf is negative for a slot without an ally, so without
  // the sign test neutral sectors could pass as allied.
  return owner == me || (ally >= 0 && owner == ally);
}

// Gathering amount of the advanced turns, with F the sector's fighters and R the round: F - 2R,
// with fog a 1-in-10 chance of F - R (up to round 50) or F + 2 (25 - R); never negative; a
// sector without a planet sends everything.
int32_t gatheringAmount(int32_t fighters, int32_t round, const SectorView& real) {
  int32_t amount = fighters - 2 * round;
  // The random draw happens only with unknownTeritory on. With 200 fighters in round 60 the usual
  // amount is 80 and the drawn one 200 + 2 x (25 - 60) = 130.
  if (Options.unknownTeritory && oneInTen())
    amount = round <= 50 ? fighters - round : fighters + 2 * (25 - round);
  if (amount < 0) amount = 0;
  // Comes after the clamp so that it overrides both the reserve and the draw.
  if (real.hasPlanet == 0) amount = fighters;
  return amount;
}

// The three attacks of an advanced turn. Returns when the attacks are over; the caller then
// withdraws (for "Azrael") or simply ends.
void advancedAttacks(int me, const Home& home, const TargetList& targets, int32_t force,
                     const AttackStyle& style) {
  const SectorView& homeView = knowledge(me, home.x, home.y, home.z);
  const double homeTech = homeView.techLevel;
  auto homeGarrison = [&]() { return garrisonOrNoShips(homeView).fighters; };
  // True means the home lacks the destroyers such defenses call for, not that it has them. For
  // kAzraelStyle 400 defenses exceed 350 and call for 400 / 100 = 4 destroyers, so 3 at home give
  // true and 4 give false. The destroyers are counted in the true state, the other figures in the
  // slot's knowledge.
  auto fortified = [&](int32_t defenses) {
    const int32_t homeDestroyers = shipsOf(truth(home.x, home.y, home.z), me).destroyers;
    return defenses > style.fortifiedAbove && homeDestroyers < defenses / style.destroyersPer;
  };
  // What the slot knows of a target, and the destroyers to send against its defenses.
  struct Figures {
    double enemyFighters, defenses, techLevel, ownFighters;
    int32_t destroyers;
  };
  auto figures = [&](const TargetList::Record& t) {
    const SectorView& v = knowledge(me, t.x, t.y, t.z);
    // With 400 defenses and 25 per destroyer 16 are wanted, less those already there. The result
    // may exceed what the home holds; sendShips cuts it down.
    int32_t destroyers = v.defenses / style.defensePerSent - shipsOf(v, me).destroyers;
    if (destroyers < 0) destroyers = 0;
    return Figures{static_cast<double>(hostileFighters(v, me)), static_cast<double>(v.defenses),
                   v.techLevel, static_cast<double>(shipsOf(v, me).fighters), destroyers};
  };
  // Sizes the force for one of the first two targets; false when the target is too strong:
  // (own fighters there + ships) x home tech must reach enemies x tech x 1.5 + defenses. Ships
  // stronger than 10 x enemies x tech + defenses are cut to 10 x (defenses + enemies) x tech / home
  // tech, or to nothing while the home is not fortified enough against such defenses.
  auto size = [&](const Figures& f, int32_t ships, int32_t& sent, int32_t& leftover) {
    // With 500 ships, home tech 2 and no own fighters there, strength is 1000. Against 20 enemies
    // of tech 1 behind 30 defenses the target is accepted (60) and over the cap (230), so 10 x (30
    // + 20) / 2 = 250 go and 250 are left over.
    const double strength = (f.ownFighters + ships) * homeTech;
    if (f.enemyFighters * f.techLevel * 1.5 + f.defenses > strength) return false;
    sent = ships;
    leftover = 0;
    if (10 * f.enemyFighters * f.techLevel + f.defenses < strength) {
      const int32_t needed =
          truncToInt(10 * (f.defenses + f.enemyFighters) * f.techLevel / homeTech);
      // The need can exceed the ships, because it counts defenses tenfold and the test above
      // counts them once: with 90 defenses, no enemies, tech 1 and home tech 2, 400 ships pass the
      // test but 450 are needed, so all 400 go.
      sent = needed < ships ? needed : ships;
      if (fortified(truncToInt(f.defenses))) sent = 0;
      leftover = ships - sent;
    }
    return true;
  };
  auto launchAt = [&](const TargetList::Record& t, int32_t fighters, int32_t destroyers) {
    sendShips(home.x, home.y, home.z, t.x, t.y, t.z, fighters, destroyers);
  };

  const TargetList::Record& first = targets.rec[0];
  if (!first.filled) return;
  int32_t sent, leftover;
  {
    const Figures f = figures(first);
    if (!size(f, force, sent, leftover)) return;
    // A force below 0, which the "Azrael" turn can pass in fog, is stopped by sent > 0. When the
    // garrison is too small only this launch is skipped; a leftover still goes on to the second
    // target.
    if (sent > 0 && sent <= homeGarrison()) launchAt(first, sent, f.destroyers);
  }

  const TargetList::Record& second = targets.rec[1];
  // A leftover exists only when the first force was capped or held back, so an uncapped first
  // attack is also the last one.
  if (leftover <= 0 || leftover > homeGarrison() || !second.filled) return;
  int32_t secondLeftover;
  {
    const Figures f = figures(second);
    if (!size(f, leftover, sent, secondLeftover)) return;
    if (sent > 0) launchAt(second, sent, f.destroyers);
  }

  const TargetList::Record& third = targets.rec[2];
  if (secondLeftover <= 0 || !third.filled) return;
  // The last target has no cap: what remains is sent whole or, when the target is too strong or
  // the home lacks destroyers, not at all.
  const Figures f = figures(third);
  if (f.enemyFighters * f.techLevel * 1.5 + f.defenses >
      (f.ownFighters + secondLeftover) * homeTech)
    return;
  if (fortified(truncToInt(f.defenses))) return;
  if (secondLeftover > 0) launchAt(third, secondLeftover, f.destroyers);
}

void azraelAdvancedTurn(int me, int32_t round) {
  reviewAlliance();
  // Read after reviewAlliance, which may dissolve the alliance.
  const int ally = allyOf(me);

  Home home;
  if (!bestHome([&](int owner) { return ownedBySlotOrAlly(owner, me, ally); }, home)) {
    forgetHome(me);
    return;
  }
  // Has to precede evacuate, which finds its destination through homeOf.
  setHome(me, home.x, home.y, home.z);

  SectorView& realHome = truth(home.x, home.y, home.z);
  // bestHome may have picked the ally's planet, and only an own one gets a plan. A production of
  // 100 gives shares of 33, 5, 33 and 10.
  if (realHome.owner == me) {
    const int32_t third = truncToInt(realHome.production / 3);
    submitPlan(home.x, home.y, home.z, realHome.defenses < 500 ? kAzraelHomeLow : kAzraelHomeHigh,
               third, 5, third, 10, 1);
  }

  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        if (x == home.x && y == home.y && z == home.z) continue;
        const SectorView& real = truth(x, y, z);
        if (!ownedBySlotOrAlly(real.owner, me, ally)) continue;
        if (real.owner == me) planByProduction(x, y, z);
        const SectorView& known = knowledge(me, x, y, z);
        const int32_t fighters = garrisonOrNoShips(known).fighters;
        const int32_t amount = gatheringAmount(fighters, round, real);
        // Destroyers leave only together with fighters: a sector with no fighters beyond its
        // reserve keeps its destroyers too.
        if (amount > 0 && amount <= fighters)
          sendShips(x, y, z, home.x, home.y, home.z, amount, garrisonOrNoShips(known).destroyers);
      }

  TargetList targets;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        const int32_t hostile = hostileFighters(v, me);
        const bool enemyPlanet = v.hasPlanet == 1 && !ownedBySlotOrAlly(v.owner, me, ally);
        if (!enemyPlanet && hostile <= 0) continue;
        const int32_t distance = sectorDistance(x, y, z, home.x, home.y, home.z);
        // Own sectors holding hostile ships are targets too, but at 100 times the distance cost:
        // at distance 3 one starts at 30000, an enemy planet at 300.
        const int64_t base = (v.owner == me ? 10000LL : 100LL) * distance;
        const double tech = v.techLevel > 0.0 ? v.techLevel : 1.0;
        // With combat rate 50, tech 2.7 (cut to 2) and 40 hostile fighters the guard adds 50 x 2 x
        // 40 / 100 = 40. Widening the first operand keeps the product out of 32 bits.
        const int64_t raw =
            base + static_cast<int64_t>(v.combatRate) * truncToInt(tech) * hostile / 100;
        // The score is divided by this, so a factor of 0.5 doubles 340 to 680 and moves the target
        // back.
        const float shield = defenseFactor(x, y, z, static_cast<float>(truth(x, y, z).techLevel));
        targets.offer(truncToInt(static_cast<double>(raw) / shield), x, y, z);
      }

  if (!ownedBySlotOrAlly(realHome.owner, me, ally)) return;
  const SectorView& homeView = knowledge(me, home.x, home.y, home.z);
  const int32_t own = shipsOf(homeView, me).fighters;
  int32_t force = own - 4 * round;
  if (force < 0) force = 0;
  if (Options.unknownTeritory) {
    // Drawn before hostile ships are looked at, so their presence doesn't change how many random
    // numbers are used. In round 30 with 500 fighters the force is 380, or 440 on a hit.
    const bool hit = oneInTen();
    // Half the reserve, and not raised to 0.
    if (hit && hostileFighters(homeView, me) == 0) force = own - 2 * round;
  }
  advancedAttacks(me, home, targets, force, kAzraelStyle);
  // Runs however advancedAttacks ended, and after it, because evacuate spares sectors with an own
  // fleet listed in TransitTable.
  evacuate();
}

void roderickAdvancedTurn(int me, int32_t round) {
  reviewAlliance();
  const int ally = allyOf(me);

  Home home;
  if (!bestHome([me](int owner) { return owner == me; }, home)) {
    forgetHome(me);
    return;
  }
  setHome(me, home.x, home.y, home.z);
  SectorView& realHome = truth(home.x, home.y, home.z);
  submitPlan(home.x, home.y, home.z, kRoderickHome, 50, 5, 25, 10, 0);

  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        if (x == home.x && y == home.y && z == home.z) continue;
        SectorView& real = truth(x, y, z);
        if (!ownedBySlotOrAlly(real.owner, me, ally)) continue;
        if (real.owner == me) submitPlan(x, y, z, kRoderickColony, 5, 10, 50, 5, 0);
        const SectorView& known = knowledge(me, x, y, z);
        const int32_t fighters = garrisonOrNoShips(known).fighters;
        const int32_t amount = gatheringAmount(fighters, round, real);
        // Unlike in the "Azrael" gathering, a sector with known hostile fighters keeps its ships.
        if (amount > 0 && amount <= fighters && hostileFighters(known, me) == 0)
          sendShips(x, y, z, home.x, home.y, home.z, amount, garrisonOrNoShips(known).destroyers);
      }

  // This is -1 when neutral planets lead or no rival production is known; planets with owner -1
  // then get the rival's discount.
  const int rival = strongestRival();
  const float homeFactorTL = static_cast<float>(realHome.techLevel);
  TargetList targets;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        if (v.hasPlanet != 1 || ownedBySlotOrAlly(v.owner, me, ally)) continue;
        const int32_t distance = sectorDistance(x, y, z, home.x, home.y, home.z);
        const double tech = v.techLevel > 0.0 ? v.techLevel : 1.0;
        const int64_t raw = 100LL * distance + static_cast<int64_t>(v.combatRate) *
                                                   truncToInt(tech) * hostileFighters(v, me) / 100;
        const int32_t score =
            truncToInt(static_cast<double>(raw) / defenseFactor(x, y, z, homeFactorTL));
        // A score of 340 becomes 34 for a planet of the rival, and a production of 60 at tech 2
        // takes off 120, giving -86. Negative scores are valid and rank ahead of positive ones.
        targets.offer(rivalAndProductionTerms(score, v, rival), x, y, z);
      }

  if (realHome.owner != me) return;
  const SectorView& homeView = knowledge(me, home.x, home.y, home.z);
  int32_t force = garrisonOrNoShips(homeView).fighters - 4 * round;
  if (force < 0) force = 0;
  if (Options.unknownTeritory) {
    const bool hit = oneInTen();
    if (hit && hostileFighters(homeView, me) == 0) force = garrisonOrNoShips(homeView).fighters;
  }
  advancedAttacks(me, home, targets, force, kRoderickStyle);
}

}  // namespace

void planByProduction(int x, int y, int z) {
  if (!inExtents(x, y, z)) return;
  SectorView& real = truth(x, y, z);
  const double production = real.production;
  const int32_t round = roundNumber;
  // Works on a copy, so that plan bytes which setPlan doesn't write keep their values.
  ProductionPlan plan = real.plan;
  // The bounds are compared untruncated, so 30.5 still belongs to the lowest band, the only one
  // that also depends on the round.
  if (production < 31) {
    if (round < 50)
      setPlan(plan, kColonyOrder, 4, 2, 20, 5, 1);
    else if (round < 100)
      setPlan(plan, kColonyOrder, 10, 2, 15, 5, 1);
    else
      setPlan(plan, kColonyOrder, 20, 2, 10, 5, 1);
  } else if (production < 51) {
    setPlan(plan, kColonyOrder, 20, 5, 20, 10, 1);
  } else if (production < 61) {
    setPlan(plan, kColonyOrder, 25, 5, 20, 10, 1);
  } else if (production < 71) {
    setPlan(plan, kColonyOrder, 30, 5, 20, 10, 1);
  } else {
    setPlan(plan, kRichColonyPlan, truncToInt(production) / 3, 5, 25, 10, 1);
  }
  submitPlan(x, y, z, plan);
}

void evacuate() {
  const int me = currentPlayer;
  Home home;
  if (!isPlayerSlot(me) || !homeOf(me, home)) return;
  const int partnerByte = Alliance[me].partner;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = knowledge(me, x, y, z);
        // Combat rate 50, 40 fighters and tech 2 weigh 4000. Only the side owning the sector has
        // its weight divided, so a factor of 0.5 would double it to 8000.
        auto weight = [&](const Fleet& f, bool defending) {
          double w = static_cast<double>(f.combatRate) * f.fighters * f.techLevel;
          if (defending) w /= defenseFactor(x, y, z, 10.0f);
          return w;
        };
        const int32_t own = truncToInt(weight(shipsOf(v, me), v.owner == me));
        int32_t hostile = 0;
        for (int k = 0; k < kFleetSides; ++k) {
          // With no ally partnerByte is 0, which leaves the neutral entry out of the sum, as in
          // hostileFighters.
          if (k == me + 1 || k == partnerByte) continue;
          hostile = truncToInt(hostile + weight(v.fleets[k], v.owner == k - 1));
        }
        // The halving drops the remainder: an own weight of 50 stays against 101 and leaves
        // against 102.
        if (own >= hostile / 2) continue;
        bool underway = false;
        for (const FleetSlot& slot : TransitTable[sectorNumber(x, y, z)])
          if (slot.owner == me && hasShips(slot)) {
            underway = true;
            break;
          }
        if (!underway)
          sendShips(x, y, z, home.x, home.y, home.z, shipsOf(v, me).fighters,
                    shipsOf(v, me).destroyers);
      }
}

void advancedTurn() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return;
  if (PlayerType[me] == kRoderick) {
    if (roundNumber < kRoderickRound)
      basicTurn();
    else
      roderickAdvancedTurn(me, roundNumber);
  } else {
    // Every type but kRoderick lands here; computerTurn calls advancedTurn only for kAzrael and
    // kRoderick.
    azraelTurn();
  }
}

void azraelTurn() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return;
  if (roundNumber < kAzraelRound)
    basicTurn();
  else
    azraelAdvancedTurn(me, roundNumber);
}
