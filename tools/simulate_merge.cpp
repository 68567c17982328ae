/*
 * Reads JSON report lines back, either to join the shards of one run or to compare two runs. For a
 * merge, readShard checks each line against the first line's run and files each game under its
 * number in Merged; mergeCommand then walks the numbers from 0 up, so the order of files and lines
 * does not matter and a gap is noticed. A comparison uses just the last non-empty line of each
 * report, its summary. Helpers report bad input by throwing Refusal, which the two commands turn
 * into a message and exit code 1.
 */
#include "tools/simulate_merge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/simulate_stats.h"
#include "tools/simulate_summary.h"

namespace {

// A file that is refused: the message names the file and line.
struct Refusal {
  std::string message;
};

// Where a line was read: "FILE:LINE".
std::string placeOf(const std::string& file, long line) {
  return file + ":" + std::to_string(line);
}

// A whole number field of `object` within lowest..highest.
long long numberField(const Json& object, const char* key, long long lowest, long long highest) {
  const auto it = object.find(key);
  // The type is tested before the range; 3.0 parses as a float and is refused like a missing key.
  if (it == object.end() || !it->is_number_integer() || *it < lowest || *it > highest)
    throw Refusal{std::string("no whole number \"") + key + "\" from " + std::to_string(lowest) +
                  " to " + std::to_string(highest)};
  return it->get<long long>();
}

// The run of the first line read, and where it was read.
struct RunSeen {
  Json run;
  std::string place;
};

// Refuses a line of another run than the lines before it, naming what differs.
void checkSameRun(const Json& line, RunSeen& seen, const std::string& place) {
  const auto run = line.find("run");
  if (run == line.end() || !run->is_object()) throw Refusal{"no \"run\" it belongs to"};
  if (seen.run.is_null()) {
    // Later lines must equal this run, so the ranges are checked once, here. readShard, runOf and
    // mergeCommand convert these fields without further checks; the limit on rounds lets them fit
    // an int32_t.
    seen = {*run, place};
    numberField(*run, "seed", 0, 4294967294ll);
    numberField(*run, "games", 1, 100000000ll);
    numberField(*run, "rounds", 1, 2147483647ll);
    return;
  }
  static const struct {
    const char* what;
    const char* keys[2];
  } kParts[] = {{"the version differs", {"version"}},
                {"the seed list differs", {"seed", "games"}},
                {"the round limit differs", {"rounds"}},
                {"the options differ", {"options"}},
                {"the personalities differ", {"personalities"}}};
  // Named parts come first for a telling message. A part with one key has a null second entry,
  // which is skipped, and a key missing on both sides counts as equal.
  for (const auto& part : kParts)
    for (const char* key : part.keys)
      if (key && run->value(key, Json()) != seen.run.value(key, Json()))
        throw Refusal{"a line of another run than " + seen.place + " (" + part.what + ")"};
  if (*run != seen.run) throw Refusal{"a line of another run than " + seen.place};
}

// The outcome a game's line tells, as a record for the summary.
GameRecord recordOf(const Json& line) {
  GameRecord r;
  r.rounds = static_cast<int32_t>(numberField(line, "rounds", 0, 2147483647ll));
  if (line.contains("violation")) throw Refusal{"a game that broke an invariant"};
  const auto winner = line.find("winner");
  if (winner == line.end()) throw Refusal{"no \"winner\""};
  // Nobody won: `won` stays 0 and both winners stay -1.
  if (winner->is_null()) return r;
  // A winner that is no object gives end() here, so the next test covers it together with missing
  // slots.
  const auto slots = winner->is_object() ? winner->find("slots") : winner->end();
  // GameRecord has room for two winners; a longer list would be written past its end.
  if (slots == winner->end() || !slots->is_array() || slots->empty() || slots->size() > 2)
    throw Refusal{"no \"slots\" of the winner"};
  r.won = 1;
  for (size_t i = 0; i < slots->size(); ++i) {
    const Json& slot = (*slots)[i];
    if (!slot.is_number_integer() || slot < 0 || slot >= kPlayerSlots)
      throw Refusal{"a winner's slot that is none"};
    r.winners[i] = static_cast<int8_t>(slot.get<int>());
  }
  return r;
}

// The games of the run read so far, by 0-based game number.
struct Merged {
  RunSeen run;
  struct Game {
    // Kept as read, so that merge --json repeats it unchanged.
    std::string line;
    GameRecord record;
    std::string place;
  };
  std::map<unsigned long long, Game> games;
};

// Reads the JSON lines of `file` into `merged`; a refusal names the file and line.
void readShard(const std::string& file, Merged& merged) {
  std::ifstream in(file);
  if (!in) throw Refusal{"cannot read " + file + ": " + std::strerror(errno)};
  long number = 0;
  for (std::string text; std::getline(in, text);) {
    const std::string place = placeOf(file, ++number);
    try {
      const Json line = Json::parse(text);
      if (!line.is_object()) throw Refusal{"no JSON object"};
      // Comes before the type is looked at: a shard's summary has to belong to the run too, and
      // the first line read supplies the "games" and "seed" used below.
      checkSameRun(line, merged.run, place);
      const std::string type = line.value("type", "");
      // Shard summaries add nothing; the totals are counted anew from the games.
      if (type == "summary") continue;
      if (type != "game") throw Refusal{"neither a game nor a summary"};
      const unsigned long long games = merged.run.run["games"];
      const unsigned long long game = numberField(line, "game", 1, static_cast<long long>(games));
      const unsigned long long first = merged.run.run["seed"];
      // With a first seed of 10, game 3 must have seed 12.
      if (numberField(line, "seed", 0, 4294967294ll) != static_cast<long long>(first + game - 1))
        throw Refusal{"game " + std::to_string(game) + " with another seed than the run's"};
      // An existing entry is left alone, so `at` leads to the place of the first copy. A new one
      // is filled only after the duplicate test; if recordOf throws, the half-made entry does not
      // matter, because the refusal ends the merge.
      const auto [at, fresh] = merged.games.try_emplace(game - 1);
      if (!fresh)
        throw Refusal{"game " + std::to_string(game) + " again (first at " + at->second.place +
                      ")"};
      at->second = {text, recordOf(line), place};
    } catch (const Json::exception& e) {
      throw Refusal{place + ": a damaged line: " + e.what()};
    } catch (const Refusal& r) {
      throw Refusal{r.message.rfind("cannot read", 0) == 0 ? r.message : place + ": " + r.message};
    }
  }
  // getline stops alike at the end and on a read error; bad() tells them apart.
  if (in.bad()) throw Refusal{"cannot read " + file + ": " + std::strerror(errno)};
}

// The run a merged JSON report belongs to, as the options it was played with.
Run runOf(const Json& json) {
  // Options and personalities keep their defaults here; mergeCommand fills in the personalities
  // and puts the run as read into the summary line.
  Run run;
  run.firstSeed = json["seed"];
  run.games = json["games"];
  run.settings.roundLimit = json["rounds"];
  return run;
}

// The personalities of the slots, from their names in a run's JSON; false when one is none of
// the game's.
bool personalitiesOf(const Json& run, uint8_t (&names)[kConfigurableSlots]) {
  const auto list = run.find("personalities");
  if (list == run.end() || !list->is_array() || list->size() != kConfigurableSlots) return false;
  static const uint8_t kTypes[] = {kNoPlayer,     kBlade,  kDoraperem,
                                   kBinaryPlayer, kAzrael, kRoderick};
  for (int p = 0; p < kConfigurableSlots; ++p) {
    bool known = false;
    // Compared with the very text runJson writes, so case matters and type digits do not count,
    // unlike in parsePersonality.
    for (uint8_t type : kTypes)
      if ((*list)[p] == personalityName(type)) {
        names[p] = type;
        known = true;
      }
    if (!known) return false;
  }
  return true;
}

// Prints `text` whole, or says why not; the exit code.
int print(const std::string& text) {
  // fwrite may only fill the buffer; a full disk can show up first in fflush, so both are checked.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "simulate: cannot write the report: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int mergeCommand(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (std::strncmp(argv[i], "--", 2) == 0) {
      std::fprintf(stderr, "simulate merge: unknown option '%s'\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "Usage: simulate merge [--json] FILE...\n");
    return 2;
  }
  Merged merged;
  try {
    for (const std::string& file : files) readShard(file, merged);
    if (merged.run.run.is_null()) throw Refusal{"no JSON lines in the files"};
  } catch (const Refusal& r) {
    std::fprintf(stderr, "simulate merge: %s\n", r.message.c_str());
    return 1;
  }
  const Json& runJsonSeen = merged.run.run;
  const unsigned long long games = runJsonSeen["games"];
  const unsigned long long firstSeed = runJsonSeen["seed"];
  uint8_t names[kConfigurableSlots] = {};
  if (!personalitiesOf(runJsonSeen, names)) {
    std::fprintf(stderr, "simulate merge: %s: personalities that are none of the game's\n",
                 merged.run.place.c_str());
    return 1;
  }
  Summary summary;
  // Collected first and printed at the end, so a missing game leaves nothing on stdout.
  std::string out;
  // Of 3 games from seed 7, a gap at `g` 1 is reported as game 2 (seed 8) of 3.
  for (unsigned long long g = 0; g < games; ++g) {
    const auto it = merged.games.find(g);
    if (it == merged.games.end()) {
      std::fprintf(stderr,
                   "simulate merge: game %llu (seed %llu) of %llu is in none of the files\n", g + 1,
                   firstSeed + g, games);
      return 1;
    }
    summary.add(it->second.record, names);
    if (json) out += it->second.line + "\n";
  }
  Run run = runOf(runJsonSeen);
  std::memcpy(run.settings.personalities, names, sizeof names);
  if (json) {
    Json line = summary.json(run);
    line["run"] = runJsonSeen;
    out += line.dump() + "\n";
  } else {
    out += summary.text();
  }
  return print(out);
}

namespace {

// The summary a JSON report ends with, of a whole run (a one-run report or a merge's).
Json summaryOf(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw Refusal{"cannot read " + file + ": " + std::strerror(errno)};
  std::string last;
  long number = 0, lastNumber = 0;
  for (std::string text; std::getline(in, text);)
    if (++number, !text.empty()) last = text, lastNumber = number;
  const std::string place = placeOf(file, lastNumber);
  Json summary;
  try {
    summary = Json::parse(last);
  } catch (const Json::exception& e) {
    throw Refusal{place + ": a damaged line: " + e.what()};
  }
  if (!summary.is_object() || summary.value("type", "") != "summary" ||
      !summary.contains("personalities") || !summary["personalities"].is_array())
    throw Refusal{place + ": no summary of a run (is this the JSON report of a run?)"};
  if (summary.contains("shard"))
    throw Refusal{place +
                  ": the summary of one shard; merge the shards first (simulate merge --json)"};
  return summary;
}

// One personality's wins and games in a summary; games 0 when it is not there.
Summary::Slots slotsOf(const Json& summary, const std::string& personality) {
  Summary::Slots s;
  for (const Json& p : summary["personalities"])
    if (p.is_object() && p.value("personality", "") == personality) {
      // games 0 is the sign for absent, so a listed personality must have at least 1; checking
      // `games` first gives `wins` its upper limit.
      s.games = numberField(p, "games", 1, 1ll << 40);
      s.wins = numberField(p, "wins", 0, s.games);
    }
  return s;
}

// "37.5 % of 120 (29.3 % to 46.4 %)"
std::string rateText(const Summary::Slots& s) {
  // The rate divides by `games`, so callers must rule out 0 first, as compareCommand does. 45 wins
  // of 120 give 37.5 %.
  const Interval i = wilsonInterval(s.wins, s.games);
  char text[96];
  std::snprintf(text, sizeof text, "%.1f %% of %ld (%.1f %% to %.1f %%)",
                100.0 * static_cast<double>(s.wins) / static_cast<double>(s.games), s.games,
                100 * i.low, 100 * i.high);
  return text;
}

}  // namespace

int compareCommand(int argc, char** argv) {
  if (argc != 2 || std::strncmp(argv[0], "--", 2) == 0 || std::strncmp(argv[1], "--", 2) == 0) {
    std::fprintf(stderr, "Usage: simulate compare A.json B.json\n");
    return 2;
  }
  std::string out;
  try {
    const Json a = summaryOf(argv[0]), b = summaryOf(argv[1]);
    // The map holds each name once and sorted, so the order of the lines does not depend on which
    // file is named first.
    std::map<std::string, int> names;  // every personality of either run
    for (const Json* summary : {&a, &b})
      for (const Json& p : (*summary)["personalities"])
        if (p.is_object()) names[p.value("personality", "")] = 0;
    char line[256];
    for (const auto& entry : names) {
      const std::string& name = entry.first;
      const Summary::Slots sa = slotsOf(a, name), sb = slotsOf(b, name);
      if (sa.games == 0 || sb.games == 0) {
        std::snprintf(line, sizeof line, "%s: plays only in %s\n", name.c_str(),
                      sa.games == 0 ? argv[1] : argv[0]);
      } else {
        const double p = twoProportionP(sa.wins, sa.games, sb.wins, sb.games);
        // The verdict uses the unrounded p: 0.04996 prints as 0.0500 and still counts as a
        // difference.
        std::snprintf(line, sizeof line, "%s: %s against %s: p = %.4f, %s\n", name.c_str(),
                      rateText(sa).c_str(), rateText(sb).c_str(), p,
                      p < 0.05 ? "a difference beyond chance" : "within chance");
      }
      out += line;
    }
  } catch (const Refusal& r) {
    std::fprintf(stderr, "simulate compare: %s\n", r.message.c_str());
    return 1;
  } catch (const Json::exception& e) {
    std::fprintf(stderr, "simulate compare: a damaged summary: %s\n", e.what());
    return 1;
  }
  // Exit code 0 says that the comparison was made, not that the runs agree.
  return print(out);
}
