/*
 * Moves the player names, player types and option flags between the global tables and a fixed-size
 * file. Loading starts from the defaults, overlays what the file holds and then repairs names and
 * types, so a short file still ends in complete tables. The byte layout in the save function and
 * the read order in the load function must change together.
 */
#include "state/preferences.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "state/atomic_file.h"
#include "state/game_state.h"
#include "state/regular_file.h"

namespace {

constexpr int kNamesSize = sizeof(PlayerNames);
constexpr int kTypesSize = sizeof(PlayerType);
static_assert(kNamesSize == 252 && kTypesSize == 6);
static_assert(kNamesSize + kTypesSize + 2 == kPreferencesSize);

constexpr uint8_t kDefaultTypes[kPlayerSlots] = {kHumanPlayer, kBlade,    kBlade,
                                                 kBlade,       kNoPlayer, kNoPlayer};

}  // namespace

void resetPreferenceDefaults() {
  std::memset(PlayerNames, 0, sizeof PlayerNames);
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  std::memcpy(PlayerType, kDefaultTypes, sizeof PlayerType);
  uint8_t plain2DMap = Options.plain2DMap;
  // The assignment replaces the whole options record, so the map setting is carried across it in a
  // local.
  Options = GameOptions{};
  Options.plain2DMap = plain2DMap;
}

void loadPreferencesFrom(const char* path) {
  resetPreferenceDefaults();
  FILE* file = fopenRegularFile(path);
  if (!file) return;
  size_t names = std::fread(PlayerNames, 1, kNamesSize, file);
  // The types follow the names directly, so they are read only after all 252 name bytes arrived; a
  // partial read here leaves the defaults in the remaining slots.
  if (names == static_cast<size_t>(kNamesSize)) std::fread(PlayerType, 1, kTypesSize, file);
  int flags = std::fgetc(file);  // EOF is -1: every bit set
  std::fgetc(file);              // the trailing 0
  std::fclose(file);
  unpackOptionFlags(static_cast<uint8_t>(flags), false);
  // What came from the file is untrusted: every name ends inside its entry, and a type the
  // game does not know becomes the slot's default.
  for (auto& name : PlayerNames) terminateText(name);
  for (int p = 0; p < kPlayerSlots; ++p)
    if (PlayerType[p] > kRoderick) PlayerType[p] = kDefaultTypes[p];
}

void savePreferencesTo(const char* path) {
  uint8_t bytes[kPreferencesSize];
  std::memcpy(bytes, PlayerNames, kNamesSize);
  std::memcpy(bytes + kNamesSize, PlayerType, kTypesSize);
  bytes[kNamesSize + kTypesSize] = packOptionFlags();
  bytes[kNamesSize + kTypesSize + 1] = 0;
  writeFileAtomically(path, bytes, sizeof bytes, WriteRule::kOwnFile);
}

void loadPreferences() {
  loadPreferencesFrom(kPreferencesFile);
}
void savePreferences() {
  savePreferencesTo(kPreferencesFile);
}
