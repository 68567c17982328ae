// The one source of random numbers of the game. Every draw of every rule goes through
// gameRand(), in the order the rules make them, so that tests can script exactly what each
// draw returns and check that no draw is added or lost.
#pragma once

#include <initializer_list>
#include <vector>

// A number 0..32767: std::rand(), unless a script is installed.
int gameRand();
// Seeds std::rand() with the current time in seconds. Called once, at program start.
void seedGameRand();
// Every draw made since the program started, scripted or not: what a command log counts.
unsigned long long gameRandTotalDraws();

// Test hooks. While a script is installed, gameRand() returns its values in order. A draw
// past its end is a fault of the test: it is counted as an overrun and handed to the overrun
// handler, which by default prints the draw number and aborts; a handler that returns makes
// the draw return 0. Installing a script resets the counts.
void scriptGameRand(std::vector<int> values);
inline void scriptGameRand(std::initializer_list<int> values) {
  scriptGameRand(std::vector<int>(values));
}
// Called for every draw past the end of a script, with the number of that draw (1 = first).
using GameRandOverrunHandler = void (*)(int drawNumber);
// Installs `handler` (nullptr restores the default, which aborts). Returns the previous one.
GameRandOverrunHandler setGameRandOverrunHandler(GameRandOverrunHandler handler);
// Removes the script: gameRand() calls std::rand() again.
void clearGameRandScript();
// Draws made since the script was installed (including overruns).
int gameRandDrawCount();
// Draws made past the end of the script.
int gameRandOverruns();
// Values of the script not drawn yet.
int gameRandRemaining();
