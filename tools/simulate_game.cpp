/*
 * Plays one game of a run and turns it into a GameRecord: the round count, the outcome and the
 * report text. playGame seeds the generator, hands playHeadlessGame a callback that gathers
 * standings and hashes, then adds the closing line or the JSON. This code prints nothing itself;
 * the text travels in the record, so the caller decides when it appears.
 */
#include "tools/simulate_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tools/simulate_json.h"

namespace {

// Appends printf-formatted text to `out`.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the whole text would have had, so a piece of 600 characters gives
  // n = 600 while `line` holds 511; the append below is capped to match.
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

namespace {

// The game's line of the text report: how it ended (or the rule it broke).
void appendGameLine(std::string& out, const Run& run, unsigned long long g,
                    const HeadlessResult& r) {
  // Seeds count up from the run's first while g counts from 0: with firstSeed 10, g = 2 is
  // reported as game 3 (seed 12).
  const unsigned long long seed = run.firstSeed + g;
  if (r.violation.found) {
    char where[24] = "no sector";
    if (r.violation.sector >= 0)
      std::snprintf(where, sizeof where, "sector %03d", r.violation.sector);
    appendf(out, "game %llu (seed %llu): VIOLATION in round %d, %s: %s\n", g + 1, seed,
            r.violation.round, where, r.violation.rule);
    return;
  }
  appendf(out, "game %llu (seed %llu): ", g + 1, seed);
  const auto& names = run.settings.personalities;
  // A second winner of 0 or more means an allied win; a negative one means a single winner.
  if (r.won && r.winners[1] >= 0) {
    appendf(out, "won by the alliance of slot %d (%s) and slot %d (%s)", r.winners[0],
            sideName(r.winners[0], names), r.winners[1], sideName(r.winners[1], names));
  } else if (r.won) {
    appendf(out, "won by slot %d (%s)", r.winners[0], sideName(r.winners[0], names));
  } else {
    appendf(out, "no winner");
  }
  appendf(out, " after %d rounds, state hash %s\n", r.rounds, hashText(r.hash).c_str());
}

}  // namespace

GameRecord playGame(const Run& run, unsigned long long g) {
  GameRecord record;
  // Must come before the game starts, so that it depends on its own seed and not on games played
  // earlier in this process.
  std::srand(generatorSeed(run.firstSeed + g));
  std::vector<uint64_t> roundHashes;
  const bool standings = !run.quiet && !run.json;
  std::function<void()> afterRound;
  // Stays empty when no one wants the rounds.
  if (standings || run.hashes || run.afterRound)
    afterRound = [&] {
      if (standings) appendStanding(record.text);
      if (run.hashes && run.json) {
        roundHashes.push_back(hashGameState());
      } else if (run.hashes) {
        appendf(record.text, "round %4d  state hash %016llx\n", roundNumber,
                static_cast<unsigned long long>(hashGameState()));
      }
      if (run.afterRound) run.afterRound();
    };
  const HeadlessResult r = playHeadlessGame(run.settings, afterRound);
  record.rounds = r.rounds;
  record.violation = r.violation.found ? 1 : 0;
  // A broken rule outranks a victory: such a game counts as a violation, never as a win.
  record.won = r.won && !r.violation.found ? 1 : 0;
  if (record.won) {
    record.winners[0] = static_cast<int8_t>(r.winners[0]);
    record.winners[1] = static_cast<int8_t>(r.winners[1]);
  }
  // In JSON mode the callback leaves the text empty, so this assignment discards nothing.
  if (run.json)
    record.text = gameJson(run, g, r, roundHashes).dump() + "\n";
  else
    appendGameLine(record.text, run, g, r);
  return record;
}
