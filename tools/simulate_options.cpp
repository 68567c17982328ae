/*
 * Turns the command line of a simulate run into a Run and does the arithmetic of shards and seeds.
 * parseRunOptions goes through the arguments from left to right, a later option overriding an
 * earlier one, and hands values to the small parsers, which report success as a bool. Rules that
 * involve several options, and the limit on jobs, come after the loop, because the options may
 * stand in any order. A Run keeps pointers into argv for file names, so argv has to outlive it.
 */
#include "tools/simulate_options.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/value_ranges.h"

namespace {

// One above kMaxSeed and the largest 32-bit value, so no --seed reaches it; with a higher kMaxSeed
// two seeds would play the same game.
constexpr unsigned kSeedOfZero = 4294967295u;

void printHelp() {
  // This is a printf format, so a percent sign is written twice. Defaults and limits stand here as
  // plain text and have to be changed together with the constants and parseRunOptions.
  std::printf(
      "Usage: simulate [options]\n"
      "       simulate merge [--json] FILE...  sums up the --json lines of a run's shards\n"
      "       simulate compare A.json B.json   tells whether the win rates of two runs differ\n"
      "Plays games between computer players and checks the game state after every round.\n"
      "\n"
      "  --players A,B,C,D  personalities of slots 0 to 3: Blade, Doraperem, 1010011010,\n"
      "                     Azrael, Roderick, none (or the types 0, 2..6);\n"
      "                     default Blade,Doraperem,Azrael,Roderick\n"
      "  --seed N           random seed of the first game, 0..4294967294 (default 1)\n"
      "  --games N          games to play, with seeds N, N+1, ... (default 1)\n"
      "  --rounds N         stops each run when the round number reaches N, 1..2147483647\n"
      "                     (default 300); the game itself goes on\n"
      "  --round-limit N    the game's own round limit: the round step after round N ends\n"
      "                     the game as a victory does, 1..9999999 (default none)\n"
      "  --jobs N           processes that play the games, 1..1024 (default: one per core);\n"
      "                     the report is the same for any number\n"
      "  --shard K/N        only the games of shard K of N: games K, K+N, K+2N, ... of the\n"
      "                     run, each printed as the whole run prints it\n"
      "  --fog              \"Unknown Teritory\"\n"
      "  --flat             \"Plain 2D Map\"\n"
      "  --simple           \"Simple Rules\"\n"
      "  --neutral-ships    \"Neutral Produce Ships\"\n"
      "  --aliens           \"Alien Attacks\"\n"
      "  --revolts          \"Planets can revolt\"\n"
      "  --wrecks           \"Examine Wrecks\"\n"
      "  --quiet            no standing per round\n"
      "  --hashes           the state hash after every round\n"
      "  --json             one JSON object per line instead of the texts: one per game (with\n"
      "                     the final state of every slot), then the summary with the win rate\n"
      "                     of each personality and its 95 %% interval; no standings\n"
      "  --battles FILE     the record of every battle fought, in FILE (the games are then\n"
      "                     played in this one process)\n"
      "  --record FILE      the record of the games' set-ups, orders and round hashes, in FILE\n"
      "                     (played in this one process)\n"
      "  --replay FILE      replays a record, printing the state hash after every round; a\n"
      "                     round whose hash differs from the record ends it with exit code 1\n"
      "  --help             this text\n"
      "\n"
      "Exit code 0 when every game kept the invariants, 1 on a violation, 2 on bad usage.\n");
}

// Fills the slots from left to right; a short list leaves the rest empty, so Blade,Azrael plays
// slots 0 and 1 and sets 2 and 3 to none. An empty word is refused by parsePersonality. On failure
// the earlier slots are already overwritten.
bool parsePlayers(const char* list, HeadlessSettings& settings) {
  std::string rest = list;
  for (int p = 0; p < kConfigurableSlots; ++p) {
    const size_t comma = rest.find(',');
    const std::string word = rest.substr(0, comma);
    if (!parsePersonality(word, settings.personalities[p])) return false;
    if (comma == std::string::npos) {
      for (int q = p + 1; q < kConfigurableSlots; ++q) settings.personalities[q] = kNoPlayer;
      return true;
    }
    rest = rest.substr(comma + 1);
  }
  // Reached when a comma follows the fourth name: a fifth name is refused, a bare trailing comma
  // is not.
  return rest.empty();
}

// A number option: its value, or false after a message.
bool readNumber(const char* option, const char* text, unsigned long long lowest,
                unsigned long long highest, unsigned long long& value) {
  if (parseNumber(text, lowest, highest, value)) return true;
  std::fprintf(stderr, "simulate: bad %s '%s': a whole number from %llu to %llu\n", option, text,
               lowest, highest);
  return false;
}

// --shard K/N: shard K of N, 1 <= K <= N.
bool parseShard(const char* text, Run& run) {
  const char* slash = std::strchr(text, '/');
  if (!slash) return false;
  // parseNumber wants a string that ends after the number, so K is copied out; N runs to the end
  // of the text, and 1/2/3 fails there.
  const std::string k(text, slash);
  unsigned long long shard = 0, shards = 0;
  if (!parseNumber(k.c_str(), 1, kMaxGames, shard) ||
      !parseNumber(slash + 1, 1, kMaxGames, shards) || shard > shards)
    return false;
  run.shard = shard;
  run.shards = shards;
  return true;
}

}  // namespace

