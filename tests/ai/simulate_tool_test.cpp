// The simulate tool as a user runs it: its reports compared with the same games played here
// through the headless runner.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "support/game_fixture.h"

namespace {

class SimulateTool : public GameTest {
 protected:
  // The tool's standard output for `arguments`, and its exit code.
  static std::string run(const std::string& arguments, int* exitCode) {
    const std::string command =
        "'" + std::string(VQ_BINARY_DIR) + "/tools/simulate' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
  static std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static HeadlessSettings twoPlayers(int32_t rounds) {
    HeadlessSettings s;
    const uint8_t lineup[kConfigurableSlots] = {kBlade, kRoderick, kNoPlayer, kNoPlayer};
    for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineup[p];
    s.roundLimit = rounds;
    return s;
  }
};

// Six games of Blade against Roderick with seeds 1 to 6 and a limit of 120 rounds: some are
// won by either side, some reach the limit. Each game's line, the count of games without a
// winner and the wins per personality agree with the same games played here, also when the
// games are shared out to several processes.
TEST_F(SimulateTool, TheSummaryCountsWinnersAndUnfinishedGames) {
  constexpr int kGames = 6, kRounds = 120;
  int exitCode = -1;
  const std::string arguments = "--players Blade,Roderick --seed 1 --games 6 --rounds 120 --quiet";
  const std::string report = run(arguments, &exitCode);
  EXPECT_EQ(exitCode, 0);
  // Played in several processes, the games make the same report.
  int jobsExitCode = -1;
  EXPECT_EQ(run(arguments + " --jobs 3", &jobsExitCode), report);
  EXPECT_EQ(jobsExitCode, 0);
  const std::vector<std::string> lines = linesOf(report);
  ASSERT_GE(lines.size(), static_cast<size_t>(kGames + 1));

  std::map<std::string, long> wins;
  int unfinished = 0;
  long rounds = 0;
  for (int g = 0; g < kGames; ++g) {
    std::srand(static_cast<unsigned>(1 + g));
    const HeadlessResult r = playHeadlessGame(twoPlayers(kRounds));
    ASSERT_FALSE(r.violation.found);
    rounds += r.rounds;
    char expected[160];
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.hash));
    if (r.won) {
      ASSERT_LT(r.winners[1], 0) << "two players make no alliance's victory";
      const char* name = personalityName(twoPlayers(kRounds).personalities[r.winners[0]]);
      ++wins[name];
      std::snprintf(expected, sizeof expected,
                    "game %d (seed %d): won by slot %d (%s) after %d rounds, state hash %s", g + 1,
                    g + 1, r.winners[0], name, r.rounds, hash);
    } else {
      ++unfinished;
      std::snprintf(expected, sizeof expected,
                    "game %d (seed %d): no winner after %d rounds, state hash %s", g + 1, g + 1,
                    r.rounds, hash);
    }
    EXPECT_EQ(lines[g], expected);
  }
  // The chosen games hold both outcomes and wins of both sides.
  ASSERT_GT(unfinished, 0);
  ASSERT_LT(unfinished, kGames);
  ASSERT_EQ(wins.size(), 2u);

  char summary[120];
  std::snprintf(summary, sizeof summary,
                "summary: %d games, average %.1f rounds, %d without a winner", kGames,
                static_cast<double>(rounds) / kGames, unfinished);
  EXPECT_EQ(lines[kGames], summary);
  std::vector<std::string> winLines;
  for (const auto& [name, count] : wins)
    winLines.push_back("  " + name + ": " + std::to_string(count) + " wins");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + kGames + 1, lines.end()), winLines);
}

// A short game of three: the standing printed after every round is what each slot holds.
TEST_F(SimulateTool, TheStandingOfEachRoundCountsWhatEverySlotHolds) {
  int exitCode = -1;
  const std::vector<std::string> lines =
      linesOf(run("--players Azrael,none,Blade,Doraperem --seed 9 --rounds 4", &exitCode));
  EXPECT_EQ(exitCode, 0);

  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kAzrael, kNoPlayer, kBlade, kDoraperem};
  for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineup[p];
  s.roundLimit = 4;
  std::vector<std::string> expected;
  std::srand(9);
  playHeadlessGame(s, [&] {
    std::string line;
    char part[96];
    std::snprintf(part, sizeof part, "round %4d", roundNumber);
    line = part;
    for (int p = 0; p < kPlayerSlots; ++p) {
      if (PlayerType[p] == kNoPlayer) continue;
      const Standing st = standingOf(p);
      // Counted here from the true state: planets, whole production points, ships at home
      // and in flight.
      int planets = 0, production = 0;
      long long fighters = 0, destroyers = 0;
      for (int sector = 0; sector < kSectorCount; ++sector) {
        const SectorView& v = Galaxy[sector][0];
        if (v.hasPlanet && v.owner == p) {
          ++planets;
          production += static_cast<int>(v.production);
        }
        fighters += v.fleets[p + 1].fighters;
        destroyers += v.fleets[p + 1].destroyers;
        for (const FleetSlot& f : TransitTable[sector])
          if (f.owner == p) {
            fighters += f.fighters;
            destroyers += f.destroyers;
          }
      }
      EXPECT_EQ(st.planets, planets) << p;
      EXPECT_EQ(st.production, production) << p;
      EXPECT_EQ(st.fighters, fighters) << p;
      EXPECT_EQ(st.destroyers, destroyers) << p;
      std::snprintf(part, sizeof part, "  | %d: %2d planets %4d prod %6lld/%lld ships", p,
                    st.planets, st.production, static_cast<long long>(st.fighters),
                    static_cast<long long>(st.destroyers));
      line += part;
    }
    expected.push_back(line);
  });
  ASSERT_EQ(expected.size(), 3u) << "rounds 2, 3 and 4";
  ASSERT_GE(lines.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // The empty slot has no column; after the game of four rounds its line follows.
  EXPECT_EQ(lines[0].find("| 1:"), std::string::npos);
  EXPECT_EQ(lines[expected.size()].rfind("game 1 (seed 9): no winner after 4 rounds", 0), 0u);
}

}  // namespace
