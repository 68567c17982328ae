#include "shell/save_load_commands.h"

#include <optional>
#include <string>

#include "shell/game_files.h"
#include "state/saved_game.h"
#include "toolkit/dialog.h"

namespace {

constexpr const char* kCaption = "Vorquendalithsar";

FileChooserRequest savedGameChooser(bool save) {
  FileChooserRequest request;
  request.save = save;
  request.title = save ? "Save As" : "Open";
  // "All Files (*.*)" means every file; on this system that pattern is "*".
  request.filters = {{kSavedGameFilterName, "*.gam"}, {"All Files (*.*)", "*"}};
  request.defaultName = save ? kSavedGameDefaultName : "";
  request.defaultExtension = ".gam";
  request.confirmOverwrite = true;
  return request;
}

}  // namespace

void saveGameCommand() {
  std::optional<std::string> path = chooseFile(savedGameChooser(true));
  if (!path) return;
  // The old file stays whatever happens; the player must know the game was not kept. The
  // history is an addition beside the game: the game is kept even when it is not.
  if (!writeGameFiles(*path, WriteRule::kChosenFile).game)
    messageBox("The game could not be saved to " + *path + ".", kCaption);
}

bool loadGameCommand() {
  std::optional<std::string> path = chooseFile(savedGameChooser(false));
  if (!path) return false;
  LoadResult result = loadSavedGame(*path);
  if (result.outcome == LoadOutcome::kLoaded) {
    const std::string told = loadGameSidecars(*path, result);
    if (!told.empty()) messageBox(told, kCaption);
    return true;
  }
  messageBox(loadFailureMessage(result, *path), kCaption);
  return false;
}
