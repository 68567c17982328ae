// What the shell does when a human's turn begins, before that human's map and messages show:
// the game is autosaved (a failure is told in a box, once for the turn), and in a hot-seat game
// with "Unknown Teritory" on, a turn that passes from one human to another first hides the map and
// names the human whose turn it is.
#pragma once

#include <string>

// Called by the map screen when the turn of human slot `slot` begins.
void beginHumanTurn(int slot);

// The alerts of human slot `slot` at the start of its turn (when the setting asks for them and
// there are any): a line picked selects its sector, as a pick in the planet list does, and the
// cursor stays there until the pointer moves.
void showTurnAlerts(int slot);

// The hand-over is due when the fog is on and the last human whose turn began was another
// one (none before the first human turn of the program).
bool handOverDue(int slot);
// "NAME, it is your turn."
std::string handOverText(int slot);

// A New or a Load has replaced the game: whoever chose it sits at the screen, so the turn that
// starts it hands over to nobody, while the next turn of another human does.
void seatAfterReplacedGame();

// Forgets the last human and the last failed autosave told (tests).
void forgetLastHuman();

// Hides the map for the hand-over: the background alone. Tests replace it.
extern void (*hideMapForHandOver)();
