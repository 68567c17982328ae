// Runs shared out and read back: --shard plays a part of the run's games as the whole run
// plays them, --json writes lines a program can read, `simulate merge` checks shards against
// each other and sums them up as one run, `simulate compare` tells whether two runs' win rates
// differ beyond chance, and the win rates carry their Wilson intervals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/simulate_stats.h"
#include "tools/simulate_summary.h"

namespace {

using nlohmann::json;

struct Outcome {
  int exitCode = -1;
  std::string out;    // stdout
  std::string error;  // stderr
};

const std::string& program() {
  static const std::string path = std::string(VQ_BINARY_DIR) + "/tools/simulate";
  return path;
}

// Runs the bash command line `line` with stdout and stderr kept apart.
Outcome shell(const std::string& line) {
  TempFolder folder;
  const std::string command =
      "bash -c '" + line + "' >" + folder.path("out") + " 2>" + folder.path("error");
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileText(folder.path("out")),
          readFileText(folder.path("error"))};
}

Outcome simulate(const std::string& args) {
  return shell(program() + " " + args);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report's lines of its games (standings and game lines), sorted.
std::vector<std::string> sortedGameLines(const std::string& report) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(report))
    if (line.rfind("round ", 0) == 0 || line.rfind("game ", 0) == 0) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(SimulateShardTest, BadShardsAreRefusedNamingTheValue) {
  for (const char* shard :
       {"0/3", "4/3", "1/0", "text", "1/", "/3", "2/3x", "-1/3", "1/3/3", "3"}) {
    const Outcome o =
        simulate(std::string("--games 3 --rounds 1 --quiet --shard \"") + shard + "\"");
    EXPECT_EQ(o.exitCode, 2) << shard;
    EXPECT_NE(o.error.find(std::string("--shard '") + shard + "'"), std::string::npos) << o.error;
    EXPECT_EQ(o.out, "") << shard << ": no game played";
  }
}

// Three shards of 12 games, each played with another number of jobs, make the game lines (and
// standings) of one run between them, each line once; their JSON merged is one run's JSON, and
// the merge's summary is one run's.
TEST(SimulateShardTest, ThreeShardsMakeOneRun) {
  for (const std::string run :
       {"--seed 40 --games 12 --rounds 120 --aliens --players Blade,Azrael,Roderick",
        "--seed 0 --games 12 --rounds 60 --fog --flat --revolts --hashes"}) {
    const Outcome one = simulate(run + " --jobs 2");
    ASSERT_EQ(one.exitCode, 0) << one.error;
    std::string shards;
    for (const char* shard : {"1/3 --jobs 1", "2/3 --jobs 3", "3/3"}) {
      const Outcome part = simulate(run + " --shard " + shard);
      ASSERT_EQ(part.exitCode, 0) << part.error;
      shards += part.out;
    }
    EXPECT_EQ(sortedGameLines(shards), sortedGameLines(one.out)) << run;
    const std::vector<std::string> lines = linesOf(one.out);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("game ", 0) == 0; }),
              12);

    TempFolder folder;
    const Outcome oneJson = simulate(run + " --json");
    ASSERT_EQ(oneJson.exitCode, 0) << oneJson.error;
    std::string files;
    for (const char* k : {"3", "1", "2"}) {
      const std::string file = folder.path(std::string("shard") + k + ".json");
      ASSERT_EQ(simulate(run + " --json --shard " + k + "/3 >" + file).exitCode, 0);
      files += " " + file;
    }
    const Outcome merged = simulate("merge --json" + files);
    EXPECT_EQ(merged.exitCode, 0) << merged.error;
    EXPECT_EQ(merged.out, oneJson.out) << run;
    const Outcome summary = simulate("merge" + files);
    EXPECT_EQ(summary.exitCode, 0) << summary.error;
    EXPECT_EQ(summary.out, one.out.substr(one.out.find("summary: "))) << run;
  }
}

// More shards than games: the empty ones play nothing, and their JSON still says which run
// they belong to.
TEST(SimulateShardTest, AShardWithoutGamesIsEmpty) {
  const Outcome text = simulate("--games 2 --rounds 5 --quiet --shard 3/3");
  EXPECT_EQ(text.exitCode, 0) << text.error;
  EXPECT_EQ(text.out, "");
  const Outcome lines = simulate("--games 2 --rounds 5 --json --shard 3/3");
  ASSERT_EQ(lines.exitCode, 0) << lines.error;
  const json summary = json::parse(lines.out);
  EXPECT_EQ(summary["type"], "summary");
  EXPECT_EQ(summary["games"], 0);
  EXPECT_EQ(summary["shard"], json({{"k", 3}, {"n", 3}}));
  EXPECT_EQ(summary["run"]["games"], 2);
}

