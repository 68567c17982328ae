// A program of the build run as a child process for the tests of the tools: its standard output
// read line by line with a time bound, its exit waited for with a bound, and the child killed
// however a test leaves it, so that a broken test stops instead of hanging.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts `program` with `arguments`; its standard error goes to /dev/null, or with
  // `keepErrors` into the same lines as its output.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               bool keepErrors = false) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      if (keepErrors) {
        dup2(out[1], 2);
      } else {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
      }
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The next line of its output without the line break; false at its end or after `seconds`.
  bool readLine(std::string& line, double seconds) {
    const double end = now() + seconds;
    for (;;) {
      const size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      const double left = end - now();
      if (left <= 0 || out_ < 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Every line until its output ends (or `seconds` pass).
  std::vector<std::string> restOfOutput(double seconds) {
    std::vector<std::string> lines;
    const double end = now() + seconds;
    for (std::string line; readLine(line, end - now());) lines.push_back(line);
    return lines;
  }
  // Its exit code once it has ended within `seconds`; -1 when it was killed by a signal or has
  // not ended by then.
  int waitExit(double seconds) {
    const double end = now() + seconds;
    while (!exited_) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (now() >= end) return -1;
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    return code_;
  }

 private:
  static double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool exited_ = false;
  int code_ = -1;
};
