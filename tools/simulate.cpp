// Plays computer-only games without a window and reports how they went: a standing per
// round, the winner, the rounds played and a hash of the final state; with several games a
// summary of wins per personality. Stops at the first broken invariant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ai/headless_game.h"
#include "state/game_state.h"

namespace {

void printHelp() {
  std::printf(
      "Usage: simulate [options]\n"
      "Plays games between computer players and checks the game state after every round.\n"
      "\n"
      "  --players A,B,C,D  personalities of slots 0 to 3: Blade, Doraperem, 1010011010,\n"
      "                     Azrael, Roderick, none (or the types 0, 2..6);\n"
      "                     default Blade,Doraperem,Azrael,Roderick\n"
      "  --seed N           random seed of the first game (default 1)\n"
      "  --games N          games to play, with seeds N, N+1, ... (default 1)\n"
      "  --rounds N         round limit of each game (default 300)\n"
      "  --fog              \"Unknown Teritory\"\n"
      "  --flat             \"Plain 2D Map\"\n"
      "  --simple           \"Simple Rules\"\n"
      "  --neutral-ships    \"Neutral Produce Ships\"\n"
      "  --aliens           \"Alien Attacks\"\n"
      "  --revolts          \"Planets can revolt\"\n"
      "  --wrecks           \"Examine Wrecks\"\n"
      "  --quiet            no standing per round\n"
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

bool parseCount(const char* text, long lowest, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= lowest;
}

const char* sideName(int slot, const uint8_t (&personalities)[kConfigurableSlots]) {
  if (slot == kAlienSlot) return "aliens";
  if (slot == kRobotSlot) return "robots";
  return personalityName(personalities[slot]);
}

void printStanding() {
  std::printf("round %4d", roundNumber);
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (PlayerType[p] == kNoPlayer) continue;
    const Standing s = standingOf(p);
    std::printf("  | %d: %2d planets %4d prod %6lld/%lld ships", p, s.planets, s.production,
                static_cast<long long>(s.fighters), static_cast<long long>(s.destroyers));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessSettings settings;
  const uint8_t defaults[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(settings.personalities, defaults, sizeof defaults);
  long seed = 1, games = 1, rounds = 300;
  bool quiet = false;

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0) {
      printHelp();
      return 0;
    } else if (std::strcmp(arg, "--players") == 0 && hasValue) {
      if (!parsePlayers(argv[++i], settings)) {
        std::fprintf(stderr, "simulate: bad --players list '%s'\n", argv[i]);
        return 2;
      }
    } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
      if (!parseCount(argv[++i], 0, seed)) return std::fprintf(stderr, "simulate: bad seed\n"), 2;
    } else if (std::strcmp(arg, "--games") == 0 && hasValue) {
      if (!parseCount(argv[++i], 1, games)) return std::fprintf(stderr, "simulate: bad games\n"), 2;
    } else if (std::strcmp(arg, "--rounds") == 0 && hasValue) {
      if (!parseCount(argv[++i], 1, rounds))
        return std::fprintf(stderr, "simulate: bad rounds\n"), 2;
    } else if (std::strcmp(arg, "--fog") == 0) {
      settings.options.unknownTeritory = 1;
    } else if (std::strcmp(arg, "--flat") == 0) {
      settings.options.plain2DMap = 1;
    } else if (std::strcmp(arg, "--simple") == 0) {
      settings.options.simpleRules = 1;
    } else if (std::strcmp(arg, "--neutral-ships") == 0) {
      settings.options.neutralProduceShips = 1;
    } else if (std::strcmp(arg, "--aliens") == 0) {
      settings.options.alienAttacks = 1;
    } else if (std::strcmp(arg, "--revolts") == 0) {
      settings.options.planetsCanRevolt = 1;
    } else if (std::strcmp(arg, "--wrecks") == 0) {
      settings.options.examineWrecks = 1;
    } else if (std::strcmp(arg, "--quiet") == 0) {
      quiet = true;
    } else {
      std::fprintf(stderr, "simulate: unknown or incomplete option '%s' (see --help)\n", arg);
      return 2;
    }
  }
  settings.roundLimit = static_cast<int32_t>(rounds);

  std::map<std::string, long> wins;  // by personality (or aliens, robots)
  long unfinished = 0, totalRounds = 0;
  for (long g = 0; g < games; ++g) {
    const unsigned gameSeed = static_cast<unsigned>(seed + g);
    std::srand(gameSeed);
    const HeadlessResult r = playHeadlessGame(
        settings, quiet ? std::function<void()>{} : std::function<void()>(printStanding));
    totalRounds += r.rounds;
    if (r.violation.found) {
      char where[24] = "no sector";
      if (r.violation.sector >= 0)
        std::snprintf(where, sizeof where, "sector %03d", r.violation.sector);
      std::printf("game %ld (seed %u): VIOLATION in round %d, %s: %s\n", g + 1, gameSeed,
                  r.violation.round, where, r.violation.rule);
      return 1;
    }
    std::printf("game %ld (seed %u): ", g + 1, gameSeed);
    if (r.won && r.winners[1] >= 0) {
      std::printf("won by the alliance of slot %d (%s) and slot %d (%s)", r.winners[0],
                  sideName(r.winners[0], settings.personalities), r.winners[1],
                  sideName(r.winners[1], settings.personalities));
    } else if (r.won) {
      std::printf("won by slot %d (%s)", r.winners[0],
                  sideName(r.winners[0], settings.personalities));
    } else {
      std::printf("no winner");
      ++unfinished;
    }
    for (int w : r.winners)
      if (r.won && w >= 0) ++wins[sideName(w, settings.personalities)];
    std::printf(" after %d rounds, state hash %016llx\n", r.rounds,
                static_cast<unsigned long long>(r.hash));
  }

  if (games > 1) {
    std::printf("summary: %ld games, average %.1f rounds, %ld without a winner\n", games,
                static_cast<double>(totalRounds) / static_cast<double>(games), unfinished);
    for (const auto& [name, count] : wins) std::printf("  %s: %ld wins\n", name.c_str(), count);
  }
  return 0;
}
