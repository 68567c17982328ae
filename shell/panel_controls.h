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

// Writes the selected source's digits, x then y then z, into the "Send from" text of `slot`
// (0..3); does nothing while no source is selected (sourceX -1).
void labelSelectedSource(int slot);
