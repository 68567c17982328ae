/*
 * Decides whether a slot may give an order and carries it out. applyCommand runs check first and
 * returns a refusal without touching the game; otherwise it logs the order and hands it to
 * Applier, which relies on what Checker has tested and does not test it again. An alliance
 * proposal is held in file-wide state until the partner's answer, itself an order, closes it.
 * While it is open, check refuses every order but that answer.
 */
#include "rules/commands.h"

#include <cstdarg>
#include <cstdio>

#include "rules/alliances.h"
#include "rules/command_log.h"
#include "rules/end_turn.h"
#include "rules/fleets.h"
#include "rules/slot_view.h"
#include "rules/world_support.h"
#include "state/queries.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

// The proposal whose partner is being asked; not part of the saved game.
AllianceProposal proposal{};
// `proposal` may hold old values when this is false, so this flag, not the contents, tells whether
// an answer is awaited.
bool proposalOpen = false;

CommandResult refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns a result marked as refused, with the reason cut to the size of its buffer if it is too
// long.
CommandResult refuse(const char* format, ...) {
  CommandResult r;
  r.refused = true;
  va_list args;
  va_start(args, format);
  std::vsnprintf(r.reason, sizeof r.reason, format, args);
  va_end(args);
  return r;
}

bool onMap(int sector) {
  return onMap(sector, currentExtents());
}

// The slot owns the sector, or believes it does (a computer player plans by what it knows). A
// destroyed planet's sector keeps its owner, who may still plan there.
bool ownsSector(int slot, int sector) {
  // onMap must come first, because the sector is then used as an index into both tables.
  return onMap(sector) && (Galaxy[sector][0].owner == slot || Intel[sector][slot].owner == slot);
}

CommandResult checkPlan(const ProductionPlan& plan) {
  if (const char* problem = planProblem(plan)) return refuse("The plan is invalid: %s.", problem);
  // Only percentage plans are summed: shares of 40, 35 and 30 make 105 and are refused, while a
  // sum below 100 passes.
  if (!plan.absolute) {
    int sum = 0;
    for (uint8_t share : plan.shares) sum += share;
    if (sum > 100) return refuse("The plan's percentages add up to %d, above 100.", sum);
  }
  return {};
}

bool validAutoMoveCount(int n) {
  return n >= 0 && n <= kMaxAutoMoveCount;
}

// The checks of each kind of order, for a slot that may give orders now.
struct Checker {
  int slot;

