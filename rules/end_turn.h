// The end of a turn: handing the turn on, and the round step when it wraps to slot 0.
#pragma once

// Ends the current slot's turn; runs the round step when the turn passes from slot 5 to 0.
void endTurn();
// Morale drift of the round step (its first world step).
void updateMorale();
// Refreshes every slot's Intel after the history shift: fog rules, aging, ally exchange.
void updateKnowledge();
// Ends the game when one slot, or one alliance of two, is left.
void checkVictory();
// After its highscores a finished game counts no rounds, so that they are not offered again.
void closeFinishedGame();
