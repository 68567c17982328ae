// Computer-only games without a window: the set-up the new game dialog would make, the turn
// loop the map screen runs (a computer slot's turn, then endTurn; an empty slot just
// endTurn), the invariant checks after every round step, standings and a hash of the state.
// Used by tools/simulate, the soak and determinism tests and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>

#include "state/game_state.h"
#include "state/invariants.h"

struct HeadlessSettings {
  uint8_t personalities[kConfigurableSlots] = {kBlade, kBlade, kBlade, kBlade};  // 0 = empty
  GameOptions options{};
  int32_t roundLimit = 300;     // stops the run when roundNumber reaches it
  int32_t gameRoundLimit = 0;   // the game's own round limit (RoundLimit), 0 = none
  bool checkInvariants = true;  // the invariant and elimination checks after every turn and round
  // The players' names; an empty one is the personality's name and the slot ("Blade-0").
  char names[kConfigurableSlots][kNameSize] = {};
};

struct HeadlessResult {
  bool won = false;           // the game ended with a victory
  int winners[2] = {-1, -1};  // slot of the winner, and of its ally for an alliance's victory
  int32_t rounds = 0;         // roundNumber when the game stopped
  uint64_t hash = 0;          // hashGameState() at the end
  InvariantViolation violation;
};

// What one slot holds in the true state.
struct Standing {
  int32_t planets = 0;
  int32_t production = 0;  // sum of trunc(production) of its planets
  int64_t fighters = 0;    // in sectors and in flight
  int64_t destroyers = 0;
};

// Name of a personality or side ("Blade" ... "Roderick", "No Player"), for reports.
const char* personalityName(uint8_t type);

// Resets the tables, names the slots after their personalities, applies the options and
// extents and generates the galaxy (which plays the first round step). Does not seed.
void setUpHeadlessGame(const HeadlessSettings& settings);

// One slot's turn as the map screen plays it, with the elimination check of the hand-over
// unless `checks` is false.
InvariantViolation playHeadlessTurn(bool checks = true);
// Turns until the next round step has run or the game has ended, then (unless `checks` is
// false) the invariant check: of what the round changed (checkRoundInvariants) after a round
// step, the whole check otherwise.
InvariantViolation playHeadlessRound(bool checks = true);

// Plays a set-up game to its end (victory, round limit or a violation), with the whole
// invariant check at the start and the end and the round's check after every round.
// `afterRound`, when given, is called after every round step.
HeadlessResult playHeadlessGame(const HeadlessSettings& settings,
                                const std::function<void()>& afterRound = {});

// The winners named by the victory message, as slots; returns how many (0 when none).
int victoryWinners(int (&winners)[2]);

Standing standingOf(int slot);

// FNV-1a over the fields of Galaxy, Intel, TransitTable, Alliance, the player tables and the
// scalars (field by field, so padding bytes never count).
uint64_t hashGameState();
