#include "tools/simulate_report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

bool Report::write(const std::string& text) {
  if (writeFailed_) return false;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && !std::ferror(stdout))
    return true;
  writeFailed_ = true;
  fail("cannot write the report: %s", std::strerror(errno));
  return false;
}

void Report::fail(const char* format, ...) {
  if (!writeFailed_) std::fflush(stdout);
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
  if (r.violation) {
    code_ = 1;
    return false;
  }
  summary_.add(r, run_.settings.personalities);
  return true;
}

int Report::finish() {
  if (code_ == 0 && summary_.games > 1) write(summary_.text());
  if (!writeFailed_ && std::fflush(stdout) != 0) {
    writeFailed_ = true;
    fail("cannot write the report: %s", std::strerror(errno));
  }
  return code_;
}