// The lines of a --json report, parsed; a line that does not parse fails the test.
std::vector<json> jsonLines(const std::string& report) {
  std::vector<json> lines;
  for (const std::string& line : linesOf(report)) {
    const json parsed = json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << line;
    EXPECT_TRUE(parsed.is_object()) << line;
    lines.push_back(parsed);
  }
  return lines;
}

// Every --json line is one object; each game's says what the text report says of the game: the
// winner, the rounds, the hash, the hash after every round and the last standing of each slot;
// the summary counts the wins of the text summary and gives each rate its interval.
TEST(SimulateJsonTest, TheLinesSayWhatTheTextSays) {
  const std::string run = "--players Blade,Roderick,Azrael --seed 3 --games 5 --rounds 90 --hashes";
  const Outcome text = simulate(run + " --jobs 1");
  const Outcome lines = simulate(run + " --json --jobs 2");
  ASSERT_EQ(text.exitCode, 0) << text.error;
  ASSERT_EQ(lines.exitCode, 0) << lines.error;
  const std::vector<json> objects = jsonLines(lines.out);
  ASSERT_EQ(objects.size(), 6u);

  const std::vector<std::string> report = linesOf(text.out);
  size_t at = 0;  // the next line of the text report
  int winners = 0;
  for (int g = 0; g < 5; ++g) {
    const json& game = objects[g];
    EXPECT_EQ(game["type"], "game");
    EXPECT_EQ(game["game"], g + 1);
    EXPECT_EQ(game["seed"], g + 3);
    EXPECT_EQ(game["run"], objects[5]["run"]) << "every line carries the run";
    // The text's standings and hashes of this game, up to its line.
    std::vector<std::string> standings, hashes;
    for (; at < report.size() && report[at].rfind("game ", 0) != 0; ++at)
      (report[at].find("state hash") != std::string::npos ? hashes : standings)
          .push_back(report[at]);
    ASSERT_LT(at, report.size());
    const std::string& line = report[at++];
    const std::string hash = game["hash"];
    EXPECT_NE(line.find(" after " + std::to_string(game["rounds"].get<int>()) +
                        " rounds, state hash " + hash),
              std::string::npos)
        << line;
    if (game["winner"].is_null()) {
      EXPECT_NE(line.find("no winner"), std::string::npos) << line;
    } else {
      ++winners;
      const json& slots = game["winner"]["slots"];
      const std::string slot = "slot " + std::to_string(slots[0].get<int>()) + " (" +
                               game["winner"]["sides"][0].get<std::string>() + ")";
      EXPECT_NE(line.find(slots.size() == 2 ? "alliance of " + slot : "won by " + slot),
                std::string::npos)
          << line;
    }
    ASSERT_EQ(game["round_hashes"].size(), hashes.size());
    for (size_t r = 0; r < hashes.size(); ++r)
      EXPECT_NE(hashes[r].find(game["round_hashes"][r].get<std::string>()), std::string::npos);
    EXPECT_EQ(game["round_hashes"].back(), hash);
    // The last standing holds the final state of every slot in play.
    ASSERT_FALSE(standings.empty());
    for (const json& slot : game["slots"]) {
      char part[96];
      std::snprintf(part, sizeof part, "| %d: %2d planets %4d prod %6lld/%lld ships",
                    slot["slot"].get<int>(), slot["planets"].get<int>(),
                    slot["production"].get<int>(), slot["fighters"].get<long long>(),
                    slot["destroyers"].get<long long>());
      if (slot["planets"] > 0) {
        EXPECT_NE(standings.back().find(part), std::string::npos) << part << standings.back();
      }
    }
  }
  ASSERT_GT(winners, 0) << "the chosen games have winners";
  ASSERT_LT(winners, 5) << "and games without";

  const json& summary = objects[5];
  EXPECT_EQ(summary["type"], "summary");
  EXPECT_EQ(summary["games"], 5);
  EXPECT_FALSE(summary.contains("shard"));
  for (const json& p : summary["personalities"]) {
    const std::string name = p["personality"];
    const long wins = p["wins"], games = p["games"];
    EXPECT_EQ(games, 5) << name;
    const std::string textLine = "  " + name + ": " + std::to_string(wins) + " wins";
    EXPECT_EQ(std::count(report.begin(), report.end(), textLine), wins > 0 ? 1 : 0) << textLine;
    EXPECT_DOUBLE_EQ(p["rate"].get<double>(), static_cast<double>(wins) / 5);
    const Interval interval = wilsonInterval(wins, games);
    EXPECT_DOUBLE_EQ(p["low"].get<double>(), interval.low);
    EXPECT_DOUBLE_EQ(p["high"].get<double>(), interval.high);
  }
}

