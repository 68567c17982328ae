// The report on standard output: the games' lines in game order, then the summary. A report
// that cannot be written whole (a full disk, a closed pipe) ends the run with a message.
#pragma once

#include <chrono>
#include <string>

#include "tools/simulate_summary.h"

class Report {
 public:
  explicit Report(const Run& run);
  // Prints one game's lines and counts it; false when the run stops here (the game broke an
  // invariant, or the report could not be written).
  bool add(const GameRecord& r);
  // The summary (of more than one game) and the last flush; returns the run's exit code.
  int finish();
  // Exit code 1 from here on, after `message` on stderr (the report first, so that the message
  // comes after what was printed).
  void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int code() const { return code_; }

 private:
  bool write(const std::string& text);
  // On a terminal, one line on stderr with the games done, the games per second and the time
  // left, drawn anew at most four times a second.
  void showProgress();
  const Run& run_;
  bool progress_ = false;  // stderr is a terminal and the run is not --quiet
  bool stdoutTerminal_ = false;
  bool progressShown_ = false;  // the line is on the terminal (and must go before the report)
  std::chrono::steady_clock::time_point start_, lastShown_;
  Summary summary_;
  int code_ = 0;
  bool writeFailed_ = false;
};
