/*
 * Picks an autosave name that no other running game holds in the working folder and writes the
 * game there. One claim, shared by the whole program, remembers the name between turns, so the
 * search through the lock files runs again only after a change of folder or a release.
 */
#include "shell/autosave.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "shell/game_files.h"
#include "shell/settings.h"
#include "state/file_lock.h"
#include "state/game_state.h"

namespace {

// The autosave name this game holds, the folder it holds it in, and the lock that holds it.
struct AutosaveClaim {
  // Compared with the current folder on each call, because the name and its lock path are relative
  // and mean nothing elsewhere.
  std::string folder;
  std::string name;
  std::unique_ptr<FileLock> lock;
};
AutosaveClaim claim;

// Gives an empty string when getcwd fails.
std::string workingFolder() {
  char folder[PATH_MAX];
  return ::getcwd(folder, sizeof folder) ? std::string(folder) : std::string();
}

std::string autosaveName(int n) {
  if (n == 1) return kAutosaveFile;
  return "autosave-" + std::to_string(n) + ".gam";
}

}  // namespace

bool autosaveGameTo(const std::string& path, WriteRule rule) {
  const SavedPair written = writeGameFiles(path, rule);
  if (!written.game)
    std::fprintf(stderr, "vorquendalithsar: the game could not be autosaved to %s\n", path.c_str());
  return written.game && written.sidecars;
}

std::string autosaveFile() {
  const std::string folder = workingFolder();
  if (claim.lock && claim.folder == folder) return claim.name;
  // The old claim goes first, so a failed search leaves no name from the former folder behind.
  releaseAutosaveFile();
  for (int n = 1; n <= kAutosaveNames; ++n) {
    const std::string name = autosaveName(n);
    auto lock = std::make_unique<FileLock>(lockPathFor(name), 0);
    // A lock that was not obtained means the name is taken, so the next number is tried.
    if (!lock->held()) continue;
    claim = {folder, name, std::move(lock)};
    // Said once per claim, since later calls in the same folder return early above.
    if (n > 1)
      std::fprintf(stderr,
                   "vorquendalithsar: another game autosaves to %s in this folder; this one "
                   "autosaves to %s\n",
                   kAutosaveFile, name.c_str());
    return name;
  }
  std::fprintf(stderr, "vorquendalithsar: every autosave name in this folder is in use\n");
  return "";
}

void releaseAutosaveFile() {
  claim = AutosaveClaim{};
}

bool autosaveGame() {
  if (!autosaveEnabled() || !Session.gameRunning) return true;
  const std::string name = autosaveFile();
  // With no free name the && stops before any write, and the result is false.
  return !name.empty() && autosaveGameTo(name);
}
