// The computer players.
#pragma once

// Plays the whole turn of currentPlayer according to its PlayerType.
void computerTurn();
// The basic turn shared by every personality.
void basicTurn();
// The "Azrael" and "Roderick" turns (the basic turn below their round threshold).
void advancedTurn();
// The "Azrael" turn whatever the slot's type (the map screen's 'a' key).
void azraelTurn();
// Slot 0..5 with the largest known production, or -1.
int strongestRival();
