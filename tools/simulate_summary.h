// The summary of a run: wins per side, games without a winner, rounds.
#pragma once

#include <map>
#include <string>

#include "tools/simulate_game.h"

// The summary's counts over the games reported so far.
struct Summary {
  std::map<std::string, long> wins;  // by personality (or aliens, robots)
  unsigned long long games = 0;
  long unfinished = 0;
  long long totalRounds = 0;

  void add(const GameRecord& r, const uint8_t (&names)[kConfigurableSlots]);
  // The summary's lines as the report ends with them.
  std::string text() const;
};
