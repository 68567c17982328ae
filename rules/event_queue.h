// Event messages: how the world steps append them, and the walk that shows a player the
// messages meant for it (GameMode 4).
#pragma once

#include <cstdint>

#include "state/game_state.h"

// Appends a message at entry `counter` of the round's messages and advances the counter.
// The text is formatted into the entry and cut to fit; past entry 999 nothing is written
// (the counter still stops at 1000).
void appendEvent(int& counter, uint8_t mask, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The mask a world step writes: `fogMask` with "Unknown Teritory" on, 1 otherwise.
uint8_t worldMask(uint8_t fogMask);

// True when the mask of `entry` shows it to player slot `slot`.
bool eventMeantFor(const EventMessage& entry, int slot);

// One step of GameMode 4's walk (its state is EventDisplay in state/game_state.h): the next
// message for the local player, kept in EventDisplay.lastText; nullptr when the walk is over
// (EventDisplay is then reset; the screen leaves the mode). The dialog that shows the message is in
// dialogs/events_dialog.h.
const char* takeNextEvent();
// True when the map screen must switch to GameMode 4 at the start of the current turn.
bool eventsDueForCurrentTurn();

// Writes the mask of entry `counter` ahead of its text (a writer that sets the mask first).
// Does nothing outside entries 0..999.
void setEventMask(int counter, uint8_t mask);
