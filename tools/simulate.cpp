// Plays computer-only games without a window and reports how they went: a standing per
// round (with --hashes also the hash of the whole state after every round, to compare two
// builds round by round), the winner, the rounds played and a hash of the final state; with
// several games a summary of wins per personality. Stops at the first broken invariant. With --jobs
// the games are played by several processes; the report is the same, in the same order.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "state/game_state.h"

namespace {

// Seeds of --seed: every one gives its own game. The C library treats a seed of 0 as 1, so 0
// plays the one generator seed no other number of the range uses.
constexpr unsigned long long kMaxSeed = 4294967294ull;
constexpr unsigned kSeedOfZero = 4294967295u;
constexpr unsigned long long kMaxGames = 100000000ull;
constexpr unsigned long long kMaxRounds = 2147483647ull;
constexpr unsigned long long kMaxJobs = 1024;

unsigned generatorSeed(unsigned long long seed) {
  return seed == 0 ? kSeedOfZero : static_cast<unsigned>(seed);
}

void printHelp() {
  std::printf(
      "Usage: simulate [options]\n"
      "Plays games between computer players and checks the game state after every round.\n"
      "\n"
      "  --players A,B,C,D  personalities of slots 0 to 3: Blade, Doraperem, 1010011010,\n"
      "                     Azrael, Roderick, none (or the types 0, 2..6);\n"
      "                     default Blade,Doraperem,Azrael,Roderick\n"
      "  --seed N           random seed of the first game, 0..4294967294 (default 1)\n"
      "  --games N          games to play, with seeds N, N+1, ... (default 1)\n"
      "  --rounds N         round limit of each game, 1..2147483647 (default 300)\n"
      "  --jobs N           processes that play the games, 1..1024 (default: one per core);\n"
      "                     the report is the same for any number\n"
      "  --fog              \"Unknown Teritory\"\n"
      "  --flat             \"Plain 2D Map\"\n"
      "  --simple           \"Simple Rules\"\n"
      "  --neutral-ships    \"Neutral Produce Ships\"\n"
      "  --aliens           \"Alien Attacks\"\n"
      "  --revolts          \"Planets can revolt\"\n"
      "  --wrecks           \"Examine Wrecks\"\n"
      "  --quiet            no standing per round\n"
      "  --hashes           the state hash after every round\n"
      "  --help             this text\n"
      "\n"
      "Exit code 0 when every game kept the invariants, 1 on a violation, 2 on bad usage.\n");
}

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
  return rest.empty();
}

// A whole decimal number within lowest..highest: digits only, nothing before or after them.
bool parseNumber(const char* text, unsigned long long lowest, unsigned long long highest,
                 unsigned long long& value) {
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' && value >= lowest && value <= highest;
}

const char* sideName(int slot, const uint8_t (&personalities)[kConfigurableSlots]) {
  if (slot == kAlienSlot) return "aliens";
  if (slot == kRobotSlot) return "robots";
  return personalityName(personalities[slot]);
}

// Appends printf-formatted text to `out`.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) out.append(line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
}

void appendStanding(std::string& out) {
  appendf(out, "round %4d", roundNumber);
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (PlayerType[p] == kNoPlayer) continue;
    const Standing s = standingOf(p);
    appendf(out, "  | %d: %2d planets %4d prod %6lld/%lld ships", p, s.planets, s.production,
            static_cast<long long>(s.fighters), static_cast<long long>(s.destroyers));
  }
  appendf(out, "\n");
}

// What one game adds to the report and to the summary.
struct GameRecord {
  int32_t rounds = 0;
  uint8_t violation = 0;
  uint8_t won = 0;
  int8_t winners[2] = {-1, -1};
  std::string text;  // the game's lines of the report
};

struct Run {
  HeadlessSettings settings;
  unsigned long long firstSeed = 1;
  unsigned long long games = 1;
  bool quiet = false;
  bool hashes = false;  // a line with the state hash after every round
};

// Plays game `g` (0-based) of the run.
GameRecord playGame(const Run& run, unsigned long long g) {
  GameRecord record;
  const unsigned long long seed = run.firstSeed + g;
  std::srand(generatorSeed(seed));
  std::function<void()> afterRound;
  if (!run.quiet || run.hashes)
    afterRound = [&] {
      if (!run.quiet) appendStanding(record.text);
      if (run.hashes)
        appendf(record.text, "round %4d  state hash %016llx\n", roundNumber,
                static_cast<unsigned long long>(hashGameState()));
    };
  const HeadlessResult r = playHeadlessGame(run.settings, afterRound);
  record.rounds = r.rounds;
  if (r.violation.found) {
    char where[24] = "no sector";
    if (r.violation.sector >= 0)
      std::snprintf(where, sizeof where, "sector %03d", r.violation.sector);
    appendf(record.text, "game %llu (seed %llu): VIOLATION in round %d, %s: %s\n", g + 1, seed,
            r.violation.round, where, r.violation.rule);
    record.violation = 1;
    return record;
  }
  appendf(record.text, "game %llu (seed %llu): ", g + 1, seed);
  const auto& names = run.settings.personalities;
  if (r.won && r.winners[1] >= 0) {
    appendf(record.text, "won by the alliance of slot %d (%s) and slot %d (%s)", r.winners[0],
            sideName(r.winners[0], names), r.winners[1], sideName(r.winners[1], names));
  } else if (r.won) {
    appendf(record.text, "won by slot %d (%s)", r.winners[0], sideName(r.winners[0], names));
  } else {
    appendf(record.text, "no winner");
  }
  record.won = r.won ? 1 : 0;
  record.winners[0] = static_cast<int8_t>(r.winners[0]);
  record.winners[1] = static_cast<int8_t>(r.winners[1]);
  appendf(record.text, " after %d rounds, state hash %016llx\n", r.rounds,
          static_cast<unsigned long long>(r.hash));
  return record;
}

