// The simulate program: numbers are read whole and within range, every seed plays its own
// game (seed N as the generator seeded with N, seed 0 apart from seed 1), and several
// processes print exactly what one prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "rules/battle_record.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs simulate with `args` (fixed texts of these tests).
Outcome simulate(const std::string& args) {
  const std::string command = std::string(VQ_BINARY_DIR) + "/tools/simulate " + args + " 2>&1";
  Outcome o;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return o;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) o.output.append(chunk, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  return o;
}

TEST(SimulateTest, NumbersOutsideTheirRangeOrNotWholeAreRefused) {
  struct Case {
    const char* args;
    const char* option;
  };
  const Case cases[] = {
      {"--rounds 2147483648", "--rounds"},        // one above the round limit's range
      {"--rounds 0", "--rounds"},                 // one below
      {"--seed 99999999999999999999", "--seed"},  // beyond 64 bits
      {"--seed 4294967297", "--seed"},            // would wrap to seed 1
      {"--seed 4294967295", "--seed"},            // one above the seeds' range
      {"--seed -1", "--seed"},
      {"--seed +5", "--seed"},
      {"--seed ' 5'", "--seed"},
      {"--seed 5x", "--seed"},
      {"--seed ''", "--seed"},
      {"--games 0", "--games"},
      {"--jobs 0", "--jobs"},
      {"--jobs 1025", "--jobs"},
      {"--seed 4294967290 --games 6", "seeds of 6 games"},  // the last seed would be out of range
      {"--players 1,Blade", "--players list '1,Blade'"},    // type 1 is a human
      {"--players 7,Blade", "--players list '7,Blade'"},    // one above the last type
  };
  for (const Case& c : cases) {
    const Outcome o = simulate(std::string(c.args) + " --rounds 1 --quiet");
    EXPECT_EQ(o.exitCode, 2) << c.args;
    EXPECT_NE(o.output.find(c.option), std::string::npos) << c.args << ": " << o.output;
    EXPECT_EQ(o.output.find("state hash"), std::string::npos) << c.args << ": no game played";
  }
  // The steps onto the limits are taken.
  for (const char* args : {"--seed 4294967290 --games 5 --rounds 1 --quiet",
                           "--seed 4294967294 --rounds 1 --quiet --jobs 1024"}) {
    const Outcome o = simulate(args);
    EXPECT_EQ(o.exitCode, 0) << args << ": " << o.output;
    EXPECT_NE(o.output.find("state hash"), std::string::npos) << args;
  }
}

// The hash simulate reports for one game of the default line-up with `rounds` rounds.
std::string hashLine(unsigned long long seed, int rounds) {
  const Outcome o = simulate("--seed " + std::to_string(seed) + " --rounds " +
                             std::to_string(rounds) + " --quiet");
  EXPECT_EQ(o.exitCode, 0) << o.output;
  const size_t at = o.output.find("state hash ");
  return at == std::string::npos ? "" : o.output.substr(at + 11, 16);
}

class SimulateSeedTest : public GameTest {};

TEST_F(SimulateSeedTest, EverySeedPlaysItsOwnGame) {
  // Seed 1 is the generator seeded with 1, as a game seeded so would play it.
  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineup[p];
  s.roundLimit = 8;
  std::srand(1);
  const HeadlessResult one = playHeadlessGame(s);
  char expected[17];
  std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(one.hash));
  EXPECT_EQ(hashLine(1, 8), expected);
  // The C library seeds 0 and 1 alike; simulate's seed 0 is a game of its own.
  const std::string zero = hashLine(0, 8);
  EXPECT_EQ(zero.size(), 16u);
  EXPECT_NE(zero, expected);
  EXPECT_NE(zero, hashLine(2, 8));
  EXPECT_EQ(zero, hashLine(0, 8)) << "and the same one every time";
}

