// The screen's own record of this program, and how the screen follows what the rules report.
#pragma once

#include "render/screen_record.h"
#include "rules/end_turn.h"

// The one screen of the program: the map screen's tick changes it, the renderer draws it.
extern ScreenRecord ThisScreen;

// Start-up values of the screen (resetScreenRecord), shown to the renderer.
void resetScreen();

// The screen after a turn was handed on: the source is dropped, the map counts as not visited
// and the new turn's start is due; the cursor goes to the home sector of the slot whose turn
// begins (when it has one); after slot 5 the one frame of a computer turn is drawn anew; a won
// game brings every slot's view level to 0 and the title logo back from nothing.
void followTurn(const TurnOutcome& turn);

// The screen after a New or a Load replaced the game: nothing of the game before stays in the
// panel's sector fields or on the map. Each slot's "Send from" names its own home sector (as
// the AUTOMOVE target of a new game does) or stays empty without one, "Send to" is empty, no
// source or target is selected, and the cursor stands on the home of the slot whose turn it
// is, when it has one.
void followReplacedGame();

// Ends the turn of `slot` through its command; the screen follows the turn unless the order
// was refused (no game runs, or it is not the slot's turn).
void endTurnAndFollow(int slot);

// Switches the tick to `mode` (the message walk or the send-fleet dialog), which returns to
// the mode the tick runs now.
void enterMode(int32_t mode);
// Back from the message walk or the send-fleet dialog: the tick runs the mode it was entered
// from again (returnMode becomes 0) and the next frame draws the static layer too.
void leaveMode();
// The steps of modes 4 and 7: one step of the message walk, or the send-fleet dialog; each
// leaves its mode once the dialogs say it is over.
void eventsModeStep();
void sendFleetModeStep();

// Makes the render resources into the screen's GL names and hands the images' texture names
// to the new galaxy.
void setUpScreenResources();
