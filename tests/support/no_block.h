// Runs a piece of a test in a child process that is stopped after a few seconds, so that a
// reader that blocks (on a FIFO, say) fails the test instead of hanging it.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// True when `body` returned true within `seconds` seconds in a child process.
inline bool finishesWithin(int seconds, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(static_cast<unsigned>(seconds));
    ::_exit(body() ? 0 : 1);
  }
  if (child < 0) return false;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes a FIFO at `path` (nobody writes to it). False when it could not be made.
inline bool makeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}
