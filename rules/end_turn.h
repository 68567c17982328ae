// The end of a turn: handing the turn on, and the round step when it wraps to slot 0.
#pragma once

#include <cstdint>

// What an ended turn did, for the screen to follow.
struct TurnOutcome {
  int8_t slot;                  // whose turn begins
  bool hasHome;                 // its home sector was known as its turn began
  int32_t homeX, homeY, homeZ;  // that home sector
  bool fromLastSlot;            // the turn passed on from slot 5
  bool won;                     // the round step ended the game
};

// Ends the current slot's turn; runs the round step when the turn passes from slot 5 to 0.
TurnOutcome endTurn();
// Morale drift of the round step (its first world step).
void updateMorale();
// Refreshes every slot's Intel after the history shift: fog rules, aging, ally exchange.
void updateKnowledge();
// Ends the game when one slot, or one alliance of two, is left; true when it did.
bool checkVictory();
// The round limits a new game offers: none (0), 50, 100 and 200 rounds.
inline constexpr int32_t kRoundLimitChoices[] = {0, 50, 100, 200};
// Rounds still to play under RoundLimit, the current one among them (0 once the limit has ended
// the game); -1 without a limit.
int32_t roundsLeft();
// The round step after the limit's last round ends the game as a victory does: its message
// alone in the queue, no game running and a human slot left to see it, so that the slots still
// in play are ranked and scored. True when it did.
bool endAtRoundLimit();
// After its highscores a finished game counts no rounds, so that they are not offered again.
void closeFinishedGame();
