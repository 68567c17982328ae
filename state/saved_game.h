// Saved games: the whole game as one gzip stream of 20 items, a magic text followed by raw
// dumps of the tables in a fixed order. The commands that ask the player for a file are in
// shell/save_load_commands.h.
//
// A load reads the whole file into a buffer and checks all of it (magic, exact length, an
// intact gzip stream, every value within the range a game can reach, state/value_ranges.h)
// before anything of the running game changes; a refused file leaves the game exactly as it
// was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/atomic_file.h"
#include "state/sidecar.h"

// Uncompressed size of a saved game: the 20 items in file order.
constexpr size_t kSavedGameSize = 9524718;
constexpr size_t kSavedGameMagicSize = 20;
// The first item, stored without a terminator.
constexpr char kSavedGameMagic[] = "Vorquendalithsar 0.5";
static_assert(sizeof kSavedGameMagic == kSavedGameMagicSize + 1);

// What a check of a saved game's content found.
enum class SavedGameCheck {
  kOk,
  kWrongMagic,   // not a saved game of this game
  kWrongLength,  // shorter or longer than a saved game
  kOutOfRange,   // a value lies outside the range a game can reach, or a text is unended
};

struct SavedGameVerdict {
  SavedGameCheck check;
  const char* problem;  // for kOutOfRange: what is wrong, as a short phrase; else ""
};

// Writes the 20 items of the running game into `out` (kSavedGameSize bytes).
void serializeGame(uint8_t* out);
// Checks a whole saved game held in memory. Changes nothing.
SavedGameVerdict validateSavedGame(const uint8_t* data, size_t size);
// Replaces the running game with a saved game that validateSavedGame() accepted: the tables,
// the options (0 or 1 from the bits), the grid extents, and gameRunning = 1. The camera,
// cursor, selections, panel texts other than the AUTOMOVE fields, GameMode, turnStarted,
// mapVisited and the event display keep their values.
void applySavedGame(const uint8_t* data);

// Writes the running game to `path`, replacing any file there only once the new one is
// complete. False when the file could not be written (the old file is then unchanged).
bool writeSavedGame(const std::string& path);

// What writeSavedGameWith() managed.
struct SavedPair {
  bool game = false;                // the saved game now holds the running game
  bool sidecars = false;            // and every sidecar beside it was written with it
  std::vector<std::string> failed;  // the sidecars that were not
};

// Writes the running game to `path` and `sidecars` beside it, each tied to the new file, in
// the order that state/sidecar.h describes: a kill at any moment leaves a pair that belongs
// together (or a new game whose sidecars the next load puts in place). When the game cannot
// be written, the old game and its sidecars stay as they were. A sidecar that cannot be
// written leaves no old one in its place that could pass for the new game's.
// `rule` is the one of the game's file (state/atomic_file.h); sidecars are the game's own.
SavedPair writeSavedGameWith(const std::string& path, const std::vector<SidecarFile>& sidecars,
                             WriteRule rule = WriteRule::kChosenFile);

enum class LoadOutcome {
  kLoaded,
  kCannotOpen,
  kWrongMagic,
  kDamaged,     // short, too long, or a broken gzip stream
  kOutOfRange,  // see SavedGameVerdict::problem
};

struct LoadResult {
  LoadOutcome outcome;
  std::string problem;  // for kOutOfRange
  GameTie tie = {};     // of the file's bytes, for its sidecars (kLoaded)
};

// Reads, checks and (only when everything is right) applies the saved game at `path`. Shows
// nothing.
LoadResult loadSavedGame(const std::string& path);
// The message box text for a load that did not succeed ("" for kLoaded).
std::string loadFailureMessage(const LoadResult& result, const std::string& path);