// Wilson score intervals worked out by hand: 0 wins (0 to z²/(n+z²)), all wins
// (n/(n+z²) to 1), and rates between.
TEST(SimulateStatsTest, WilsonIntervalsMatchHandWorkedValues) {
  const struct {
    long wins, games;
    double low, high;
  } cases[] = {
      {0, 10, 0.0, 0.27753},       {10, 10, 0.72247, 1.0}, {5, 10, 0.23659, 0.76341},
      {1, 20, 0.00888, 0.23613},   {0, 1, 0.0, 0.79345},   {1, 1, 0.20655, 1.0},
      {37, 120, 0.23273, 0.39583},
  };
  for (const auto& c : cases) {
    const Interval i = wilsonInterval(c.wins, c.games);
    EXPECT_NEAR(i.low, c.low, 1e-5) << c.wins << " of " << c.games;
    EXPECT_NEAR(i.high, c.high, 1e-5) << c.wins << " of " << c.games;
  }
}

// Two-proportion tests worked out by hand: z = (pA - pB) / sqrt(p(1-p)(1/nA + 1/nB)) with the
// pooled rate p, and the p-value erfc(|z| / sqrt 2).
TEST(SimulateStatsTest, TwoProportionTestsMatchHandWorkedValues) {
  EXPECT_NEAR(twoProportionP(30, 100, 45, 100), 0.02846, 1e-5);  // z = 2.1909
  EXPECT_NEAR(twoProportionP(45, 100, 30, 100), 0.02846, 1e-5);
  EXPECT_NEAR(twoProportionP(44, 200, 40, 200), 0.62341, 1e-5);  // z = 0.4910
  EXPECT_NEAR(twoProportionP(10, 10, 0, 10), 7.744e-6, 1e-8);    // z = 4.4721
  EXPECT_EQ(twoProportionP(0, 10, 0, 30), 1.0) << "no wins on either side: no difference";
  EXPECT_EQ(twoProportionP(10, 10, 30, 30), 1.0) << "all wins on both sides";
}

// The unit of a rate is one slot in one game, and both allies of a winning alliance win.
TEST(SimulateStatsTest, ASlotInAGameIsTheUnitAndAlliesWinTogether) {
  const uint8_t names[kConfigurableSlots] = {kBlade, kBlade, kAzrael, kNoPlayer};
  GameRecord alliance;  // slots 0 and 2 win together
  alliance.won = 1;
  alliance.winners[0] = 0;
  alliance.winners[1] = 2;
  alliance.rounds = 100;
  GameRecord alone;  // slot 1 wins alone
  alone.won = 1;
  alone.winners[0] = 1;
  alone.rounds = 50;
  GameRecord none;
  none.rounds = 300;
  Summary s;
  for (const GameRecord* r : {&alliance, &alone, &none}) s.add(*r, names);
  EXPECT_EQ(s.personalities["Blade"].games, 6);
  EXPECT_EQ(s.personalities["Blade"].wins, 2);
  EXPECT_EQ(s.personalities["Azrael"].games, 3);
  EXPECT_EQ(s.personalities["Azrael"].wins, 1);
  EXPECT_EQ(s.personalities.count("No Player"), 0u);
  ::Run run;
  std::memcpy(run.settings.personalities, names, sizeof names);
  const json summary = s.json(run);
  ASSERT_EQ(summary["personalities"].size(), 2u);
  EXPECT_EQ(summary["personalities"][1]["personality"], "Blade");
  EXPECT_DOUBLE_EQ(summary["personalities"][1]["rate"].get<double>(), 2.0 / 6);
  EXPECT_DOUBLE_EQ(summary["personalities"][1]["average_rounds"].get<double>(), 150.0);
  EXPECT_EQ(summary["wins"], json({{"Azrael", 1}, {"Blade", 2}}));
}

// The three shards of a small run, and files made from them, for the merge's refusals.
class SimulateMergeTest : public ::testing::Test {
 protected:
  static constexpr const char* kRun = "--seed 40 --games 6 --rounds 30 --players Blade,Roderick";
  void SetUp() override {
    for (int k = 1; k <= 3; ++k) {
      shards_.push_back(folder_.path("shard" + std::to_string(k) + ".json"));
      ASSERT_EQ(simulate(std::string(kRun) + " --json --shard " + std::to_string(k) + "/3 >" +
                         shards_.back())
                    .exitCode,
                0);
    }
  }
  // A file of `text` in the folder.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = folder_.path(name);
    std::ofstream(path) << text;
    return path;
  }
  // The first line of shard `k` with `from` replaced by `to`.
  std::string changedLine(int k, const std::string& from, const std::string& to) {
    std::string line = linesOf(readFileText(shards_[k - 1]))[0];
    const size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to) + "\n";
  }
  TempFolder folder_;
  std::vector<std::string> shards_;
};

