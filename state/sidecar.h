// Sidecars: the files the game keeps beside a saved game NAME.gam (its history
// NAME.gam.history, and any other record of that game written next to it). A sidecar belongs
// to one exact save: it starts with a tie line that holds a hash and the length of the .gam
// file's bytes it was written with, so that a sidecar beside another game, or beside an older
// or newer save of this one, is recognised and not used.
//
// A pair is written in this order, so that a kill at any moment leaves either the old pair or
// the new one, or the new game with its new sidecars still under their staged name:
//   1. stageSidecar(): the new sidecar goes to NAME.gam.WHAT.new (atomically), tied to the
//      bytes of the new .gam, which is complete in its temporary file but not yet in place;
//   2. the .gam is renamed into place;
//   3. placeSidecar(): the staged sidecar is renamed over NAME.gam.WHAT.
// readSidecar() puts a staged sidecar that matches the .gam in place (a write killed between
// 2 and 3), and renames a sidecar tied to other bytes to NAME.gam.WHAT.bad, never deleting it.
// A sidecar without a tie line (written before sidecars had one) is taken as it is.
//
// Every sidecar is read through readRegularFile(): a FIFO, a device or a folder in its place
// is refused and left alone.
//
// A new sidecar (a round limit, a command record, ...) copies none of this; it joins in two
// places:
//   - writing: one more SidecarFile {NAME.gam.WHAT, content without a tie} in the list given
//     to writeSavedGameWith() (state/saved_game.h), which stages, ties, orders the renames and
//     sets an old sidecar aside; the game window's list is writeGameFiles() in
//     shell/game_files.cpp (Save, Save As and the autosave), the host's is its save();
//   - reading: readSidecar(path, tie) with the tie loadSavedGame() returned for the .gam just
//     loaded; its status says what to do: the content for kTied and kUntied, nothing for
//     kMissing, a message for kSetAside (the player's text names the sidecar) and kRefused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/regular_file.h"

// A sidecar larger than this is not one the game wrote.
constexpr size_t kMaxSidecarSize = size_t{64} << 20;

// Which saved game a sidecar belongs to: a hash and the length of its file's exact bytes.
struct GameTie {
  uint64_t hash = 0;
  uint64_t size = 0;
  bool operator==(const GameTie&) const = default;
};

// One sidecar to write beside a saved game: where it goes and its content (without the tie).
struct SidecarFile {
  std::string path;
  std::string content;
};

// The tie of the saved-game file whose bytes are `size` bytes at `data`.
GameTie gameTieOf(const void* data, size_t size);

// The staged name of a sidecar (step 1) and the name a sidecar of another save is set aside
// under.
std::string stagedSidecarPath(const std::string& path);
std::string setAsideSidecarPath(const std::string& path);

// Step 1: writes `content` tied to `tie` to the staged name of `path`. False (nothing staged)
// when it could not be written.
bool stageSidecar(const std::string& path, const GameTie& tie, const std::string& content);
// Step 3: renames the staged sidecar over `path`. When that fails, or `staged` is false (the
// sidecar could not be staged), the sidecar at `path` belongs to the game replaced in step 2:
// it is set aside, so that it cannot pass for the new game's. True when `path` now holds the
// staged sidecar.
bool placeSidecar(const std::string& path, bool staged);
// After a failed step 2: removes the staged sidecar (the old pair stays as it was).
void dropStagedSidecar(const std::string& path);

// A save killed between steps 2 and 3 left the sidecar of the .gam now in place (tied by `tie`)
// under its staged name: this renames it over `path`. True (and the staged file's whole text
// in `text`, when given) when there was such a sidecar.
bool placeStagedSidecar(const std::string& path, const GameTie& tie, std::string* text = nullptr);

// What readSidecar() found.
enum class SidecarStatus {
  kTied,      // written with exactly this saved game
  kUntied,    // written before sidecars carried a tie: taken as it is
  kMissing,   // no sidecar
  kSetAside,  // written with other bytes than this saved game's: renamed aside, not used
  kRefused,   // not a regular file, unreadable or too large: left where it is, not used
};

struct SidecarRead {
  SidecarStatus status = SidecarStatus::kMissing;
  std::string content;               // the sidecar's content after its tie (kTied, kUntied)
  FileRead problem = FileRead::kOk;  // for kRefused
  std::string setAsidePath;          // for kSetAside: where it went ("" when it stayed)
};

// Reads the sidecar at `path` of the saved game tied by `tie`. Puts a matching staged sidecar in
// place first and sets a sidecar of another save aside (see above).
SidecarRead readSidecar(const std::string& path, const GameTie& tie);
