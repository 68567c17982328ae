// A new galaxy: clears the game tables, places the 40 planets and starts the first round.
#pragma once

// Generates a new galaxy from PlayerType, PlayerNames and the options, then runs the first
// endTurn. Called once the new game dialog has returned OK.
void generateGalaxy();
