// The highscore table, its file "High.dat", and the "Highscores" dialog shown once after a
// finished game. The map screen calls showHighscoresAfterGame() on its frames; it shows the
// dialog only when a game has ended and then sets roundNumber to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/dialog.h"

constexpr int kHighscoreEntries = 11;  // 0 = best; entry 10 is the working entry
constexpr int kShownHighscores = 10;
constexpr int kHighscoreNameSize = 128;  // a name of at most 127 characters
constexpr size_t kHighscoreFileSize = 1452;
constexpr const char* kHighscoreFileName = "High.dat";
constexpr char kHighscoreHeader[] = "VORQUENDAlithsar Highscore";
constexpr const char* kDefaultHighscoreName = "Vorquendalithsar";

struct HighscoreEntry {
  char name[kHighscoreNameSize];
  int32_t score;
  bool enteredNow;  // entered during this showing: the name is drawn indented
};

struct HighscoreTable {
  HighscoreEntry entries[kHighscoreEntries];
};

// Every name "Vorquendalithsar", scores 10000, 9000, ..., 1000 and 0 for entry 10.
void setDefaultHighscores(HighscoreTable& table);
// Applies the content of a High.dat (decompressed) to `table`: with a matching header, the
// names of entries 0..9 and the scores of entries 0..10, as far as `size` holds them whole.
void parseHighscoreData(const uint8_t* data, size_t size, HighscoreTable& table);
// The content of a High.dat for `table` (names cut to 127 characters, zero padding).
void formatHighscoreData(const HighscoreTable& table, uint8_t (&out)[kHighscoreFileSize]);

// The defaults, then what `path` holds. A missing file, a wrong header or damaged gzip data
// leave the defaults; a short file leaves them for the entries it does not hold.
void loadHighscores(const std::string& path, HighscoreTable& table);
// Replaces `path` with the table. False (and nothing changed) when it cannot be written.
bool saveHighscores(const std::string& path, const HighscoreTable& table);
// Enters the entries of `table` made in this showing (enteredNow, shown rows) into the table
// that `path` holds now and writes that, all under the lock of `path` (state/file_lock.h), so
// that two games ending together keep both their entries. False, with a line on stderr, when
// the lock could not be had or the file could not be written (nothing changed then).
bool mergeHighscores(const std::string& path, const HighscoreTable& table);

// The score of player slot `slot` in the true state: fleets (also those in flight) and
// planets, scaled by 40000 / roundNumber², computed in 64 bits; the low 32 bits are kept.
int32_t slotScore(int slot);
// Puts `score` into entry 10 under `name` and moves it up past every lower score; returns its
// final entry (10 when it did not enter the shown rows).
int enterHighscore(HighscoreTable& table, const char* name, int32_t score);
// Scores and enters every slot in play (PlayerType not 0), slots 0 to 5 in order.
void enterFinishedGameScores(HighscoreTable& table);

// The "Highscores" dialog: loads the table when built, enters the scores of the finished game
// when shown, and saves the table on "OK" (not on Escape).
class HighscoreDialog : public Dialog {
 public:
  explicit HighscoreDialog(std::string path = kHighscoreFileName);

  void onInit() override;
  void onOk() override;

  const HighscoreTable& table() const { return table_; }

  // Control ids of shown row `row` (0..9).
  static int nameId(int row);
  static int scoreId(int row);

 private:
  std::string path_;
  HighscoreTable table_;
};

// True when the map screen should show the highscores: no game running, at least one human
// slot, and roundNumber above 0.
bool highscoresDue();
// Shows the dialog when highscoresDue(), then sets roundNumber to 0 so that it is not shown
// again for the same game.
void showHighscoresAfterGame();