// The summary's counts over the games reported so far.
struct Summary {
  std::map<std::string, long> wins;  // by personality (or aliens, robots)
  long unfinished = 0;
  long long totalRounds = 0;

  void add(const GameRecord& r, const uint8_t (&names)[kConfigurableSlots]) {
    totalRounds += r.rounds;
    if (!r.won) ++unfinished;
    for (int w : r.winners)
      if (r.won && w >= 0) ++wins[sideName(w, names)];
  }
};

// Moves all of `size` bytes through `transfer` (read or write of a pipe); false when the
// pipe is gone or closed before the end.
template <typename Bytes, typename Transfer>
bool transferAll(int fd, Bytes* bytes, size_t size, Transfer transfer) {
  while (size > 0) {
    const ssize_t n = transfer(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAll(int fd, const void* data, size_t size) {
  return transferAll(fd, static_cast<const uint8_t*>(data), size, ::write);
}

bool readAll(int fd, void* data, size_t size) {
  return transferAll(fd, static_cast<uint8_t*>(data), size, ::read);
}

// A record on the pipe: the game's number, its fixed fields, the length of the text, the text.
struct RecordHeader {
  uint64_t game;
  int32_t rounds;
  uint8_t violation, won;
  int8_t winners[2];
  uint64_t textSize;
};

bool sendRecord(int fd, unsigned long long game, const GameRecord& r) {
  const RecordHeader h{game,         r.rounds, r.violation, r.won, {r.winners[0], r.winners[1]},
                       r.text.size()};
  return writeAll(fd, &h, sizeof h) && writeAll(fd, r.text.data(), r.text.size());
}

bool receiveRecord(int fd, unsigned long long& game, GameRecord& r) {
  RecordHeader h;
  if (!readAll(fd, &h, sizeof h) || h.textSize > (uint64_t{1} << 32)) return false;
  game = h.game;
  r.rounds = h.rounds;
  r.violation = h.violation;
  r.won = h.won;
  r.winners[0] = h.winners[0];
  r.winners[1] = h.winners[1];
  r.text.resize(h.textSize);
  return readAll(fd, r.text.data(), r.text.size());
}

// Prints one game's lines and counts it; false when it broke an invariant (the run stops).
bool report(const GameRecord& r, const Run& run, Summary& summary) {
  std::fwrite(r.text.data(), 1, r.text.size(), stdout);
  if (r.violation) return false;
  summary.add(r, run.settings.personalities);
  return true;
}

using GameCounter = std::atomic<unsigned long long>;
static_assert(GameCounter::is_always_lock_free, "the workers share the counter between processes");

// A worker: takes the next game nobody has taken, plays it and sends its record, until the
// games run out or one breaks an invariant.
[[noreturn]] void work(const Run& run, GameCounter& next, int fd) {
  for (;;) {
    const unsigned long long g = next.fetch_add(1);
    if (g >= run.games) break;
    const GameRecord r = playGame(run, g);
    if (!sendRecord(fd, g, r) || r.violation) break;
  }
  ::close(fd);
  std::_Exit(0);
}

// Plays the games in `jobs` worker processes. Each worker takes the next game from a counter
// they share, so that a worker whose games end early takes more of them; the records come back
// through one pipe per worker in any order and are printed in game order. Returns the exit
// code.
int playInWorkers(const Run& run, unsigned long long jobs, Summary& summary) {
  std::fflush(stdout);
  void* shared = ::mmap(nullptr, sizeof(GameCounter), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("simulate: mmap");
    return 1;
  }
  GameCounter* next = new (shared) GameCounter(0);
  std::vector<pid_t> workers;
  std::vector<pollfd> pipes;
  int code = 0;
  for (unsigned long long w = 0; w < jobs && code == 0; ++w) {
    int ends[2];
    if (::pipe(ends) != 0) {
      std::perror("simulate: pipe");
      code = 1;
      break;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("simulate: fork");
      ::close(ends[0]);
      ::close(ends[1]);
      code = 1;
      break;
    }
    if (pid == 0) {
      ::close(ends[0]);
      for (const pollfd& p : pipes) ::close(p.fd);
      work(run, *next, ends[1]);
    }
    ::close(ends[1]);
    workers.push_back(pid);
    pipes.push_back(pollfd{ends[0], POLLIN, 0});
  }
  // Records that came before those of earlier games wait here for their turn.
  std::map<unsigned long long, GameRecord> waiting;
  unsigned long long printed = 0;
  while (code == 0 && printed < run.games) {
    const auto due = waiting.find(printed);
    if (due != waiting.end()) {
      if (!report(due->second, run, summary)) code = 1;
      waiting.erase(due);
      ++printed;
      continue;
    }
    if (pipes.empty()) {
      // Every worker has ended, and the game due was never sent.
      std::fflush(stdout);
      std::fprintf(stderr, "simulate: the process playing game %llu stopped without its result\n",
                   printed + 1);
      code = 1;
      break;
    }
    if (::poll(pipes.data(), pipes.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("simulate: poll");
      code = 1;
      break;
    }
    for (size_t i = pipes.size(); i-- > 0;) {
      if (pipes[i].revents == 0) continue;
      unsigned long long game = 0;
      GameRecord r;
      if (receiveRecord(pipes[i].fd, game, r) && game < run.games) {
        waiting[game] = std::move(r);
      } else {  // the worker has ended (or sent something that is no record)
        ::close(pipes[i].fd);
        pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  for (const pollfd& p : pipes) ::close(p.fd);
  for (pid_t worker : workers) {
    if (code != 0) ::kill(worker, SIGTERM);  // games after the stop are not wanted
    int status = 0;
    ::waitpid(worker, &status, 0);
  }
  ::munmap(shared, sizeof(GameCounter));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  const uint8_t defaults[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(run.settings.personalities, defaults, sizeof defaults);
  unsigned long long rounds = 300;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  unsigned long long jobs = cores > 0 ? static_cast<unsigned long long>(cores) : 1;

  // A number option: its value, or exit code 2 with a message.
  auto number = [&](const char* option, const char* text, unsigned long long lowest,
                    unsigned long long highest, unsigned long long& value) {
    if (parseNumber(text, lowest, highest, value)) return true;
    std::fprintf(stderr, "simulate: bad %s '%s': a whole number from %llu to %llu\n", option, text,
                 lowest, highest);
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0) {
      printHelp();
      return 0;
    } else if (std::strcmp(arg, "--players") == 0 && hasValue) {
      if (!parsePlayers(argv[++i], run.settings)) {
        std::fprintf(stderr, "simulate: bad --players list '%s'\n", argv[i]);
        return 2;
      }
    } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
      if (!number(arg, argv[++i], 0, kMaxSeed, run.firstSeed)) return 2;
    } else if (std::strcmp(arg, "--games") == 0 && hasValue) {
      if (!number(arg, argv[++i], 1, kMaxGames, run.games)) return 2;
    } else if (std::strcmp(arg, "--rounds") == 0 && hasValue) {
      if (!number(arg, argv[++i], 1, kMaxRounds, rounds)) return 2;
    } else if (std::strcmp(arg, "--jobs") == 0 && hasValue) {
      if (!number(arg, argv[++i], 1, kMaxJobs, jobs)) return 2;
    } else if (std::strcmp(arg, "--fog") == 0) {
      run.settings.options.unknownTeritory = 1;
    } else if (std::strcmp(arg, "--flat") == 0) {
      run.settings.options.plain2DMap = 1;
    } else if (std::strcmp(arg, "--simple") == 0) {
      run.settings.options.simpleRules = 1;
    } else if (std::strcmp(arg, "--neutral-ships") == 0) {
      run.settings.options.neutralProduceShips = 1;
    } else if (std::strcmp(arg, "--aliens") == 0) {
      run.settings.options.alienAttacks = 1;
    } else if (std::strcmp(arg, "--revolts") == 0) {
      run.settings.options.planetsCanRevolt = 1;
    } else if (std::strcmp(arg, "--wrecks") == 0) {
      run.settings.options.examineWrecks = 1;
    } else if (std::strcmp(arg, "--quiet") == 0) {
      run.quiet = true;
    } else if (std::strcmp(arg, "--hashes") == 0) {
      run.hashes = true;
    } else {
      std::fprintf(stderr, "simulate: unknown or incomplete option '%s' (see --help)\n", arg);
      return 2;
    }
  }
  if (run.games - 1 > kMaxSeed - run.firstSeed) {
    std::fprintf(stderr, "simulate: the seeds of %llu games from %llu go beyond %llu\n", run.games,
                 run.firstSeed, kMaxSeed);
    return 2;
  }
  run.settings.roundLimit = static_cast<int32_t>(rounds);
  if (jobs > run.games) jobs = run.games;

  Summary summary;
  int code = 0;
  if (jobs <= 1) {
    for (unsigned long long g = 0; g < run.games && code == 0; ++g)
      if (!report(playGame(run, g), run, summary)) code = 1;
  } else {
    code = playInWorkers(run, jobs, summary);
  }
  if (code != 0) return code;

  if (run.games > 1) {
    std::printf("summary: %llu games, average %.1f rounds, %ld without a winner\n", run.games,
                static_cast<double>(summary.totalRounds) / static_cast<double>(run.games),
                summary.unfinished);
    for (const auto& [name, count] : summary.wins)
      std::printf("  %s: %ld wins\n", name.c_str(), count);
  }
  return 0;
}
