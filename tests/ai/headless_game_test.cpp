// Computer-only games played to the end: the same seed gives the same game, and long games
// over many option sets keep every invariant.
#include "ai/headless_game.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/game_fixture.h"

namespace {

class HeadlessGameTest : public GameTest {};

HeadlessSettings settingsFor(std::initializer_list<uint8_t> players, int rounds) {
  HeadlessSettings s;
  int p = 0;
  for (uint8_t type : players) s.personalities[p++] = type;
  for (; p < kConfigurableSlots; ++p) s.personalities[p] = kNoPlayer;
  s.roundLimit = rounds;
  return s;
}

TEST_F(HeadlessGameTest, TheSameSeedPlaysTheSameGame) {
  HeadlessSettings s = settingsFor({kBlade, kDoraperem, kAzrael, kRoderick}, 120);
  s.options.unknownTeritory = 1;
  s.options.alienAttacks = 1;
  s.options.planetsCanRevolt = 1;
  std::srand(20261218);
  const HeadlessResult first = playHeadlessGame(s);
  std::srand(20261218);
  const HeadlessResult second = playHeadlessGame(s);
  ASSERT_FALSE(first.violation.found) << first.violation.rule;
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.rounds, second.rounds);
  EXPECT_EQ(first.winners[0], second.winners[0]);
  std::srand(20261219);
  const HeadlessResult other = playHeadlessGame(s);
  EXPECT_NE(first.hash, other.hash) << "another seed, another game";
}

TEST_F(HeadlessGameTest, SetUpNamesTheSlotsAndPlaysTheFirstRoundStep) {
  HeadlessSettings s = settingsFor({kRoderick, kNoPlayer, kBinaryPlayer}, 10);
  s.options.plain2DMap = 1;
  std::srand(7);
  setUpHeadlessGame(s);
  EXPECT_EQ(maxZ, 0);
  EXPECT_EQ(roundNumber, 1);
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_STREQ(PlayerNames[0], "Roderick-0");
  EXPECT_STREQ(PlayerNames[4], "1010011010-2");
  EXPECT_EQ(standingOf(0).planets, 1);
  EXPECT_EQ(standingOf(1).planets, 0);
  EXPECT_EQ(standingOf(2).planets, 1);
  EXPECT_FALSE(checkInvariants().found);
}

TEST_F(HeadlessGameTest, ARoundPlaysEverySlotAndOneRoundStep) {
  std::srand(3);
  setUpHeadlessGame(settingsFor({kBlade, kBlade}, 10));
  const InvariantViolation v = playHeadlessRound();
  EXPECT_FALSE(v.found) << v.rule;
  EXPECT_EQ(roundNumber, 2);
  EXPECT_EQ(currentPlayer, 0);
}

TEST_F(HeadlessGameTest, VictoryMessagesNameTheWinners) {
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  copyText(PlayerNames[2], "Blade-1");
  copyText(PlayerNames[6], "Azrael-3");
  int winners[2];
  copyText(EventQueue[0].text, "The Game was won by:\n Azrael-3");
  EXPECT_EQ(victoryWinners(winners), 1);
  EXPECT_EQ(winners[0], 3);
  copyText(EventQueue[0].text, "The Game was won by:\n The alliance of Blade-1 and Azrael-3");
  EXPECT_EQ(victoryWinners(winners), 2);
  EXPECT_EQ(winners[0], 1);
  EXPECT_EQ(winners[1], 3);
  copyText(EventQueue[0].text, "Player1 gets reinforcements on Dirt.");
  EXPECT_EQ(victoryWinners(winners), 0);
}

TEST_F(HeadlessGameTest, TheHashSeesEveryTableItCovers) {
  const uint64_t empty = hashGameState();
  Intel[999][5].infoAge = 1;
  const uint64_t intel = hashGameState();
  EXPECT_NE(intel, empty);
  TransitTable[0][0].turnsLeft = 1;
  const uint64_t transit = hashGameState();
  EXPECT_NE(transit, intel);
  Alliance[5].shareGiven = 1;
  EXPECT_NE(hashGameState(), transit);
  Galaxy[0][0].pad0[0] = 0x55;  // padding never counts
  Alliance[5].shareGiven = 0;
  Intel[999][5].infoAge = 0;
  TransitTable[0][0].turnsLeft = 0;
  EXPECT_EQ(hashGameState(), empty);
}

// Sanitizer builds run about five times slower: they play fewer and shorter games by default.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSoakGamesPerSet = 3, kSoakRounds = 120;
#else
constexpr int kSoakGamesPerSet = 5, kSoakRounds = 250;
#endif

int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// Long computer-only games over the option sets. VQ_SOAK_GAMES (games per option set) and
// VQ_SOAK_ROUNDS (round limit) scale it.
TEST_F(HeadlessGameTest, SoakGamesKeepEveryInvariant) {
  struct OptionSet {
    const char* name;
    GameOptions options;
  };
  // Fields: simple rules, 2-D map, neutral ships, unknown territory, wrecks, aliens, revolts.
  const OptionSet sets[] = {
      {"default", {0, 0, 0, 0, 0, 0, 0}},
      {"fog of war", {0, 0, 0, 1, 0, 0, 0}},
      {"2-D map", {0, 1, 0, 0, 0, 0, 0}},
      {"simple rules", {1, 0, 0, 0, 0, 0, 0}},
      {"aliens and revolts", {0, 0, 0, 0, 0, 1, 1}},
      {"neutral production", {0, 0, 1, 0, 0, 0, 0}},
      {"everything", {1, 1, 1, 1, 1, 1, 1}},
  };
  const uint8_t lineups[][kConfigurableSlots] = {
      {kBlade, kDoraperem, kAzrael, kRoderick},    {kAzrael, kRoderick, kBinaryPlayer, kBlade},
      {kRoderick, kAzrael, kDoraperem, kNoPlayer}, {kBinaryPlayer, kNoPlayer, kRoderick, kAzrael},
      {kAzrael, kAzrael, kRoderick, kRoderick},
  };
  const int gamesPerSet = fromEnvironment("VQ_SOAK_GAMES", kSoakGamesPerSet);
  const int roundLimit = fromEnvironment("VQ_SOAK_ROUNDS", kSoakRounds);
  int games = 0, won = 0;
  long rounds = 0;
  for (const OptionSet& set : sets)
    for (int g = 0; g < gamesPerSet; ++g) {
      HeadlessSettings s;
      for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineups[(g + games) % 5][p];
      s.options = set.options;
      s.roundLimit = roundLimit;
      const unsigned seed = 1000u + static_cast<unsigned>(games);
      std::srand(seed);
      const HeadlessResult r = playHeadlessGame(s);
      ++games;
      rounds += r.rounds;
      if (r.won) ++won;
      ASSERT_FALSE(r.violation.found)
          << set.name << ", seed " << seed << ": round " << r.violation.round << ", sector "
          << r.violation.sector << ": " << r.violation.rule;
    }
  std::printf("soak: %d games, %ld rounds, %d won\n", games, rounds, won);
}

}  // namespace
