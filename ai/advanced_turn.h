// Pieces of the late-game turns of "Azrael" and "Roderick" (advancedTurn, azraelTurn in
// ai/computer_turn.h) that are useful on their own.
#pragma once

#include <cstdint>

// The rounds from which "Azrael" and "Roderick" play their late-game turns (before them they
// play as "Blade").
constexpr int32_t kAzraelRound = 20;
constexpr int32_t kRoderickRound = 50;

// The "Azrael" plan of a planet other than its home, by the planet's true production and the
// round.
void planByProduction(int x, int y, int z);
// The "Azrael" withdrawal: every sector where the current slot is outmatched by more than two
// to one, and none of its fleets is on the way, sends all its ships there home.
void evacuate();
