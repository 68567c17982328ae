// The options of a simulate run: what to play and how to report it, read from the command line.
#pragma once

#include <functional>
#include <string>

#include "ai/headless_game.h"

// Seeds of --seed: every one gives its own game.
constexpr unsigned long long kMaxSeed = 4294967294ull;
constexpr unsigned long long kMaxGames = 100000000ull;
constexpr unsigned long long kMaxRounds = 2147483647ull;
constexpr unsigned long long kMaxJobs = 1024;

struct Run {
  HeadlessSettings settings;
  unsigned long long firstSeed = 1;
  unsigned long long games = 1;   // of the whole run, every shard included
  unsigned long long shard = 1;   // this process plays shard `shard` of `shards`: games
  unsigned long long shards = 1;  // shard-1, shard-1+shards, ... (0-based)
  unsigned long long jobs = 1;
  bool quiet = false;
  bool hashes = false;               // a line with the state hash after every round
  bool json = false;                 // one JSON object per line instead of the texts
  const char* battles = nullptr;     // the file that receives every battle's record
  const char* record = nullptr;      // the file that receives the record of the games' orders
  const char* replay = nullptr;      // a record to replay instead of playing
  std::function<void()> afterRound;  // called after each round, after the report's lines
};

// The games this process plays (of its shard).
unsigned long long gamesOfShard(const Run& run);
// The 0-based game number in the whole run of the `i`th game of this shard.
unsigned long long gameOfShard(const Run& run, unsigned long long i);

// The C library treats a seed of 0 as 1, so seed 0 plays the one generator seed no other number
// of the range uses.
unsigned generatorSeed(unsigned long long seed);

// A whole decimal number within lowest..highest: digits only, nothing before or after them.
bool parseNumber(const char* text, unsigned long long lowest, unsigned long long highest,
                 unsigned long long& value);

// A personality by name (any case: Blade, Doraperem, 1010011010, Azrael, Roderick, none) or by
// its type digit; false for anything else.
bool parsePersonality(const std::string& word, uint8_t& type);

// The option of the game that `arg` switches on (--fog, --flat, --simple, --neutral-ships,
// --aliens, --revolts, --wrecks), or nullptr.
uint8_t* gameOptionFlag(const char* arg, GameOptions& options);

// Reads the options of a run that plays games into `run`. Returns -1 to go on and play, or the
// exit code: 0 after --help, 2 after a message on stderr about bad usage.
int parseRunOptions(int argc, char** argv, Run& run);