TEST_F(SimulateMergeTest, FilesThatDoNotMakeOneRunAreRefused) {
  const std::string shard2 = readFileText(shards_[1]);
  const auto other = [&](const std::string& name, const std::string& options) {
    const std::string path = folder_.path(name);
    EXPECT_EQ(simulate(options + " --json --shard 2/3 >" + path).exitCode, 0) << options;
    return path;
  };
  const struct {
    std::string file;  // in place of shard 2
    std::string message;
  } cases[] = {
      {file("cut.json", shard2.substr(0, 150)), "cut.json:1: a damaged line"},
      {file("empty_line.json", "\n" + shard2), "empty_line.json:1: a damaged line"},
      {file("array.json", "[1]\n"), "array.json:1: no JSON object"},
      {file("no_run.json", "{\"type\": \"game\"}\n"), "no_run.json:1: no \"run\""},
      {file("kind.json", changedLine(2, "\"type\":\"game\"", "\"type\":\"gam\"")),
       "kind.json:1: neither a game nor a summary"},
      {file("again.json", linesOf(readFileText(shards_[0]))[1] + "\n" + shard2),
       "again.json:1: game 4 again (first at " + shards_[0] + ":2)"},
      {file("beyond.json", changedLine(2, "\"game\":2,\"seed\":41", "\"game\":7,\"seed\":46")),
       "beyond.json:1: no whole number \"game\" from 1 to 6"},
      {file("seed.json", changedLine(2, "\"seed\":41", "\"seed\":42")),
       "seed.json:1: game 2 with another seed than the run's"},
      {file("version.json", changedLine(2, "\"version\":\"", "\"version\":\"9")),
       "version.json:1: a line of another run than " + shards_[0] + ":1 (the version differs)"},
      {other("seeds.json", "--seed 41 --games 6 --rounds 30 --players Blade,Roderick"),
       "seeds.json:1: a line of another run than " + shards_[0] + ":1 (the seed list differs)"},
      {other("games.json", "--seed 40 --games 7 --rounds 30 --players Blade,Roderick"),
       "games.json:1: a line of another run than " + shards_[0] + ":1 (the seed list differs)"},
      {other("rounds.json", "--seed 40 --games 6 --rounds 31 --players Blade,Roderick"),
       "rounds.json:1: a line of another run than " + shards_[0] + ":1 (the round limit differs)"},
      {other("options.json", "--seed 40 --games 6 --rounds 30 --players Blade,Roderick --fog"),
       "options.json:1: a line of another run than " + shards_[0] + ":1 (the options differ)"},
      {other("players.json", "--seed 40 --games 6 --rounds 30 --players Roderick,Blade"),
       "players.json:1: a line of another run than " + shards_[0] +
           ":1 (the personalities differ)"},
      {folder_.path("absent.json"), "cannot read " + folder_.path("absent.json")},
  };
  for (const auto& c : cases) {
    const Outcome o = simulate("merge " + shards_[0] + " " + c.file + " " + shards_[2]);
    EXPECT_EQ(o.exitCode, 1) << c.file;
    EXPECT_EQ(o.error.rfind("simulate merge: ", 0), 0u) << o.error;
    EXPECT_NE(o.error.find(c.message), std::string::npos) << c.message << "\n" << o.error;
    EXPECT_EQ(o.out, "") << c.file;
  }
  // A missing shard leaves its first game missing.
  const Outcome missing = simulate("merge " + shards_[0] + " " + shards_[2]);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.error, "simulate merge: game 2 (seed 41) of 6 is in none of the files\n");
  // The shards whole, in any order and in one file, are taken.
  const std::string all =
      file("all.json", readFileText(shards_[2]) + readFileText(shards_[0]) + shard2);
  const Outcome merged = simulate("merge " + all);
  EXPECT_EQ(merged.exitCode, 0) << merged.error;
  EXPECT_EQ(merged.out.rfind("summary: 6 games, average ", 0), 0u) << merged.out;
  // Bad usage.
  EXPECT_EQ(simulate("merge").exitCode, 2);
  EXPECT_EQ(simulate("merge --games 3 " + all).exitCode, 2);
}

