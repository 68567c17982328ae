// The battles of the running game that a player may know of, kept for the battle window and
// beside the saved game in the file NAME.gam.battles. None of this is game state: the saved
// game does not hold it, no rule reads it, and keeping it draws nothing from the random
// source. The log is bounded: when its text grows past kMaxBattleLogBytes the oldest rounds
// are dropped first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rules/battle_record.h"
#include "state/sidecar.h"

// Well under 2 MB, whatever the game.
constexpr size_t kMaxBattleLogBytes = 1536 * 1024;

// Records in the order they were fought, and the size of each one's text.
struct BattleLog {
  std::vector<BattleRecord> records;
  std::vector<size_t> sizes;
  size_t bytes = 0;  // the sum of sizes
};
// The log of the running game. Cleared by a new game and replaced by a load; the one reset
// of the tables (resetGameState) does not touch it, clearBattleLog() does.
extern BattleLog GameBattles;

void clearBattleLog();
// Keeps `record` in `log` when a configurable slot may know of it, then drops the oldest
// rounds while the log is larger than `maxBytes` (of the newest round only what it alone
// holds beyond the bound).
void keepBattle(BattleLog& log, const BattleRecord& record, size_t maxBytes = kMaxBattleLogBytes);
// The sink that keeps the game's battles in GameBattles; the game installs it at start.
BattleSink& gameBattleLogSink();

// The battles `viewer` may know of, the newest first.
std::vector<const BattleRecord*> battlesKnownTo(const BattleLog& log, int viewer);

// The log file's text, and reading it back. parseBattleLog() accepts only a complete file of
// this version, every record whole and in range, no larger than the bound; on any fault it
// returns false, says why in `problem` and leaves `out` empty.
std::string formatBattleLog(const BattleLog& log);
bool parseBattleLog(const std::string& text, BattleLog& out, std::string* problem);

// The battle file that belongs to the saved game at `savedGamePath`: ".battles" added.
std::string battlesPathFor(const std::string& savedGamePath);
// GameBattles as the sidecar of the saved game at `savedGamePath` (state/sidecar.h), for
// writeSavedGameWith().
SidecarFile battleLogSidecarFor(const std::string& savedGamePath);
// How reading the battle file of a loaded game went.
enum class BattleLogLoad {
  kLoaded,
  kMissing,
  kRefused,   // damaged, hostile, or not a regular file
  kSetAside,  // the battles of another save: renamed to NAME.gam.battles.bad
};
// Replaces GameBattles with the file beside `savedGamePath`, the saved game whose file is tied
// by `tie`. A missing file or one of another save leaves an empty log; a damaged or hostile one
// leaves an empty log and says why in `problem`.
BattleLogLoad loadBattleLogFor(const std::string& savedGamePath, const GameTie& tie,
                               std::string* problem);
// What the player is told when the battle file beside the loaded game belongs to another save.
constexpr const char* kBattleLogMismatchMessage =
    "The battle records of this game do not match it and were set aside";
// What the player is told when the battle file beside the loaded game was refused.
std::string battleLogRefusedMessage(const std::string& savedGamePath, const std::string& problem);
