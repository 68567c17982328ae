// Every order a player gives, as a value: the dialogs, the panel, the computer players and the
// 'a' key build one and hand it to applyCommand(), which checks the whole order against the
// tables first and changes nothing when it refuses. check() asks the same question without
// acting, so that a dialog can grey out its OK button before the player presses it.
#pragma once

#include <variant>

#include "rules/alliances.h"
#include "rules/end_turn.h"
#include "state/game_state.h"

// Ships of the slot leave sector `from` (0..999) for sector `to`.
struct LaunchFleet {
  int from, to;
  int fighters, destroyers;
};
// The plan of one planet the slot owns.
struct SetPlanetPlan {
  int sector;
  ProductionPlan plan;
};
// The plan a planet the slot takes starts with.
struct SetDefaultPlan {
  ProductionPlan plan;
};
// The same plan for every planet the slot owns within the extents.
struct SetAllPlans {
  ProductionPlan plan;
};
// The AUTOMOVE fields of the panel, which the saved game holds: the ships to keep in each
// sector and the target as typed (up to three digits).
struct SetAutoMoveFields {
  int fighters, destroyers;
  char target[4];
};
// "Do It": from every sector where the slot sees no foreign ships, what it has above the
// numbers kept goes to `target`.
struct AutoMoveDoIt {
  int fighters, destroyers;
  int target;
};
// The sector a computer player plans from (its base); x -1 = none, y and z kept as given.
struct SetHome {
  int x, y, z;
};
// An alliance offered to `partner` (a slot): `offered` percent of the proposer's production
// for `wanted` percent of the partner's.
struct ProposeAlliance {
  int partner;
  int offered, wanted;
};
// The partner's answer to the open proposal.
struct AnswerAlliance {
  bool accept;
};
struct DissolveAlliance {};
struct EndTurn {};

using Command =
    std::variant<LaunchFleet, SetPlanetPlan, SetDefaultPlan, SetAllPlans, SetAutoMoveFields,
                 AutoMoveDoIt, SetHome, ProposeAlliance, AnswerAlliance, DissolveAlliance, EndTurn>;

// What became of a command.
struct CommandResult {
  bool refused = false;
  char reason[160] = "";  // a refusal: why, in one sentence
  // ProposeAlliance: the answer, or kNotThisRound when the partner may not ally this round.
  ProposalOutcome alliance = ProposalOutcome::kNotProposed;
  int fleetsLaunched = 0;  // LaunchFleet and AutoMove
  TurnOutcome turn{};      // EndTurn: what the ended turn did, for the screen to follow
  explicit operator bool() const { return !refused; }
};

// Checks `command` of `slot` against the tables: a game runs, the slot gives orders now (the
// current player; the partner of the open proposal for an answer), the sectors lie on the map
// and hold what the order needs, the numbers are within their ranges. Changes nothing.
CommandResult check(int slot, const Command& command);
// check(), then the order through the rule functions. A refusal changes no table.
CommandResult applyCommand(int slot, const Command& command);

// The proposal waiting for its answer while the partner's answer hook runs, or nullptr.
const AllianceProposal* openProposal();