  CommandResult operator()(const LaunchFleet& c) const {
    if (!onMap(c.from)) return refuse("The fleet's source sector is not on the map.");
    if (!onMap(c.to)) return refuse("The fleet's destination sector is not on the map.");
    if (c.fighters < 0 || c.destroyers < 0)
      return refuse("A fleet cannot hold fewer than 0 ships.");
    // Fleets are indexed by side, one above the slot. Reading them here is possible only because
    // the source sector was found to be on the map.
    const Fleet& there = Galaxy[c.from][0].fleets[slot + 1];
    if (c.fighters > there.fighters || c.destroyers > there.destroyers)
      return refuse("The source sector holds only %d fighters and %d destroyers of %s.",
                    there.fighters, there.destroyers, playerName(slot));
    return {};
  }
  CommandResult operator()(const SetPlanetPlan& c) const {
    if (!ownsSector(slot, c.sector))
      return refuse("The sector is not one of %s.", playerName(slot));
    return checkPlan(c.plan);
  }
  CommandResult operator()(const SetDefaultPlan& c) const { return checkPlan(c.plan); }
  CommandResult operator()(const SetAllPlans& c) const { return checkPlan(c.plan); }
  CommandResult operator()(const SetAutoMoveFields& c) const {
    if (slot >= kConfigurableSlots) return refuse("Only the slots 1 to 4 have AUTOMOVE fields.");
    if (!validAutoMoveCount(c.fighters) || !validAutoMoveCount(c.destroyers))
      return refuse("The AUTOMOVE numbers must lie within 0 to %d.", kMaxAutoMoveCount);
    // Stops at the closing zero or after four characters, so n reaches 4 only when no zero was
    // found among them. "123" ends with n at 3, and an empty target passes.
    int n = 0;
    for (; n < 4 && c.target[n] != '\0'; ++n)
      if (c.target[n] < '0' || c.target[n] > '9')
        return refuse("The AUTOMOVE target may hold digits only.");
    if (n == 4) return refuse("The AUTOMOVE target holds more than three digits.");
    return {};
  }
  CommandResult operator()(const AutoMoveDoIt& c) const {
    if (slot >= kConfigurableSlots) return refuse("Only the slots 1 to 4 have AUTOMOVE fields.");
    if (!validAutoMoveCount(c.fighters) || !validAutoMoveCount(c.destroyers))
      return refuse("The AUTOMOVE numbers must lie within 0 to %d.", kMaxAutoMoveCount);
    if (!onMap(c.target)) return refuse("The AUTOMOVE target is not on the map.");
    return {};
  }
  CommandResult operator()(const SetHome& c) const {
    // An x of -1 is accepted as "no home" although it is off the map, but y and z must still lie
    // on the grid.
    const bool none = c.x == -1 && c.y >= 0 && c.y < kGridSide && c.z >= 0 && c.z < kGridSide;
    if (!none && !inExtents(c.x, c.y, c.z)) return refuse("The home sector is not on the map.");
    return {};
  }
  CommandResult operator()(const ProposeAlliance& c) const {
    if (!isPlayerSlot(c.partner) || c.partner == slot)
      return refuse("An alliance needs another player slot as partner.");
    if (c.offered < kMinAllianceShare || c.offered > kMaxAllianceShare ||
        c.wanted < kMinAllianceShare || c.wanted > kMaxAllianceShare)
      return refuse("The shares of an alliance must lie within %d to %d percent.",
                    kMinAllianceShare, kMaxAllianceShare);
    if (allianceAllowed[c.partner] == 0) {
      // Unlike the other refusals, this one also sets the alliance outcome, so a caller can
      // recognise it without reading the text.
      CommandResult r = refuse("%s cannot accept an Alliance this round.", playerName(c.partner));
      r.alliance = ProposalOutcome::kNotThisRound;
      return r;
    }
    return {};
  }
  CommandResult operator()(const AnswerAlliance&) const { return {}; }
  CommandResult operator()(const DissolveAlliance&) const {
    if (Alliance[slot].partner == 0) return refuse("%s has no alliance to end.", playerName(slot));
    return {};
  }
  CommandResult operator()(const EndTurn&) const { return {}; }
};

// From every sector where `slot` sees no foreign ships, what it has above the numbers kept
// goes to the target; the target sector itself keeps its ships.
int autoMove(int slot, const AutoMoveDoIt& c) {
  // Compared with side indexes below, so this is one above the ally's slot.
  const int partner = Alliance[slot].partner;
  const int tx = sectorX(c.target), ty = sectorY(c.target), tz = sectorZ(c.target);
  int launched = 0;
  forEachSectorInExtents([&](int x, int y, int z, int sector) {
    for (int k = 0; k < kFleetSides; ++k) {
      if (k == slot + 1 || k == partner) continue;
      // Leaves only the lambda, so this sector is skipped and the walk goes on with the next.
      if (hasShips(Intel[sector][slot].fleets[k])) return;
    }
    const Fleet& own = Galaxy[sector][0].fleets[slot + 1];
    const int F = own.fighters, D = own.destroyers;
    if ((F > c.fighters || D > c.destroyers) && sector != c.target) {
      // Holding 25 fighters and 3 destroyers and keeping 10 and 5 gives 15 and -2; the negative
      // count becomes 0, so the fighters leave and the destroyers stay.
      int f = F - c.fighters;
      int d = D - c.destroyers;
      if (f < 0 || f > F) f = 0;
      if (d < 0 || d > D) d = 0;
      launchFleet(x, y, z, tx, ty, tz, f, d);
      ++launched;
    }
  });
  return launched;
}

