/*
 * Tests the game tables against the rules the rest of the program relies on and reports the first
 * broken one as a round, a sector (-1 when none applies) and a text. Each rule is a function that
 * takes a scope, and one loop runs them all with either the full scope or the narrower scope of a
 * round. The round pass depends on the change marks other code leaves in viewChanges and in the
 * transit index, so it has to run while they still stand, and it drops the transit marks
 * afterwards. Two further functions deal with a slot leaving the game: one searches the tables for
 * anything the slot still holds, the other judges a slot from an answer its caller supplies.
 */
#include "state/invariants.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "state/game_state.h"
#include "state/queries.h"
#include "state/transit_index.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

// The attribute lets the compiler check each caller's arguments against its format: argument 2 is
// the format, the values start at 3. It sits on a separate declaration because GCC does not accept
// it in this position on a definition.
InvariantViolation violation(int sector, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

InvariantViolation violation(int sector, const char* format, ...) {
  InvariantViolation v;
  v.found = true;
  v.round = roundNumber;
  v.sector = sector;
  va_list args;
  va_start(args, format);
  // A text longer than the rule field is cut to fit and still ends in a NUL.
  std::vsnprintf(v.rule, sizeof v.rule, format, args);
  va_end(args);
  return v;
}

bool ownerInRange(int owner) {
  return owner >= kOwnerNone && owner < kPlayerSlots;
}

template <size_t N>
bool terminated(const char (&text)[N]) {
  // The search stops at N bytes, so an unterminated text is detected without reading past its
  // array.
  return std::memchr(text, '\0', N) != nullptr;
}

// What a check reads: every table, or what a round can have changed since the last check
// (the sectors whose history the shift moved, the knowledge the refresh wrote, the transit
// slots in use or noted).
struct CheckScope {
  bool all;
  bool galaxy(int s) const { return all || viewChanges.historyMoved[s]; }
  bool intel(int s) const { return all || viewChanges.refreshed[s]; }
  template <typename Visit>
  void forEachTransitSlot(Visit visit) const {
    // A slot emptied since the last check may be in use no longer, but a noted write still brings
    // it here.
    if (!all) return forEachTransitSlotInUseOrWritten(visit);
    for (int s = 0; s < kSectorCount; ++s)
      for (int i = 0; i < kSlotsPerSector; ++i) visit(s, i);
  }
};

InvariantViolation checkOwners(const CheckScope& scope) {
  for (int s = 0; s < kSectorCount; ++s) {
    const bool galaxy = scope.galaxy(s), intel = scope.intel(s);
    if (!galaxy && !intel) continue;
    // Owner bytes are checked in all six views, but the fleet entries below only in view 0, the
    // present state.
    for (int v = 0; v < kViewsPerSector; ++v) {
      if (galaxy && !ownerInRange(Galaxy[s][v].owner))
        return violation(s, "Galaxy view %d owner %d outside -2..5", v, Galaxy[s][v].owner);
      if (intel && !ownerInRange(Intel[s][v].owner))
        return violation(s, "Intel view %d owner %d outside -2..5", v, Intel[s][v].owner);
    }
    if (!galaxy) continue;
    for (int k = 0; k < kFleetSides; ++k)
      if (!ownerInRange(Galaxy[s][0].fleets[k].owner))
        return violation(s, "fleets entry %d owner %d outside -2..5", k,
                         Galaxy[s][0].fleets[k].owner);
  }
  return {};
}

InvariantViolation checkPartners(const CheckScope&) {
  // The byte holds the partner's slot + 1, so 6 is valid and means slot 5, while 0 means no
  // alliance. Six records are cheap enough to check whatever the scope.
  for (int p = 0; p < kPlayerSlots; ++p)
    if (Alliance[p].partner < 0 || Alliance[p].partner > kPlayerSlots)
      return violation(-1, "slot %d partner %d outside 0..6", p, Alliance[p].partner);
  return {};
}

InvariantViolation checkShipCounts(const CheckScope& scope) {
  for (int s = 0; s < kSectorCount; ++s)
    for (int k = 0; k < kFleetSides && scope.galaxy(s); ++k) {
      const Fleet& f = Galaxy[s][0].fleets[k];
      if (f.fighters < 0 || f.destroyers < 0)
        return violation(s, "fleets entry %d holds %d fighters, %d destroyers", k, f.fighters,
                         f.destroyers);
    }
  return {};
}

// Fleets in flight: owner byte, counts, and with the flat map the layer they fly to.
InvariantViolation checkTransit(const CheckScope& scope) {
  InvariantViolation found;
  scope.forEachTransitSlot([&](int s, int i) {
    // The walk cannot be stopped from inside the visitor, so later calls return at once and the
    // first violation is the one kept.
    if (found.found) return;
    const FleetSlot& f = TransitTable[s][i];
    if (!ownerInRange(f.owner))
      found = violation(s, "transit slot %d owner %d outside -2..5", i, f.owner);
    else if (f.fighters < 0 || f.destroyers < 0)
      found = violation(s, "transit slot %d holds %d fighters, %d destroyers", i, f.fighters,
                        f.destroyers);
    else if (maxZ == 0 && sectorZ(s) != 0 && !isEmptyFleet(f))
      found = violation(s, "fleet in flight outside the flat map (slot %d)", i);
  });
  return found;
}

InvariantViolation checkCombatRates(const CheckScope& scope) {
  for (int s = 0; s < kSectorCount; ++s) {
    if (!scope.galaxy(s)) continue;
    const SectorView& v = Galaxy[s][0];
    // The rate is tested only where a planet exists; a sector without one may hold any value here.
    if (v.hasPlanet && (v.combatRate < kMinCombatRate || v.combatRate > kMaxCombatRate))
      return violation(s, "planet combat rate %d outside %d..%d", v.combatRate, kMinCombatRate,
                       kMaxCombatRate);
  }
  return {};
}

InvariantViolation checkTexts(const CheckScope& scope) {
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) {
      if (scope.galaxy(s) && !terminated(Galaxy[s][v].name))
        return violation(s, "Galaxy view %d name not terminated", v);
      if (scope.intel(s) && !terminated(Intel[s][v].name))
        return violation(s, "Intel view %d name not terminated", v);
    }
  // Player names and messages belong to no sector and have no change mark, so a round check reads
  // them all too.
  for (int i = 0; i < 2 * kPlayerSlots; ++i)
    if (!terminated(PlayerNames[i])) return violation(-1, "player name %d not terminated", i);
  for (int i = 0; i < kEventEntries; ++i)
    if (!terminated(EventQueue[i].text)) return violation(-1, "message %d not terminated", i);
  return {};
}

