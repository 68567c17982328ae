// The record of simulate's games and their replay. A record is a small versioned text file:
//   vorquendalithsar commands 1
//   game SEED P0 P1 P2 P3 FLAGS ROUNDS      the set-up: seed, personalities, option flags, limit
//   c ROUND SLOT DRAWS KIND ...             each order in turn (rules/command_log.h)
//   h ROUND HASH                            the state hash after each round
//   end
// A replay sets each game up from its line and applies the orders, advancing the generator by
// the draws recorded with each, without running any computer player.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rules/command_log.h"
#include "tools/simulate_options.h"

// Records the games of a run played in this process: startGame() before each, roundEnded()
// after each of its rounds, endGame() after it; write() replaces the file only once whole.
class GameRecorder {
 public:
  explicit GameRecorder(const Run& run) : run_(run) {}
  void startGame(unsigned long long g);
  void roundEnded();
  void endGame();
  bool write(const char* path) const;

 private:
  const Run& run_;
  std::string text_;
  std::vector<LoggedCommand> log_;
  std::vector<std::pair<int32_t, uint64_t>> hashes_;  // round, state hash
};
// Replays the record at `path`, printing "round N  state hash H" after every round as
// --hashes does. A hash that differs from the record says at which round and returns 1; a
// damaged record is refused with a message naming its line (exit 2).
int replayRecord(const char* path);
