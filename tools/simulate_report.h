// The report on standard output: the games' lines in game order, then the summary. A report
// that cannot be written whole (a full disk, a closed pipe) ends the run with a message.
#pragma once

#include <string>

#include "tools/simulate_summary.h"

class Report {
 public:
  explicit Report(const Run& run) : run_(run) {}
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
  const Run& run_;
  Summary summary_;
  int code_ = 0;
  bool writeFailed_ = false;
};
