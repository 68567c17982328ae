/*
 * Keeps plain counts that add() raises game by game; text() and json() derive rates and averages
 * from them when called. The maps are sorted by name, so the order of games doesn't affect the
 * output.
 */
#include "tools/simulate_summary.h"

#include <cstdio>

#include "tools/simulate_stats.h"

void Summary::add(const GameRecord& r, const uint8_t (&names)[kConfigurableSlots]) {
  ++games;
  totalRounds += r.rounds;
  if (!r.won) ++unfinished;
  for (int w : r.winners)
    if (r.won && w >= 0) ++wins[sideName(w, names)];
  for (int p = 0; p < kConfigurableSlots; ++p) {
    if (names[p] == kNoPlayer) continue;
    // A name in two slots shares this entry: a 30-round game adds 2 games and 60 rounds, so its
    // average stays 30.
    Slots& s = personalities[personalityName(names[p])];
    ++s.games;
    s.rounds += r.rounds;
    if (r.won && (r.winners[0] == p || r.winners[1] == p)) ++s.wins;
  }
}

// Needs at least one game, as it divides by the count; Report::finish() calls it only for two or
// more.
std::string Summary::text() const {
  char line[160];
  std::snprintf(line, sizeof line,
                "summary: %llu games, average %.1f rounds, %ld without a winner\n", games,
                static_cast<double>(totalRounds) / static_cast<double>(games), unfinished);
  std::string out = line;
  for (const auto& [name, count] : wins) {
    std::snprintf(line, sizeof line, "  %s: %ld wins\n", name.c_str(), count);
    out += line;
  }
  return out;
}

namespace {
// Zero for a zero count, so that a run without games puts no NaN in the JSON.
double average(long long sum, double count) {
  return count > 0 ? static_cast<double>(sum) / count : 0;
}
}  // namespace

Json Summary::json(const Run& run) const {
  Json out{{"type", "summary"}};
  if (run.shards > 1) out["shard"] = {{"k", run.shard}, {"n", run.shards}};
  out["games"] = games;
  out["average_rounds"] = average(totalRounds, static_cast<double>(games));
  out["without_winner"] = unfinished;
  out["wins"] = Json::object();
  for (const auto& [name, count] : wins) out["wins"][name] = count;
  Json rates = Json::array();
  for (const auto& [name, s] : personalities) {
    // s.games is at least 1, as wilsonInterval() needs, because add() raises it right after
    // creating the entry.
    const Interval interval = wilsonInterval(s.wins, s.games);
    rates.push_back({{"personality", name},
                     {"games", s.games},
                     {"wins", s.wins},
                     {"rate", average(s.wins, static_cast<double>(s.games))},
                     {"low", interval.low},
                     {"high", interval.high},
                     {"average_rounds", average(s.rounds, static_cast<double>(s.games))}});
  }
  out["personalities"] = rates;
  out["run"] = runJson(run);
  return out;
}
