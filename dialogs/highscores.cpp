/*
 * Keeps the table of best results in a gzip file of fixed layout, scores a finished game and shows
 * the outcome in a dialog. The dialog reads the table when it is built, enters the scores of the
 * game's slots when it is shown, and on OK passes its table to a merge that reads the file again
 * under a lock. Ranking relies on the entries being sorted from high to low: a new score is put in
 * the spare last entry and swapped upward. Loading starts from the default table, so content that
 * is absent or cut short still leaves a complete, sorted starting point.
 */
#include "dialogs/highscores.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "dialogs/fixed_text.h"
#include "rules/end_turn.h"
#include "state/file_lock.h"
#include "state/game_state.h"
#include "state/gzip_file.h"
#include "state/queries.h"

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kNamesOffset = kHeaderSize;
constexpr size_t kScoresOffset = kNamesOffset + kShownHighscores * kHighscoreNameSize;
// The header takes 128 bytes and the ten names 1280, so the scores start at 1408; eleven scores of
// 4 bytes end the file at 1452. Changing one of the sizes stops the build here instead of quietly
// shifting the file layout.
static_assert(kScoresOffset == 1408);
static_assert(kScoresOffset + 4 * kHighscoreEntries == kHighscoreFileSize);

constexpr int kNameIds[kShownHighscores] = {1045, 1046, 1011, 1047, 1048,
                                            1017, 1019, 1021, 1023, 1025};
constexpr int kScoreIds[kShownHighscores] = {1049, 1050, 1051, 1052, 1016,
                                             1018, 1020, 1022, 1024, 1026};
constexpr int kRowY[kShownHighscores] = {7, 27, 47, 67, 87, 107, 127, 146, 166, 187};
// Differs from kRowY by one pixel in the eighth and ninth rows (147 against 146, 167 against 166),
// so one table cannot replace the other without moving controls.
constexpr int kScoreY[kShownHighscores] = {7, 27, 47, 67, 87, 107, 127, 147, 167, 187};
constexpr int kIndent = 20;  // pixels before the name of an entry made in this showing
// Another game holds the lock only while it writes the file.
constexpr int kHighscoreLockWaitMilliseconds = 5000;

// The NUL-terminated text at the start of a 128-byte record, at most 127 characters.
void nameFromRecord(const uint8_t* record, char (&name)[kHighscoreNameSize]) {
  // Stops at 127 characters so that there is room for the terminator even when the record holds no
  // NUL.
  size_t n = 0;
  while (n < kHighscoreNameSize - 1 && record[n] != 0) ++n;
  std::memcpy(name, record, n);
  name[n] = '\0';
}