InvariantViolation checkFlatMap(const CheckScope& scope) {
  // The flat map uses only layer z = 0. Sector 120 lies on it, while sector 123 has z = 3 and must
  // hold neither planet nor ships.
  if (maxZ != 0) return {};
  for (int s = 0; s < kSectorCount; ++s) {
    if (sectorZ(s) == 0 || !scope.galaxy(s)) continue;
    const SectorView& v = Galaxy[s][0];
    if (v.hasPlanet) return violation(s, "planet outside the flat map");
    for (int k = 0; k < kFleetSides; ++k)
      if (!isEmptyFleet(v.fleets[k]))
        return violation(s, "ships of entry %d outside the flat map", k);
  }
  return {};
}

// The index of the transit slots in use, which the round step and the elimination checks
// read instead of the table, says what the table holds (a whole check only).
InvariantViolation checkTransitIndex(const CheckScope& scope) {
  int sector = -1, slot = -1;
  // The scope is tested first, so a round check never pays for comparing the index with the whole
  // table.
  if (!scope.all || transitIndexMatchesTable(&sector, &slot)) return {};
  return violation(sector, "the index of transit slots in use differs from slot %d", slot);
}

// A quiet sector, which the round's scans pass over, still holds nothing they could change,
// and its view 0 is still its view 1: a write to it that gave no notice shows here (a whole
// check only).
InvariantViolation checkQuietSectors(const CheckScope& scope) {
  if (!scope.all) return {};
  for (int s = 0; s < kSectorCount; ++s) {
    if (sectorIsLively(s)) continue;
    if (!sectorIsQuiet(Galaxy[s][0]))
      return violation(s, "a sector the round passes over holds a planet, ships or production");
    // The comparison covers the whole record, padding included, so a copy between views must carry
    // all 368 bytes to count as equal.
    if (std::memcmp(&Galaxy[s][0], &Galaxy[s][1], sizeof(SectorView)) != 0)
      return violation(s, "a sector the round passes over changed since the last round");
  }
  return {};
}

