/*
 * Passes each game's text to stdout through add() and counts it, while a progress line that
 * redraws itself goes to stderr. finish() comes last and prints the summary only if the exit code
 * is still 0. Errors go through fail(), which sets that code.
 */
#include "tools/simulate_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

Report::Report(const Run& run)
    : run_(run),
      progress_(!run.quiet && ::isatty(2)),
      stdoutTerminal_(::isatty(1)),
      start_(std::chrono::steady_clock::now()) {}

void Report::showProgress() {
  const auto now = std::chrono::steady_clock::now();
  const unsigned long long total = gamesOfShard(run_);
  // A line not on screen and the last game skip the 250 ms wait, so the display ends on the full
  // count.
  if (summary_.games < total && progressShown_ && now - lastShown_ < std::chrono::milliseconds(250))
    return;
  lastShown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double perSecond = seconds > 0 ? static_cast<double>(summary_.games) / seconds : 0;
  // Rounded to whole seconds: 30 of 100 games in 60 s is 0.5 games/s, so the other 70 need 140 s,
  // shown as 0:02:20.
  const long left =
      perSecond > 0
          ? static_cast<long>(static_cast<double>(total - summary_.games) / perSecond + 0.5)
          : 0;
  std::fprintf(stderr, "\r%llu of %llu games, %.1f games/s, %ld:%02ld:%02ld left\033[K",
               summary_.games, total, perSecond, left / 3600, left / 60 % 60, left % 60);
  std::fflush(stderr);
  progressShown_ = true;
}

bool Report::write(const std::string& text) {
  if (writeFailed_) return false;
  if (progressShown_ && stdoutTerminal_) {  // the report's lines go where the progress line was
    std::fputs("\r\033[K", stderr);
    progressShown_ = false;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && !std::ferror(stdout))
    return true;
  // Set before fail(), which would otherwise flush the stream that has just failed.
  writeFailed_ = true;
  fail("cannot write the report: %s", std::strerror(errno));
  return false;
}

void Report::fail(const char* format, ...) {
  if (!writeFailed_) std::fflush(stdout);
  if (progressShown_) std::fputs("\r\033[K", stderr);
  progressShown_ = false;
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::fprintf(stderr, "simulate: %s\n", message);
  code_ = 1;
}

bool Report::add(const GameRecord& r) {
  if (!write(r.text)) return false;
  // The broken game's text is already written, but its result stays out of the summary.
  if (r.violation) {
    code_ = 1;
    return false;
  }
  summary_.add(r, run_.settings.personalities);
  if (progress_) showProgress();
  return true;
}

int Report::finish() {
  if (progressShown_) std::fputs("\r\033[K", stderr);
  progressShown_ = false;
  if (code_ == 0 && run_.json)
    write(summary_.json(run_).dump() + "\n");
  else if (code_ == 0 && summary_.games > 1)
    write(summary_.text());
  // fwrite may only have filled the buffer, so a full disk can first show here.
  if (!writeFailed_ && std::fflush(stdout) != 0) {
    writeFailed_ = true;
    fail("cannot write the report: %s", std::strerror(errno));
  }
  return code_;
}