bool parsePersonality(const std::string& word, uint8_t& type) {
  static const struct {
    const char* name;
    uint8_t type;
  } kNames[] = {{"none", kNoPlayer},           {"Blade", kBlade},   {"Doraperem", kDoraperem},
                {"1010011010", kBinaryPlayer}, {"Azrael", kAzrael}, {"Roderick", kRoderick}};
  for (const auto& n : kNames)
    if (strcasecmp(word.c_str(), n.name) == 0) {
      type = n.type;
      return true;
    }
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '6' && word[0] != '1') {
    type = static_cast<uint8_t>(word[0] - '0');
    return true;
  }
  return false;
}

uint8_t* gameOptionFlag(const char* arg, GameOptions& o) {
  // Holds addresses inside `o` and so is built anew for each call; a static table would keep
  // pointing into the first caller's options.
  const struct {
    const char* name;
    uint8_t* flag;
  } kFlags[] = {{"--fog", &o.unknownTeritory}, {"--flat", &o.plain2DMap},
                {"--simple", &o.simpleRules},  {"--neutral-ships", &o.neutralProduceShips},
                {"--aliens", &o.alienAttacks}, {"--revolts", &o.planetsCanRevolt},
                {"--wrecks", &o.examineWrecks}};
  for (const auto& f : kFlags)
    if (std::strcmp(arg, f.name) == 0) return f.flag;
  return nullptr;
}

unsigned long long gamesOfShard(const Run& run) {
  // The remainder goes to the first shards, one game each: 10 games in 3 shards make 4, 3 and 3.
  // With more shards than games the last ones get 0.
  return run.games / run.shards + (run.shard <= run.games % run.shards ? 1 : 0);
}

unsigned long long gameOfShard(const Run& run, unsigned long long i) {
  // Shard 2 of 3 plays 1, 4, 7 and so on, which print as games 2, 5 and 8.
  return run.shard - 1 + i * run.shards;
}

unsigned generatorSeed(unsigned long long seed) {
  return seed == 0 ? kSeedOfZero : static_cast<unsigned>(seed);
}

bool parseNumber(const char* text, unsigned long long lowest, unsigned long long highest,
                 unsigned long long& value) {
  // strtoull would skip leading blanks and take a sign, turning -1 into a huge number, so the
  // first character must be a digit.
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would look
  // like one.
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' && value >= lowest && value <= highest;
}

