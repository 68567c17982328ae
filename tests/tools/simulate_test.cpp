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

namespace {

std::string fileText(const std::string& path) {
  const Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
  writeFileBytes(path, Bytes(text.begin(), text.end()));
}

// The lines "round N  state hash H" of a report, in order.
std::string hashLines(const std::string& output) {
  std::string lines;
  for (size_t at = 0; at < output.size();) {
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    if (line.rfind("round ", 0) == 0 && line.find("state hash") != std::string::npos)
      lines += line + "\n";
    at = end == std::string::npos ? output.size() : end + 1;
  }
  return lines;
}

// --record leaves the report as it was and --replay reaches every round's hash again, with
// every option and with the alliances the computers make and answer.
TEST(SimulateRecordTest, AReplayReachesTheRecordedHashAfterEveryRound) {
  TempFolder folder;
  const std::string path = folder.path("games.commands");
  for (const char* options :
       {"--seed 11 --games 2 --rounds 60", "--seed 4 --games 2 --rounds 60 --fog",
        "--seed 9 --games 1 --rounds 80 --neutral-ships --aliens --revolts --wrecks --fog --flat "
        "--simple",
        "--seed 100 --games 1 --rounds 80 --players 1010011010,Blade,Roderick,Azrael --fog"}) {
    SCOPED_TRACE(options);
    const std::string args = std::string(options) + " --hashes";
    const Outcome plain = simulate(args);
    const Outcome recorded = simulate(args + " --record " + path);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    EXPECT_EQ(recorded.output, plain.output);
    const Outcome replayed = simulate("--replay " + path);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.output, hashLines(plain.output));
    EXPECT_GT(replayed.output.size(), 1000u);
  }
  EXPECT_NE(fileText(path).find(" O "), std::string::npos) << "an alliance was proposed";
}

// An edited order or hash stops the replay at its round with exit code 1; a damaged or
// hostile record is refused with a message before anything is played (exit code 2).
TEST(SimulateRecordTest, AnEditedRecordStopsAtItsRoundAndADamagedOneIsRefused) {
  TempFolder folder;
  const std::string path = folder.path("game.commands");
  ASSERT_EQ(simulate("--seed 2 --games 1 --rounds 40 --record " + path).exitCode, 0);
  const std::string text = fileText(path);
  const std::string edited = folder.path("edited.commands");

  // The hash after round 20 changed: rounds 2 to 19 are printed, then the difference.
  std::string hash = text;
  const size_t h = hash.find("\nh 20 ");
  ASSERT_NE(h, std::string::npos);
  hash.replace(h + 6, 16, "0123456789abcdef");
  writeText(edited, hash);
  Outcome o = simulate("--replay " + edited);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.output.find("differs from the record in round 20"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("round   21"), std::string::npos);

  // One fighter fewer in a launch of round 10: the hash after that round differs.
  std::string order = text;
  const size_t c = order.find("\nc 10 ");
  const size_t l = order.find(" L ", c);
  ASSERT_NE(l, std::string::npos);
  const size_t lineEnd = order.find('\n', l);
  const size_t lastSpace = order.rfind(' ', lineEnd - 1);
  const size_t count = order.rfind(' ', lastSpace - 1);
  const int fighters = std::atoi(order.c_str() + count + 1);
  ASSERT_GT(fighters, 0);
  order.replace(count + 1, lastSpace - count - 1, std::to_string(fighters - 1));
  writeText(edited, order);
  o = simulate("--replay " + edited);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.output.find("differs from the record in round 11"), std::string::npos) << o.output;

  const struct {
    const char* what;
    std::string text;
  } damaged[] = {
      {"another version", "vorquendalithsar commands 2\n" + text.substr(text.find('\n') + 1)},
      {"no end", text.substr(0, text.rfind("end\n"))},
      {"a long line", text + std::string(300, 'c') + "\n"},
      {"an unknown order", text.substr(0, text.find("\nc ")) + "\nc 1 0 0 Q 1\nend\n"},
      {"a slot out of range", "vorquendalithsar commands 1\ngame 2 2 2 2 2 0 40\nc 1 6 0 E\nend\n"},
      {"a human player", "vorquendalithsar commands 1\ngame 2 1 2 2 2 0 40\nend\n"},
      {"too many draws",
       "vorquendalithsar commands 1\ngame 2 2 2 2 2 0 40\nc 1 0 100000001 E\nend\n"},
      {"empty", ""},
  };
  for (const auto& d : damaged) {
    writeText(edited, d.text);
    o = simulate("--replay " + edited);
    EXPECT_EQ(o.exitCode, 2) << d.what << ": " << o.output;
    EXPECT_NE(o.output.find("is damaged at line"), std::string::npos) << d.what << ": " << o.output;
    EXPECT_EQ(o.output.find("state hash"), std::string::npos) << d.what;
  }
  EXPECT_EQ(simulate("--replay " + folder.path("missing")).exitCode, 2);
}

// The hash after round `round` in a --hashes run's output ("" when there is none).
std::string roundHash(const std::string& output, int round) {
  char line[32];
  std::snprintf(line, sizeof line, "round %4d  state hash ", round);
  const size_t at = output.find(line);
  return at == std::string::npos ? "" : output.substr(at + std::strlen(line), 16);
}

// --round-limit N, apart from --rounds: the round step after round N ends the game without a
// winner, the rounds before it are those of the game without a limit, and a number outside
// 1..9999999 or a record of the game is refused.
TEST(SimulateTest, TheRoundLimitEndsEachGameAfterItsLastRound) {
  const Outcome limited =
      simulate("--seed 3 --round-limit 5 --rounds 300 --quiet --hashes --jobs 1");
  ASSERT_EQ(limited.exitCode, 0) << limited.output;
  EXPECT_NE(limited.output.find("no winner after 6 rounds"), std::string::npos) << limited.output;
  EXPECT_EQ(roundHash(limited.output, 7), "") << "no round after the limit";
  const Outcome free = simulate("--seed 3 --rounds 7 --quiet --hashes --jobs 1");
  ASSERT_EQ(free.exitCode, 0) << free.output;
  for (int round = 2; round <= 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(roundHash(limited.output, round), roundHash(free.output, round));
    EXPECT_NE(roundHash(free.output, round), "");
  }
  EXPECT_NE(roundHash(limited.output, 6), roundHash(free.output, 6)) << "the end is in the state";
  EXPECT_NE(roundHash(free.output, 7), "") << "without the limit the game goes on";

  for (const char* args : {"--round-limit 0", "--round-limit 10000000", "--round-limit x"}) {
    const Outcome o = simulate(std::string(args) + " --rounds 1 --quiet");
    EXPECT_EQ(o.exitCode, 2) << args;
    EXPECT_NE(o.output.find("--round-limit"), std::string::npos) << args << ": " << o.output;
  }
  EXPECT_EQ(simulate("--round-limit 9999999 --rounds 2 --quiet").exitCode, 0);
  TempFolder folder;
  const Outcome recorded =
      simulate("--round-limit 3 --rounds 2 --quiet --record " + folder.path("game.rec"));
  EXPECT_EQ(recorded.exitCode, 2) << recorded.output;
}

}  // namespace