// Compare reads two runs' summaries: the same run twice is within chance; a run where Blade
// meets 1010011010 alone against one where it meets three others tells its rates apart, with the
// p-value of the two-proportion test on the summaries' counts.
TEST_F(SimulateMergeTest, CompareTellsWhetherRatesDifferBeyondChance) {
  const std::string two = folder_.path("two.json"), four = folder_.path("four.json");
  ASSERT_EQ(simulate("--seed 1 --games 40 --players Blade,1010011010 --json >" + two).exitCode, 0);
  ASSERT_EQ(simulate("--seed 1 --games 40 --json >" + four).exitCode, 0);
  const Outcome same = simulate("compare " + two + " " + two);
  EXPECT_EQ(same.exitCode, 0) << same.error;
  EXPECT_NE(same.out.find("Blade: "), std::string::npos) << same.out;
  EXPECT_NE(same.out.find("p = 1.0000, within chance\n"), std::string::npos) << same.out;

  const Outcome differ = simulate("compare " + two + " " + four);
  EXPECT_EQ(differ.exitCode, 0) << differ.error;
  const json a = json::parse(linesOf(readFileText(two)).back());
  const json b = json::parse(linesOf(readFileText(four)).back());
  const auto blade = [](const json& summary) {
    for (const json& p : summary["personalities"])
      if (p["personality"] == "Blade") return p;
    return json();
  };
  const long winsA = blade(a)["wins"], winsB = blade(b)["wins"];
  const double p = twoProportionP(winsA, 40, winsB, 40);
  ASSERT_LT(p, 0.05) << winsA << " and " << winsB << " of 40: the chosen runs differ";
  char expected[64];
  std::snprintf(expected, sizeof expected, "p = %.4f, a difference beyond chance\n", p);
  const size_t line = differ.out.find("Blade: ");
  ASSERT_NE(line, std::string::npos) << differ.out;
  EXPECT_EQ(differ.out.substr(differ.out.find("p = ", line), std::strlen(expected)), expected);
  EXPECT_NE(differ.out.find("Azrael: plays only in " + four), std::string::npos) << differ.out;

  // A shard's summary is not a run's.
  const Outcome shard = simulate("compare " + shards_[0] + " " + two);
  EXPECT_EQ(shard.exitCode, 1);
  EXPECT_NE(shard.error.find("the summary of one shard"), std::string::npos) << shard.error;
  EXPECT_EQ(simulate("compare " + two).exitCode, 2);
}

// On a terminal, stderr shows the progress; with --quiet or off a terminal, nothing.
TEST(SimulateProgressTest, ProgressIsShownOnlyOnATerminal) {
  TempFolder folder;
  const std::string run = program() + " --games 3 --rounds 5 --jobs 1 --json >/dev/null";
  // `script` gives the command a terminal and keeps what it shows.
  const auto onTerminal = [&](const std::string& line) {
    const std::string log = folder.path("terminal");
    EXPECT_EQ(shell("script -qec \"" + line + "\" " + log + " >/dev/null").exitCode, 0);
    return readFileText(log);
  };
  const std::string shown = onTerminal(run);
  EXPECT_NE(shown.find("\r1 of 3 games, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r3 of 3 games, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" games/s, 0:00:00 left"), std::string::npos) << shown;
  EXPECT_EQ(onTerminal(run + " --quiet").find(" games, "), std::string::npos);
  EXPECT_EQ(simulate("--games 3 --rounds 5 --jobs 1 --json").error, "") << "not a terminal";
}

// The README's recipe for GNU Parallel, on this machine alone (--sshlogin :): the shards'
// lines gathered in one file merge into one run's report.
TEST(SimulateRecipeTest, GnuParallelPlaysTheShardsOfOneRun) {
  ASSERT_EQ(shell("command -v parallel").exitCode, 0)
      << "GNU Parallel is missing (scripts/install-deps.sh installs it)";
  TempFolder folder;
  const std::string run = "--seed 7 --games 5 --rounds 40 --players Azrael,Blade,Roderick";
  const Outcome one = simulate(run + " --json");
  ASSERT_EQ(one.exitCode, 0) << one.error;
  const std::string shards = folder.path("shards.json");
  const Outcome recipe = shell("parallel --will-cite --sshlogin : --jobs 3 " + program() + " " +
                               run + " --quiet --json --jobs 1 --shard {}/3 ::: 1 2 3 >" + shards +
                               " && " + program() + " merge --json " + shards);
  EXPECT_EQ(recipe.exitCode, 0) << recipe.error;
  EXPECT_EQ(recipe.out, one.out);
}

}  // namespace
