// The side panel as a keyboard form: five text fields (AUTOMOVE thresholds and target, "Send
// from", "Send to"), Enter to send a fleet, '+' and '-' for the map size, 'a' to let the
// computer play the current player's moves; and AUTOMOVE ("Do It").
#pragma once

// Applies the key of this tick to the focused field and keeps the source selection and the
// "Send from" text in step. Consumes the key it handled. Without a running game it selects no
// source, opens no send-fleet screen and plays no moves.
void EditPanelField();
// Sends the surplus of every sector without known foreign ships to the AUTOMOVE target.
void AutoMove();

// The digits of a sector text of exactly three digit characters; false otherwise.
bool sectorTextDigits(const char* text, int& x, int& y, int& z);

// A planet picked in the planet list for slot p: p's own planet becomes the source, any other
// the target, with its digits in the "Send from" or "Send to" text; the cursor moves to it
// and stays there until the pointer moves.
// A sector number outside the galaxy changes nothing.
void selectPickedPlanet(int p, int sector);
// Where the planet list of slot p measures its distances from: the selected source, or else
// p's home planet; -1 when there is neither.
int planetListOrigin(int p);

// Writes the selected source's digits, x then y then z, into the "Send from" text of `slot`
// (0..3); does nothing while no source is selected (sourceX -1).
void labelSelectedSource(int slot);
