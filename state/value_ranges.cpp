/*
 * Checks the parts of a game against the range each value may hold, and gives arithmetic that
 * stops at such a range. A check reads what it is handed, changes nothing, and returns nullptr or
 * a fixed phrase for the first problem it meets, so the order of the tests decides which phrase is
 * reported. The sector check builds on the plan and fleet checks, and the check of a fleet in
 * flight adds tighter limits before the same fleet check. The flat-map checks are separate, so the
 * caller decides when they apply.
 */
#include "state/value_ranges.h"

#include <cmath>
#include <cstring>

namespace {

// Both ends are allowed. The 64-bit parameters let narrower integers be compared without wrapping;
// an unsigned byte stays 0..255 here, so a caller that means it as signed must cast it first.
bool within(int64_t v, int64_t lo, int64_t hi) {
  return v >= lo && v <= hi;
}
// Finite and within lo..hi (NaN fails).
bool realWithin(double v, double lo, double hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

// A fleet record: a side in a sector, a knowledge copy of one or a fleet in flight. Only
// knowledge copies may hold negative counts. A tech level may be negative: the garrison of a
// destroyed planet takes the sector's level when it studies wrecks, and that level can be far
// below 0 (a fleet in flight has its own, stricter range).
const char* fleetProblem(const Fleet& f, bool countsMayBeNegative) {
  const int32_t lowest = countsMayBeNegative ? -kMaxShipCount : 0;
  if (!within(f.fighters, lowest, kMaxShipCount)) return "a fighter count is out of range";
  if (!within(f.destroyers, lowest, kMaxShipCount)) return "a destroyer count is out of range";
  if (!within(f.combatRate, 0, kMaxCombatRate)) return "a fleet's combat rate is out of range";
  if (!realWithin(f.techLevel, -kMaxTechLevel, kMaxTechLevel))
    return "a fleet's tech level is out of range";
  if (!within(f.owner, kOwnerNone, kPlayerSlots - 1)) return "a fleet owner is out of range";
  return nullptr;
}

}  // namespace

// Adds in 64 bits, so a sum beyond int32_t is cut to the limit instead of overflowing. With limit
// 100, 90 + 20 gives 100 and -90 - 20 gives -100.
int32_t addWithin(int32_t value, int64_t delta, int32_t limit) {
  const int64_t sum = int64_t{value} + delta;
  if (sum > limit) return limit;
  if (sum < -int64_t{limit}) return -limit;
  return static_cast<int32_t>(sum);
}

// An infinite sum is cut to the limit too, but NaN fails both comparisons and comes back as NaN.
double addWithin(double value, double delta, double limit) {
  const double sum = value + delta;
  if (sum > limit) return limit;
  if (sum < -limit) return -limit;
  return sum;
}

// Each code is tested on its own, so a category listed twice passes.
const char* planProblem(const ProductionPlan& plan) {
  for (uint8_t code : plan.order)
    if (code > kLastCategory) return "a production category is out of range";
  if (plan.absolute > 1) return "a production plan's kind is out of range";
  return nullptr;
}

const char* sectorViewProblem(const SectorView& v, ViewKind kind) {
  // The search stops at the end of the array, so an unended name is found without reading past it.
  if (!std::memchr(v.name, '\0', sizeof v.name)) return "a planet name is not terminated";
  // Must come before planetNow, which takes the flag as a plain yes or no.
  if (v.hasPlanet > 1) return "a planet flag is out of range";
  if (!within(v.owner, kOwnerNone, kPlayerSlots - 1)) return "a planet owner is out of range";
  // The rules act on the present: a planet there has an owner byte, a tech level of 1 or
  // more and a combat rate of 1 or more; deep space produces nothing.
  const bool planetNow = kind == ViewKind::kPresent && v.hasPlanet;
  if (planetNow && v.owner == kOwnerNone) return "a planet has no owner byte";
  if (!realWithin(v.techLevel, planetNow ? 1.0 : -kMaxTechLevel, kMaxTechLevel))
    return "a planet's tech level is out of range";
  if (!realWithin(v.production, -kMaxProduction, kMaxProduction))
    return "a planet's production is out of range";
  if (kind == ViewKind::kPresent && !v.hasPlanet && v.production != 0.0)
    return "deep space has production";
  if (!within(v.defenses, 0, kMaxDefenses)) return "a planet's defenses are out of range";
  if (!within(v.combatRate, planetNow ? kMinCombatRate : 0, kMaxCombatRate))
    return "a planet's combat rate is out of range";
  // Progress equal to the full cost is already refused.
  if (!within(v.destroyerProgress, 0, kDestroyerCost - 1))
    return "a destroyer's progress is out of range";
  if (!within(v.morale, -kMaxMorale, kMaxMorale)) return "a planet's morale is out of range";
  if (v.infoAge > kMaxInfoAge) return "the age of a knowledge copy is out of range";
  if (const char* problem = planProblem(v.plan)) return problem;
  // These two are copies even inside a present view, so negative counts pass here for both kinds;
  // the fleets below get that freedom only in a knowledge view.
  if (const char* problem = fleetProblem(v.ownerFleetCopy, true)) return problem;
  if (const char* problem = fleetProblem(v.allyFleetCopy, true)) return problem;
  for (const Fleet& f : v.fleets)
    if (const char* problem = fleetProblem(f, kind == ViewKind::kKnowledge)) return problem;
  return nullptr;
}

const char* transitSlotProblem(const FleetSlot& f) {
  // Tested before the empty-slot exit, so even a free slot needs an owner in this wider range; a
  // slot with ships must then name a player slot.
  if (!within(f.owner, kOwnerNeutral, kPlayerSlots - 1))
    return "the owner of a fleet in flight is out of range";
  // A free slot's other fields are left from its last fleet and are never read.
  if (isEmptyFleet(f)) return nullptr;
  if (f.owner < 0) return "the owner of a fleet in flight is out of range";
  // Read as signed: a stored byte of 200 becomes -56 and is refused, while 0 passes.
  if (!within(static_cast<int8_t>(f.turnsLeft), 0, kMaxTravelTurns))
    return "the travel time of a fleet in flight is out of range";
  if (!realWithin(f.techLevel, 1.0, kMaxTechLevel)) return "a fleet's tech level is out of range";
  // Adds the ship counts and combat rate; its wider owner and tech ranges already hold by now.
  return fleetProblem(f, false);
}

const char* allianceProblem(const AllianceRecord& a) {
  // The upper end is kPlayerSlots itself, one past the last slot index, unlike the owner ranges
  // above.
  if (!within(a.partner, 0, kPlayerSlots)) return "an alliance partner is out of range";
  if (!within(a.shareGiven, 0, kMaxAllianceShare) || !within(a.shareReceived, 0, kMaxAllianceShare))
    return "an alliance share is out of range";
  return nullptr;
}

const char* scalarsProblem(const GameScalars& s) {
  for (int p = 0; p < kPlayerSlots; ++p) {
    // typesAgain may be null, and then neither its range nor its agreement with types is tested.
    if (s.types[p] > kRoderick || (s.typesAgain && s.typesAgain[p] > kRoderick))
      return "a player type is out of range";
    if (s.typesAgain && s.typesAgain[p] != s.types[p])
      return "the two copies of the player types differ";
  }
  if (s.optionFlags & ~kOptionFlagBits) return "the option flags are out of range";
  if (!isPlayerSlot(s.currentPlayer)) return "the current player is out of range";
  if (!within(s.round, 0, kMaxRound)) return "the round number is out of range";
  for (int p = 0; p < kPlayerSlots; ++p) {
    // homeX may be -1, but homeY and homeZ must be grid coordinates even then.
    const bool digits =
        within(s.homeY[p], 0, kGridSide - 1) && within(s.homeZ[p], 0, kGridSide - 1);
    if (!within(s.homeX[p], -1, kGridSide - 1) || !digits) return "a home sector is out of range";
    if (s.allianceAllowed[p] > 1) return "an alliance permission is out of range";
  }
  for (int p = 0; p < kConfigurableSlots; ++p)
    if (!within(s.autoMoveFighters[p], 0, kMaxAutoMoveCount) ||
        !within(s.autoMoveDestroyers[p], 0, kMaxAutoMoveCount))
      return "an AUTOMOVE count is out of range";
  return nullptr;
}

// Sectors with z = 0 pass at once; elsewhere both a planet and ships of any side are refused.
const char* flatMapProblem(int sector, const SectorView& present) {
  if (sectorZ(sector) == 0) return nullptr;
  if (present.hasPlanet) return "a planet lies outside the flat map";
  for (const Fleet& f : present.fleets)
    if (!isEmptyFleet(f)) return "ships lie outside the flat map";
  return nullptr;
}

const char* flatMapSlotProblem(int sector, const FleetSlot& f) {
  if (sectorZ(sector) == 0 || isEmptyFleet(f)) return nullptr;
  return "a fleet flies outside the flat map";
}
