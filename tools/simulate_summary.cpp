#include "tools/simulate_summary.h"

#include <cstdio>

void Summary::add(const GameRecord& r, const uint8_t (&names)[kConfigurableSlots]) {
  ++games;
  totalRounds += r.rounds;
  if (!r.won) ++unfinished;
  for (int w : r.winners)
    if (r.won && w >= 0) ++wins[sideName(w, names)];
}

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
