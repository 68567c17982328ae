// Fuzzes the High.dat reader: the input as the decompressed content and as a whole file
// through the gzip reader. Every name read must be terminated inside its record, and the
// table read must write out and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dialogs/highscores.h"
#include "memory_file.h"

namespace {

void checkTerminated(const HighscoreTable& table) {
  for (const HighscoreEntry& e : table.entries)
    if (strnlen(e.name, kHighscoreNameSize) >= kHighscoreNameSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HighscoreTable table;
  setDefaultHighscores(table);
  parseHighscoreData(data, size, table);
  checkTerminated(table);

  uint8_t content[kHighscoreFileSize];
  formatHighscoreData(table, content);
  HighscoreTable back;
  setDefaultHighscores(back);
  parseHighscoreData(content, sizeof content, back);
  for (int i = 0; i < kHighscoreEntries; ++i) {
    if (table.entries[i].score != back.entries[i].score) std::abort();
    if (i < kShownHighscores && std::strcmp(table.entries[i].name, back.entries[i].name) != 0)
      std::abort();
  }

  loadHighscores(memoryFileWith(data, size), table);
  checkTerminated(table);
  return 0;
}
