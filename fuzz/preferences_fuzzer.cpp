// Fuzzes the preferences reader through its real open-and-read path: whatever the file holds,
// every name ends inside its entry, every player type is one the game knows and every option
// is 0 or 1.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memory_file.h"
#include "state/game_state.h"
#include "state/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadPreferencesFrom(memoryFileWith(data, size).c_str());
  for (const auto& name : PlayerNames)
    if (!std::memchr(name, '\0', sizeof name)) std::abort();
  for (uint8_t type : PlayerType)
    if (type > kRoderick) std::abort();
  const uint8_t* options = reinterpret_cast<const uint8_t*>(&Options);
  for (size_t i = 0; i < sizeof Options; ++i)
    if (options[i] > 1) std::abort();
  return 0;
}
