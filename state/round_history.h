// What each human has seen over a game, kept for the overview and the message log: one sample
// of the standings per round and human, and every event message a human was shown. None of
// this is game state: the saved game does not hold it, no rule reads it and it draws nothing
// from the random source. It is kept beside a saved game, in the file NAME.gam.history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/sidecar.h"

// One slot's empire as a viewer knew it: planets, the sum of their truncated production, and
// the ships (in sectors, and in flight where the viewer can know them).
struct SlotFigures {
  int32_t planets = 0;
  int64_t production = 0;
  int64_t fighters = 0;
  int64_t destroyers = 0;
  bool operator==(const SlotFigures&) const = default;
};

// The standings of every slot as human `viewer` knew them at the end of round `round`.
struct HistorySample {
  int32_t round = 0;
  int8_t viewer = 0;  // configurable slot 0..3
  SlotFigures slots[kPlayerSlots];
  bool operator==(const HistorySample&) const = default;
};

// One event message that human `viewer` was shown in round `round`.
struct LoggedMessage {
  int32_t round = 0;
  int8_t viewer = 0;
  std::string text;
  bool operator==(const LoggedMessage&) const = default;
};

// The history of the running game. Cleared by a new game and replaced by a load; the one
// reset of the tables (resetGameState) does not touch it, clearRoundHistory() does.
struct RoundHistory {
  std::vector<HistorySample> samples;   // by round, then viewer
  std::vector<LoggedMessage> messages;  // in the order they were shown
};
extern RoundHistory GameHistory;

void clearRoundHistory();
// Keeps `sample`, replacing an earlier sample of the same round and viewer.
void recordHistorySample(const HistorySample& sample);
// Keeps a message shown to `viewer` in `round`.
void logShownMessage(int32_t round, int viewer, const char* text);

// The samples and messages of `viewer`, in order.
std::vector<HistorySample> samplesOf(int viewer);
std::vector<LoggedMessage> messagesOf(int viewer);

// The history file's text, and reading it back. parseRoundHistory() accepts only a complete,
// well-formed text whose every value lies in the range a game can reach; on any fault it
// returns false, says why in `problem` and leaves `out` empty.
std::string formatRoundHistory(const RoundHistory& history);
bool parseRoundHistory(const std::string& text, RoundHistory& out, std::string* problem);

// The history file that belongs to the saved game at `savedGamePath`: the same name with
// ".history" added.
std::string historyPathFor(const std::string& savedGamePath);
// GameHistory as the sidecar of the saved game at `savedGamePath` (state/sidecar.h), for
// writeSavedGameWith().
SidecarFile historySidecarFor(const std::string& savedGamePath);

// The message shown when the history beside a loaded game belongs to another save.
constexpr const char* kHistoryMismatchMessage =
    "The history of this game does not match it and was set aside";

enum class HistoryLoad {
  kLoaded,    // tied to this game, or written before histories had a tie
  kMissing,   // no history file
  kSetAside,  // the history of another save: renamed to NAME.gam.history.bad
  kRefused,   // not a regular file, unreadable or too large: left alone
  kDamaged,   // not a complete history text
};

// Replaces GameHistory with the history beside `savedGamePath`, the saved game whose file is
// tied by `tie`. Anything but kLoaded leaves an empty history and a line on stderr that names
// the file.
HistoryLoad loadRoundHistoryFor(const std::string& savedGamePath, const GameTie& tie);
