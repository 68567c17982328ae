#include "tools/simulate_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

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

}  // namespace

const char* sideName(int slot, const uint8_t (&personalities)[kConfigurableSlots]) {
  if (slot == kAlienSlot) return "aliens";
  if (slot == kRobotSlot) return "robots";
  return personalityName(personalities[slot]);
}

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