int32_t le32(const uint8_t* p) {
  // Widening to unsigned before the shift keeps a high top byte out of the sign bit of an int, and
  // the result does not depend on the byte order of the machine.
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void putLe32(uint8_t* p, int32_t value) {
  // As unsigned, negative scores have defined shifts: -2 is written as FE FF FF FF, which le32
  // turns back into -2.
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// trunc(count x techLevel x combatRate), the product formed in double precision.
int64_t fleetPower(int32_t count, const Fleet& f) {
  return truncToInt(static_cast<double>(count) * f.techLevel * f.combatRate);
}

}  // namespace

void setDefaultHighscores(HighscoreTable& table) {
  for (int i = 0; i < kHighscoreEntries; ++i) {
    HighscoreEntry& e = table.entries[i];
    copyText(e.name, kDefaultHighscoreName);
    // Entry 0 gets 10000 and entry 9 gets 1000, already in the descending order that
    // enterHighscore needs.
    e.score = i < kShownHighscores ? 10000 - 1000 * i : 0;
    e.enteredNow = false;
  }
}

void parseHighscoreData(const uint8_t* data, size_t size, HighscoreTable& table) {
  // Returning early leaves the table as the caller prepared it, which for loadHighscores means the
  // defaults.
  if (size < kHeaderSize) return;
  char header[kHighscoreNameSize];
  nameFromRecord(data, header);
  if (std::memchr(data, 0, kHeaderSize) == nullptr || std::strcmp(header, kHighscoreHeader) != 0)
    return;
  for (int i = 0; i < kShownHighscores; ++i) {
    size_t at = kNamesOffset + i * kHighscoreNameSize;
    // A record that is cut off is not applied. With 300 bytes, name 0 ends at 256 and is taken,
    // name 1 would end at 384 and keeps its earlier value.
    if (at + kHighscoreNameSize > size) break;
    nameFromRecord(data + at, table.entries[i].name);
  }
  for (int i = 0; i < kHighscoreEntries; ++i) {
    size_t at = kScoresOffset + 4 * i;
    // Scores are also taken one by one: 1420 bytes hold the first three, ending at 1412, 1416 and
    // 1420, and the others stay as they were.
    if (at + 4 > size) break;
    table.entries[i].score = le32(data + at);
  }
}

void formatHighscoreData(const HighscoreTable& table, uint8_t (&out)[kHighscoreFileSize]) {
  // Clearing the buffer first supplies the padding and the terminator of each name, since the
  // copies below write the characters alone.
  std::memset(out, 0, sizeof out);
  std::memcpy(out, kHighscoreHeader, sizeof kHighscoreHeader);
  // Ten names but eleven scores are stored: the working entry has no name record in the layout.
  for (int i = 0; i < kShownHighscores; ++i) {
    const char* name = table.entries[i].name;
    size_t n = strnlen(name, kHighscoreNameSize - 1);
    std::memcpy(out + kNamesOffset + i * kHighscoreNameSize, name, n);
  }
  for (int i = 0; i < kHighscoreEntries; ++i)
    putLe32(out + kScoresOffset + 4 * i, table.entries[i].score);
}

void loadHighscores(const std::string& path, HighscoreTable& table) {
  // Must come before the read, because parsing may replace all, some or none of the entries.
  setDefaultHighscores(table);
  uint8_t data[kHighscoreFileSize];
  GzipReadResult read = readGzipFile(path, data, sizeof data);
  // Damaged compressed data cannot be trusted at all; a file that merely ends early (or goes
  // on beyond the table) gives what it holds.
  if (read.status == GzipReadStatus::kCannotOpen || read.status == GzipReadStatus::kDamaged) return;
  parseHighscoreData(data, read.size, table);
}

bool saveHighscores(const std::string& path, const HighscoreTable& table) {
  uint8_t data[kHighscoreFileSize];
  formatHighscoreData(table, data);
  GzipFileWriter file(path, WriteRule::kOwnFile);
  file.write(data, sizeof data);
  return file.commit();
}

bool mergeHighscores(const std::string& path, const HighscoreTable& table) {
  // The lock object lives until the function returns, so reading, entering and writing form one
  // step. If it were released between load and save, another game's entries written in that gap
  // would be overwritten.
  const FileLock lock(lockPathFor(path), kHighscoreLockWaitMilliseconds);
  bool saved = false;
  if (lock.held()) {
    HighscoreTable now;
    loadHighscores(path, now);
    // Walks from best to worst, so entries with equal scores keep their order in the file's table.
    // The flag picks out this showing's entries; rows that came from the file or the defaults have
    // it false and are not entered a second time.
    for (int i = 0; i < kShownHighscores; ++i) {
      const HighscoreEntry& e = table.entries[i];
      if (e.enteredNow) enterHighscore(now, e.name, e.score);
    }
    saved = saveHighscores(path, now);
  }
  if (!saved)
    std::fprintf(stderr, "vorquendalithsar: the highscores could not be written to %s\n",
                 path.c_str());
  return saved;
}

int32_t slotScore(int slot) {
  // A number that is not a player slot scores 0 and so never reaches the array accesses below.
  if (!isPlayerSlot(slot)) return 0;
  int64_t total = 0;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        int s = sectorNumber(x, y, z);
        const SectorView& v = Galaxy[s][0];
        // The fleets array is indexed one above the slot number, unlike owner, which is compared
        // with the slot itself.
        const Fleet& own = v.fleets[slot + 1];
        int64_t fighters = fleetPower(own.fighters, own);
        int64_t destroyers = fleetPower(own.destroyers, own);
        for (const FleetSlot& f : TransitTable[s]) {
          if (f.owner != slot) continue;
          fighters += fleetPower(f.fighters, f);
          destroyers += fleetPower(f.destroyers, f);
        }
        // Stationed and flying fighters of a sector are added up before the division: 600 and 600
        // give 1200 and count 1, where dividing each first would give 0. The remainder is dropped
        // per sector, so the same two groups in different sectors count nothing. Destroyer power
        // is added undivided.
        total += fighters / 1000;
        total += destroyers;
        if (v.owner == slot) total += truncToInt(v.production * v.techLevel);
      }
  // Also keeps the divisor below from being zero.
  int64_t rounds = roundNumber < 1 ? 1 : roundNumber;
  // 64-bit arithmetic as the scoring rule states; the multiplication wraps instead of
  // overflowing.
  int64_t scaled = static_cast<int64_t>(static_cast<uint64_t>(total) * 40000u);
  // Dividing by the square of the rounds favours quick games: a total of 500 after 20 rounds gives
  // 20000000 / 400 = 50000, after 40 rounds 12500.
  int64_t score = scaled / (rounds * rounds);
  return static_cast<int32_t>(static_cast<uint32_t>(score));
}