// Applies a checked order.
struct Applier {
  int slot;
  // A reference to the caller's result, so the operators can report what they did even though they
  // are const.
  CommandResult& result;

  void operator()(const LaunchFleet& c) const {
    launchFleet(sectorX(c.from), sectorY(c.from), sectorZ(c.from), sectorX(c.to), sectorY(c.to),
                sectorZ(c.to), c.fighters, c.destroyers);
    result.fleetsLaunched = 1;
  }
  void operator()(const SetPlanetPlan& c) const { planToWrite(c.sector) = c.plan; }
  void operator()(const SetDefaultPlan& c) const { defaultPlans[slot] = c.plan; }
  void operator()(const SetAllPlans& c) const {
    forEachSectorInExtents([&](int, int, int, int sector) {
      // Goes by the true owner only, whereas SetPlanetPlan also accepts a sector that the slot
      // merely believes to be its own.
      if (Galaxy[sector][0].owner == slot) planToWrite(sector) = c.plan;
    });
  }
  void operator()(const SetAutoMoveFields& c) const {
    Session.autoMoveFighters[slot] = c.fighters;
    Session.autoMoveDestroyers[slot] = c.destroyers;
    copyText(Session.autoMoveTarget[slot], c.target);
  }
  void operator()(const AutoMoveDoIt& c) const { result.fleetsLaunched = autoMove(slot, c); }
  void operator()(const SetHome& c) const {
    homeX[slot] = c.x;
    homeY[slot] = c.y;
    homeZ[slot] = c.z;
  }
  void operator()(const ProposeAlliance& c) const {
    // The proposal must be stored and open before the answer is applied, because check refuses an
    // answer when none is open or when it comes from a slot other than the partner.
    proposal = {slot, c.partner, c.offered, c.wanted};
    proposalOpen = true;
    const bool accept = partnerAccepts(proposal);
    // The answer goes through applyCommand as an order of its own, so it is checked and logged
    // right after the proposal.
    applyCommand(c.partner, AnswerAlliance{accept});
    result.alliance = accept ? ProposalOutcome::kAccepted : ProposalOutcome::kRefused;
  }
  void operator()(const AnswerAlliance& c) const {
    // Closing the proposal leaves its contents in place, so bindAlliance can still use them.
    proposalOpen = false;
    if (c.accept) bindAlliance(proposal);
  }
  void operator()(const DissolveAlliance&) const { dissolveAlliance(); }
  void operator()(const EndTurn&) const { result.turn = endTurn(); }
};

}  // namespace

CommandResult check(int slot, const Command& command) {
  if (!Session.gameRunning) return refuse("No game is running.");
  if (!isPlayerSlot(slot)) return refuse("Slot %d is not a player slot.", slot + 1);
  // Answers are handled before the turn test, because the partner who answers is not the current
  // player and would be refused there.
  if (std::holds_alternative<AnswerAlliance>(command)) {
    if (!proposalOpen) return refuse("No alliance proposal waits for an answer.");
    if (slot != proposal.partner)
      return refuse("Only %s may answer the proposal.", playerName(proposal.partner));
    return {};
  }
  if (proposalOpen) return refuse("An alliance proposal waits for its answer.");
  if (slot != currentPlayer) return refuse("It is not the turn of %s.", playerName(slot));
  // From here on the slot is valid and is the current player, which Checker takes for granted when
  // it uses the slot as an index.
  return std::visit(Checker{slot}, command);
}

CommandResult applyCommand(int slot, const Command& command) {
  CommandResult result = check(slot, command);
  if (result.refused) return result;
  // Logging starts before the order runs, so that the draws it makes are not counted as made
  // before it, and an answer given within it comes later in the log.
  logCommandStart(slot, command);
  std::visit(Applier{slot, result}, command);
  logCommandEnd();
  return result;
}

// The pointer leads to the one stored proposal, which the next proposal overwrites; a caller that
// needs the values for longer must copy them.
const AllianceProposal* openProposal() {
  return proposalOpen ? &proposal : nullptr;
}