int parseRunOptions(int argc, char** argv, Run& run) {
  const uint8_t defaults[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(run.settings.personalities, defaults, sizeof defaults);
  // Wide enough for parseNumber; narrowed to int32_t after the loop, once the limits have been
  // checked. A game limit of 0 stands for none.
  unsigned long long rounds = 300;
  unsigned long long gameRoundLimit = 0;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  run.jobs = cores > 0 ? static_cast<unsigned long long>(cores) : 1;

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Without a next argument, an option that needs one falls through to the last branch, whose
    // message says incomplete.
    const bool hasValue = i + 1 < argc;
    if (uint8_t* flag = gameOptionFlag(arg, run.settings.options)) {
      *flag = 1;
    } else if (std::strcmp(arg, "--help") == 0) {
      printHelp();
      return 0;
    } else if (std::strcmp(arg, "--players") == 0 && hasValue) {
      if (!parsePlayers(argv[++i], run.settings)) {
        std::fprintf(stderr, "simulate: bad --players list '%s'\n", argv[i]);
        return 2;
      }
    } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
      if (!readNumber(arg, argv[++i], 0, kMaxSeed, run.firstSeed)) return 2;
    } else if (std::strcmp(arg, "--games") == 0 && hasValue) {
      if (!readNumber(arg, argv[++i], 1, kMaxGames, run.games)) return 2;
    } else if (std::strcmp(arg, "--rounds") == 0 && hasValue) {
      if (!readNumber(arg, argv[++i], 1, kMaxRounds, rounds)) return 2;
    } else if (std::strcmp(arg, "--round-limit") == 0 && hasValue) {
      if (!readNumber(arg, argv[++i], 1, kMaxRound - 1, gameRoundLimit)) return 2;
    } else if (std::strcmp(arg, "--jobs") == 0 && hasValue) {
      if (!readNumber(arg, argv[++i], 1, kMaxJobs, run.jobs)) return 2;
    } else if (std::strcmp(arg, "--shard") == 0 && hasValue) {
      if (!parseShard(argv[++i], run)) {
        std::fprintf(stderr,
                     "simulate: bad --shard '%s': K/N, shard K of N, with 1 <= K <= N <= %llu\n",
                     argv[i], kMaxGames);
        return 2;
      }
    } else if (std::strcmp(arg, "--quiet") == 0) {
      run.quiet = true;
    } else if (std::strcmp(arg, "--hashes") == 0) {
      run.hashes = true;
    } else if (std::strcmp(arg, "--json") == 0) {
      run.json = true;
    } else if (std::strcmp(arg, "--battles") == 0 && hasValue) {
      run.battles = argv[++i];
    } else if (std::strcmp(arg, "--record") == 0 && hasValue) {
      run.record = argv[++i];
    } else if (std::strcmp(arg, "--replay") == 0 && hasValue) {
      run.replay = argv[++i];
    } else {
      std::fprintf(stderr, "simulate: unknown or incomplete option '%s' (see --help)\n", arg);
      return 2;
    }
  }
  // Tests the last seed without a sum: from 4294967290, 5 games end exactly at kMaxSeed and pass,
  // 6 are refused. `games` is at least 1, so the subtraction does not wrap. The whole run counts,
  // not just this shard.
  if (run.games - 1 > kMaxSeed - run.firstSeed) {
    std::fprintf(stderr, "simulate: the seeds of %llu games from %llu go beyond %llu\n", run.games,
                 run.firstSeed, kMaxSeed);
    return 2;
  }
  // GameRecorder's set-up line has no field for this limit, so a replay could not reproduce it.
  if (gameRoundLimit > 0 && (run.record || run.replay)) {
    std::fprintf(stderr, "simulate: a record does not keep --round-limit; leave one of them out\n");
    return 2;
  }
  run.settings.roundLimit = static_cast<int32_t>(rounds);
  run.settings.gameRoundLimit = static_cast<int32_t>(gameRoundLimit);
  // More processes than games would be idle; a shard without games brings this to 0.
  if (run.jobs > gamesOfShard(run)) run.jobs = gamesOfShard(run);
  if (run.battles) run.jobs = 1;  // one sink sees the battles of every game in order
  if (run.record) run.jobs = 1;   // one log sees the orders of every game in order
  return -1;
}