TEST(SimulateTest, SeveralProcessesPrintWhatOnePrints) {
  const std::string games = "--seed 40 --games 7 --rounds 25 --aliens";
  const Outcome one = simulate(games + " --jobs 1");
  ASSERT_EQ(one.exitCode, 0) << one.output;
  ASSERT_NE(one.output.find("round   25"), std::string::npos) << "the standings are printed";
  ASSERT_NE(one.output.find("summary: 7 games"), std::string::npos);
  for (const char* jobs : {"--jobs 3", "--jobs 7", "--jobs 16", ""}) {
    const Outcome several = simulate(games + " " + jobs);
    EXPECT_EQ(several.exitCode, 0) << jobs;
    EXPECT_EQ(several.output, one.output) << jobs;
  }
}

// --hashes adds the state hash after every round: one line per round played, in order, each
// round its own hash, the last one the final hash of the game's line; several processes print
// the same lines.
TEST(SimulateTest, HashesGiveTheStateAfterEveryRound) {
  const Outcome one = simulate("--seed 3 --games 2 --rounds 6 --quiet --hashes --jobs 1");
  ASSERT_EQ(one.exitCode, 0) << one.output;
  std::vector<std::string> hashes;
  int expectedRound = 2;  // round 1 is played by the game's set-up
  for (size_t at = one.output.find("round "); at != std::string::npos;
       at = one.output.find("round ", at + 1)) {
    int round = 0;
    char hash[17] = "";
    ASSERT_EQ(std::sscanf(one.output.c_str() + at, "round %d  state hash %16s", &round, hash), 2);
    EXPECT_EQ(round, expectedRound) << one.output;
    expectedRound = round == 6 ? 2 : round + 1;
    hashes.push_back(hash);
  }
  ASSERT_EQ(hashes.size(), 10u) << one.output;
  EXPECT_NE(hashes[0], hashes[1]) << "each round changes the state";
  EXPECT_NE(one.output.find("after 6 rounds, state hash " + hashes[4] + "\n"), std::string::npos);
  EXPECT_NE(one.output.find("after 6 rounds, state hash " + hashes[9] + "\n"), std::string::npos);
  EXPECT_EQ(simulate("--seed 3 --games 2 --rounds 6 --quiet --hashes --jobs 2").output, one.output);
}

// --battles writes every battle's record and changes nothing of the games; a file that cannot
// be written is a usage error.
TEST(SimulateTest, BattlesAreRecordedWithoutChangingTheGames) {
  TempFolder folder;
  const std::string path = folder.path("battles.txt");
  const std::string args = "--seed 5 --games 2 --rounds 30 --quiet --hashes --fog";
  const Outcome plain = simulate(args);
  const Outcome recorded = simulate(args + " --battles " + path);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  EXPECT_EQ(recorded.output, plain.output);
  const Bytes bytes = readFileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  size_t pos = 0;
  int battles = 0, roundsBack = 0, lastRound = 0;
  while (pos < text.size()) {
    BattleRecord r;
    std::string problem;
    ASSERT_TRUE(parseBattleRecord(text, pos, r, &problem)) << problem;
    if (r.round < lastRound) ++roundsBack;  // the second game starts again
    lastRound = r.round;
    ++battles;
  }
  EXPECT_GT(battles, 10);
  EXPECT_EQ(roundsBack, 1);
  EXPECT_EQ(simulate(args + " --battles " + folder.path("no/such/folder")).exitCode, 2);
}

// Whole games end after very different numbers of rounds, so the workers finish them out of
// order; the report still comes in game order and matches one process's.
TEST(SimulateTest, GamesThatEndOutOfOrderArePrintedInGameOrder) {
  const std::string games = "--seed 1 --games 10 --quiet";
  const Outcome one = simulate(games + " --jobs 1");
  ASSERT_EQ(one.exitCode, 0) << one.output;
  // The lengths differ: a later game can end before an earlier one.
  int shortest = 1 << 30, longest = 0;
  for (size_t at = one.output.find(" after "); at != std::string::npos;
       at = one.output.find(" after ", at + 1)) {
    const int rounds = std::atoi(one.output.c_str() + at + 7);
    shortest = rounds < shortest ? rounds : shortest;
    longest = rounds > longest ? rounds : longest;
  }
  ASSERT_GT(longest, 2 * shortest) << one.output;
  const Outcome four = simulate(games + " --jobs 4");
  EXPECT_EQ(four.exitCode, 0);
  EXPECT_EQ(four.output, one.output);
}

}  // namespace