// Every value within the range a game can reach: the same ranges a saved game must keep.
InvariantViolation checkValueRanges(const CheckScope& scope) {
  for (int s = 0; s < kSectorCount; ++s) {
    const bool galaxy = scope.galaxy(s), intel = scope.intel(s);
    for (int k = 0; k < kViewsPerSector && (galaxy || intel); ++k) {
      // View 0 is judged as the present and views 1 to 5 as history; the Intel views are all
      // judged as knowledge, since there the index is a player slot and not an age.
      const ViewKind kind = k == 0 ? ViewKind::kPresent : ViewKind::kHistory;
      if (const char* problem = galaxy ? sectorViewProblem(Galaxy[s][k], kind) : nullptr)
        return violation(s, "Galaxy view %d: %s", k, problem);
      if (const char* problem =
              intel ? sectorViewProblem(Intel[s][k], ViewKind::kKnowledge) : nullptr)
        return violation(s, "Intel view %d: %s", k, problem);
    }
  }
  InvariantViolation found;
  scope.forEachTransitSlot([&](int s, int i) {
    if (found.found) return;
    if (const char* problem = transitSlotProblem(TransitTable[s][i]))
      found = violation(s, "transit slot %d: %s", i, problem);
  });
  if (found.found) return found;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (const char* problem = allianceProblem(Alliance[p]))
      return violation(-1, "slot %d: %s", p, problem);
    if (const char* problem = planProblem(defaultPlans[p]))
      return violation(-1, "default plan of slot %d: %s", p, problem);
  }
  const GameScalars scalars{PlayerType,
                            nullptr,
                            packOptionFlags(),
                            currentPlayer,
                            roundNumber,
                            homeX,
                            homeY,
                            homeZ,
                            Session.autoMoveFighters,
                            Session.autoMoveDestroyers,
                            allianceAllowed};
  // The problem text goes in as an argument, not as the format, so a percent sign in it is printed
  // as it is.
  if (const char* problem = scalarsProblem(scalars)) return violation(-1, "%s", problem);
  return {};
}

InvariantViolation checkIn(const CheckScope& scope) {
  // The list needs one common signature, which is why checkPartners takes a scope it does not use.
  // When several rules are broken, the order here decides which one is reported.
  for (auto check :
       {checkOwners, checkPartners, checkShipCounts, checkTransit, checkCombatRates, checkTexts,
        checkFlatMap, checkTransitIndex, checkValueRanges, checkQuietSectors}) {
    InvariantViolation v = check(scope);
    if (v.found) return v;
  }
  return {};
}

}  // namespace

InvariantViolation checkInvariants() {
  return checkIn(CheckScope{true});
}

InvariantViolation checkRoundInvariants() {
  const InvariantViolation v = checkIn(CheckScope{false});
  // The notes are cleared only after the checks have walked them, and also when a violation was
  // found, so the next round check starts from an empty set.
  clearTransitWrites();
  return v;
}

bool slotStillInPlay(int slot) {
  // Neutral (-1) and other non-slots are answered here, before the value is used as an index.
  if (!isPlayerSlot(slot)) return false;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = Galaxy[sectorNumber(x, y, z)][0];
        // Entry 0 of fleets is neutral, so slot 2 has its ships in entry 3. A single ship in orbit
        // is enough, even without a planet.
        if ((v.hasPlanet && v.owner == slot) || v.fleets[slot + 1].fighters > 0 ||
            v.fleets[slot + 1].destroyers > 0)
          return true;
      }
  // Fleets in flight count wherever they fly to; every slot that holds ships is in use.
  bool inFlight = false;
  forEachTransitSlotInUse([&](int s, int i) {
    const FleetSlot& f = TransitTable[s][i];
    if (f.owner == slot && hasShips(f)) inFlight = true;
  });
  return inFlight;
}

InvariantViolation checkElimination(int slot, bool inPlayBefore) {
  // No table is searched here: the caller says whether the slot was in play, and a slot of type 0
  // has no player left to report.
  if (!isPlayerSlot(slot) || inPlayBefore || PlayerType[slot] == 0) return {};
  if (slot == 0 && !Session.gameRunning) return {};  // the victory gave slot 0 to a human
  return violation(-1, "slot %d owns nothing and still plays (type %d)", slot, PlayerType[slot]);
}
