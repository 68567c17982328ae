#include "shell/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/game_state.h"

namespace {

constexpr int kNamesSize = sizeof(PlayerNames);
constexpr int kTypesSize = sizeof(PlayerType);
static_assert(kNamesSize == 252 && kTypesSize == 6);
static_assert(kNamesSize + kTypesSize + 2 == kPreferencesSize);

constexpr uint8_t kDefaultTypes[kPlayerSlots] = {kHumanPlayer, kBlade, kBlade, kBlade,
                                                 kNoPlayer,    kNoPlayer};

// Writes `data` to a new file beside `path`, flushes it to disk and renames it over `path`.
// On any failure the temporary file is removed and `path` stays as it was.
bool replaceFile(const std::string& path, const void* data, size_t size) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".new%ld.%d", static_cast<long>(::getpid()), attempt);
    temp = path + suffix;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool good = done == size && ::fsync(fd) == 0;
  good = ::close(fd) == 0 && good;
  good = good && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!good) ::unlink(temp.c_str());
  return good;
}

}  // namespace

void resetPreferenceDefaults() {
  std::memset(PlayerNames, 0, sizeof PlayerNames);
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  std::memcpy(PlayerType, kDefaultTypes, sizeof PlayerType);
  uint8_t plain2DMap = Options.plain2DMap;
  Options = GameOptions{};
  Options.plain2DMap = plain2DMap;
}

void loadPreferencesFrom(const char* path) {
  resetPreferenceDefaults();
  FILE* file = std::fopen(path, "rb");
  if (!file) return;
  size_t names = std::fread(PlayerNames, 1, kNamesSize, file);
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
  replaceFile(path, bytes, sizeof bytes);
}

void loadPreferences() { loadPreferencesFrom(kPreferencesFile); }
void savePreferences() { savePreferencesTo(kPreferencesFile); }
