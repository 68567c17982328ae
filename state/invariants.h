// Checks of what must hold in the tables at every round step, whatever the players did: used
// by the headless game runner and the soak tests. Reads only; never changes a table.
#pragma once

#include <cstdint>

struct InvariantViolation {
  bool found = false;
  int32_t round = 0;
  int32_t sector = -1;  // -1 when the rule is not about one sector
  char rule[160] = {};
};

// Returns the first broken rule in a fixed order: owner bytes, partners, ship counts, fleets in
// flight, combat rates, texts, flat-map extents, value ranges.
//   - every owner byte (sector views of Galaxy and Intel, fleets of Galaxy view 0, transit
//     slots) lies within -2..5;
//   - every Alliance partner lies within 0..6;
//   - no negative fighter or destroyer count in Galaxy view 0 or the TransitTable (the Intel
//     copies may go negative: a launch charges the stale copy with what really left);
//   - every planet of Galaxy view 0 has a combat rate within 1..75;
//   - every sector name, player name and message text ends inside its array;
//   - with "Plain 2D Map", no planet and no ship, present or in flight, outside z = 0;
//   - the index of the transit slots in use (state/transit_index.h) matches the table;
//   - every other value within the range of state/value_ranges.h, the ranges a saved game
//     must keep to load.
InvariantViolation checkInvariants();

// The same rules over what a round step and the turns before it can have changed since the
// last check: the sectors whose history the step moved (every Galaxy view), the knowledge it
// refreshed (every Intel view), the transit slots in use or written, the partners and the
// texts of the players and messages. Sound only after a whole check of the same game passed
// (checkInvariants() at its start) and when one round step ran since the last check.
InvariantViolation checkRoundInvariants();

// True when the slot owns a planet or has ships in a sector within the extents, or has ships
// in flight anywhere. This is the hand-over's elimination test written a second time, on
// purpose: the checker is an oracle independent of the rule it checks (stillInGame in
// rules/end_turn.cpp), so that a fault in the rule shows up as a violation instead of being
// copied into the check. Both find the fleets in flight through the index of slots in use,
// which the whole check compares with the table.
bool slotStillInPlay(int slot);

// The elimination rule, checked around one endTurn call: `slot` is the slot that call makes
// current and `inPlayBefore` what slotStillInPlay(slot) said just before the call. A slot that
// owned nothing must have left the game (unless a victory just handed slot 0 to a human).
InvariantViolation checkElimination(int slot, bool inPlayBefore);
