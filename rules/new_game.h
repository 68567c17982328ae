// A new galaxy: clears the game tables, places the 40 planets and starts the first round.
#pragma once

#include "rules/end_turn.h"
#include "state/game_state.h"

// What a game is started from: the names (PlayerNames entries), the slot types and the options.
struct GameSetUp {
  char names[2 * kPlayerSlots][kNameSize];
  uint8_t types[kPlayerSlots];
  GameOptions options;
};
// The set-up the tables hold now.
GameSetUp gameSetUpOfTables();
// Stores the set-up in the tables: options, slot types, then names.
void storeGameSetUp(const GameSetUp& setUp);
// The grid of the stored options: 10 x 10 x 10, one layer for the flat map.
void setExtentsForOptions();

// Generates a new galaxy from PlayerType, PlayerNames and the options (each planet's view
// takes its image's name from TextureNames), then runs the first endTurn and returns what it
// did. Called once the new game dialog has returned OK.
TurnOutcome generateGalaxy();
