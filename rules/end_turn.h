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
// After its highscores a finished game counts no rounds, so that they are not offered again.
void closeFinishedGame();