int enterHighscore(HighscoreTable& table, const char* name, int32_t score) {
  // Whatever the last entry held is overwritten, so a score pushed out of the shown rows by one
  // call is gone with the next.
  HighscoreEntry& work = table.entries[kHighscoreEntries - 1];
  copyText(work.name, name);
  work.score = score;
  work.enteredNow = true;
  int at = kHighscoreEntries - 1;
  for (int i = kShownHighscores - 1; i >= 0; --i) {
    // The loop can stop at the first entry that is not lower because the table is sorted. An equal
    // score stays below the older one. With the default table, 9500 climbs past 1000 up to 9000,
    // stops under 10000 and ends at entry 1.
    if (table.entries[i + 1].score <= table.entries[i].score) break;
    std::swap(table.entries[i], table.entries[i + 1]);
    at = i;
  }
  return at;
}

void enterFinishedGameScores(HighscoreTable& table) {
  for (int q = 0; q < kPlayerSlots; ++q) {
    if (PlayerType[q] == kNoPlayer) continue;
    // Even entries of PlayerNames hold the player names, odd ones the home planets, hence the
    // factor 2.
    enterHighscore(table, fixedText(PlayerNames[2 * q]).c_str(), slotScore(q));
  }
}

// ---------------------------------------------------------------------------------------------

HighscoreDialog::HighscoreDialog(std::string path)
    : Dialog("Highscores", 233, 237), path_(std::move(path)) {
  for (int row = 0; row < kShownHighscores; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%d.", row + 1);
    add(ControlKind::Label, -1, label, {7, kRowY[row], 12, 14});
    add(ControlKind::Edit, kNameIds[row], "", {19, kRowY[row], 136, 14}).readOnly = true;
    ControlSpec& score = add(ControlKind::Edit, kScoreIds[row], "", {176, kScoreY[row], 50, 14});
    score.readOnly = true;
    score.alignRight = true;
  }
  add(ControlKind::PushButton, kIdOk, "OK", {92, 216, 50, 14}).isDefault = true;
  loadHighscores(path_, table_);
}

int HighscoreDialog::nameId(int row) {
  return kNameIds[row];
}
int HighscoreDialog::scoreId(int row) {
  return kScoreIds[row];
}

void HighscoreDialog::onInit() {
  // Works on the table loaded by the constructor and adds to it, so running this twice on one
  // dialog would enter the same game twice.
  enterFinishedGameScores(table_);
  for (int row = 0; row < kShownHighscores; ++row) {
    const HighscoreEntry& e = table_.entries[row];
    setText(kNameIds[row], e.name);
    setInt(kScoreIds[row], e.score);
    setLeftMargin(kNameIds[row], e.enteredNow ? kIndent : 0);
  }
}

void HighscoreDialog::onOk() {
  // The merge rereads the file instead of saving table_ as it stands, because another game may
  // have written since the constructor loaded it. The dialog closes whatever the result.
  mergeHighscores(path_, table_);  // a file that cannot be written is only said on stderr
  endDialog(kIdOk);
}

bool highscoresDue() {
  return !Session.gameRunning && roundNumber > 0 && anyHumanSlot();
}

void showHighscoresAfterGame() {
  if (!highscoresDue()) return;
  HighscoreDialog dialog;
  dialog.run();
  // Runs after Escape as well as after OK; without it highscoresDue() would stay true and the
  // dialog would come up again on a later frame.
  closeFinishedGame();
}
