// The summary of a run: wins per side, games without a winner, rounds, and per personality the
// win rate with its 95 % interval. The unit of a personality's rate is one slot in one game (a
// personality in two slots counts twice); a win is being on the winning side (both allies of a
// winning alliance win).
#pragma once

#include <map>
#include <string>

#include "tools/simulate_game.h"
#include "tools/simulate_json.h"

// The summary's counts over the games reported so far.
struct Summary {
  // One personality's slots in the games.
  struct Slots {
    long games = 0;
    long wins = 0;
    long long rounds = 0;
  };
  std::map<std::string, long> wins;  // by personality (or aliens, robots)
  std::map<std::string, Slots> personalities;
  unsigned long long games = 0;
  long unfinished = 0;
  long long totalRounds = 0;

  void add(const GameRecord& r, const uint8_t (&names)[kConfigurableSlots]);
  // The summary's lines as the text report ends with them.
  std::string text() const;
  // The summary's line of the JSON report (of shard `run.shard` of `run.shards`).
  Json json(const Run& run) const;
};
