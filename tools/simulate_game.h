// One game of a simulate run: played headless, with what it adds to the report and the summary.
#pragma once

#include <cstdint>
#include <string>

#include "tools/simulate_options.h"

// What one game adds to the report and to the summary.
struct GameRecord {
  int32_t rounds = 0;
  uint8_t violation = 0;
  uint8_t won = 0;
  int8_t winners[2] = {-1, -1};
  std::string text;  // the game's lines of the report
};

// The name of a slot's side in reports: its personality, or the aliens or the robots.
const char* sideName(int slot, const uint8_t (&personalities)[kConfigurableSlots]);

// Plays game `g` (0-based, of the whole run).
GameRecord playGame(const Run& run, unsigned long long g);
