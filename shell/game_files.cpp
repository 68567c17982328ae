/*
 * Hands a game's path to the sidecar writers and loaders and turns their results into text: failed
 * writes go to stderr, load problems into one string for the player.
 */
#include "shell/game_files.h"

#include <cstdio>

#include "rules/battle_log.h"
#include "state/round_history.h"

SavedPair writeGameFiles(const std::string& path, WriteRule rule) {
  const SavedPair written =
      writeSavedGameWith(path, {historySidecarFor(path), battleLogSidecarFor(path)}, rule);
  for (const std::string& sidecar : written.failed)
    std::fprintf(stderr, "vorquendalithsar: %s could not be written beside the game\n",
                 sidecar.c_str());
  return written;
}

std::string loadGameSidecars(const std::string& path, const LoadResult& loaded) {
  std::string told;
  // Both sidecars may have something to tell; the line break goes only between two messages.
  auto tell = [&](const std::string& text) { told += (told.empty() ? "" : "\n") + text; };
  if (loadRoundHistoryFor(path, loaded.tie) == HistoryLoad::kSetAside)
    tell(kHistoryMismatchMessage);
  std::string problem;
  switch (loadBattleLogFor(path, loaded.tie, &problem)) {
    case BattleLogLoad::kRefused:
      tell(battleLogRefusedMessage(path, problem));
      break;
    case BattleLogLoad::kSetAside:
      tell(kBattleLogMismatchMessage);
      break;
    // A missing battle log is passed over as quietly as a loaded one.
    case BattleLogLoad::kLoaded:
    case BattleLogLoad::kMissing:
      break;
  }
  return told;
}
