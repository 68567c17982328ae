// The worker processes of simulate end with the run: an end signal to simulate ends every
// worker first, a worker whose parent is killed ends too, a worker that dies ends the run with
// exit code 1 and names the game it was playing, and a report that cannot be written whole
// ends the run with exit code 1 and a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// A simulate process started by a test, its stdout and stderr in files; killed when the test
// ends.
class Simulate {
 public:
  Simulate(const std::vector<std::string>& args, const std::string& errorFile,
           const std::string& outFile = "/dev/null") {
    const std::string program = std::string(VQ_BINARY_DIR) + "/tools/simulate";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT, 0600);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Simulate() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

  // The worker processes, once `count` of them are running (none after 10 seconds).
  std::vector<pid_t> workers(size_t count) const {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                       "/children");
      std::vector<pid_t> found;
      for (pid_t p; in >> p;) found.push_back(p);
      if (found.size() == count) return found;
    }
    return {};
  }

  // Waits at most 10 seconds for the end; its wait status, or -1 when it has not ended.
  int wait() {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
};

// Whether process `pid` has ended (gone, or a zombie nobody has reaped yet).
bool ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
}

// Waits at most 10 seconds for every one of `pids` to end; kills those that have not.
bool allEnd(const std::vector<pid_t>& pids) {
  for (auto until = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    bool all = true;
    for (pid_t p : pids) all = all && ended(p);
    if (all) return true;
  }
  for (pid_t p : pids) ::kill(p, SIGKILL);
  return false;
}

// Games enough to keep four workers busy far longer than any of these tests waits.
const std::vector<std::string> kLongRun = {"--games", "100000", "--quiet", "--jobs", "4"};

TEST(SimulateWorkersTest, AnEndSignalEndsEveryWorkerBeforeSimulate) {
  TempFolder folder;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Simulate run(kLongRun, folder.path("stderr"));
    const std::vector<pid_t> workers = run.workers(4);
    ASSERT_EQ(workers.size(), 4u) << "signal " << signal;
    ASSERT_EQ(::kill(run.pid(), signal), 0);
    const int status = run.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
    EXPECT_EQ(WTERMSIG(status), signal) << "simulate dies of the signal it got";
    // Simulate has reaped its workers before it ended: none is left, not even as a zombie.
    for (pid_t w : workers) EXPECT_EQ(::kill(w, 0), -1) << "worker " << w << ", signal " << signal;
    allEnd(workers);
  }
}

TEST(SimulateWorkersTest, WorkersEndWhenSimulateIsKilled) {
  TempFolder folder;
  Simulate run(kLongRun, folder.path("stderr"));
  const std::vector<pid_t> workers = run.workers(4);
  ASSERT_EQ(workers.size(), 4u);
  ASSERT_EQ(::kill(run.pid(), SIGKILL), 0);
  EXPECT_TRUE(WIFSIGNALED(run.wait()));
  EXPECT_TRUE(allEnd(workers));
}

TEST(SimulateWorkersTest, AWorkerThatDiesEndsTheRunAndNamesItsGame) {
  TempFolder folder;
  Simulate run({"--games", "100000", "--quiet", "--jobs", "2"}, folder.path("stderr"),
               folder.path("stdout"));
  const std::vector<pid_t> workers = run.workers(2);
  ASSERT_EQ(workers.size(), 2u);
  // Once the report has come out, both workers are in their games.
  for (auto until = std::chrono::steady_clock::now() + 10s;
       readFileText(folder.path("stdout")).empty() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(::kill(workers[1], SIGKILL), 0);
  const int status = run.wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string message = readFileText(folder.path("stderr"));
  unsigned long long game = 0;
  char rest[64] = "";
  EXPECT_EQ(
      std::sscanf(message.c_str(), "simulate: the process playing game %llu %63[^\n]", &game, rest),
      2)
      << message;
  EXPECT_GE(game, 1u) << message;
  EXPECT_STREQ(rest, "stopped without its result (killed by signal 9)");
  EXPECT_TRUE(allEnd(workers)) << "the other worker is ended too";
}

// The exit code of a bash command line.
int shell(const std::string& line) {
  const int status = std::system(("bash -c '" + line + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimulateWorkersTest, AReportThatCannotBeWrittenEndsWithExitCode1) {
  const std::string simulate = std::string(VQ_BINARY_DIR) + "/tools/simulate";
  struct Case {
    const char* jobs;
    const char* sink;  // where the report goes, and the exit code the line ends with
    const char* message;
  };
  // Unless --quiet, the standings of 20 games fill more than a pipe holds.
  const Case cases[] = {
      {"1", ">/dev/full", "No space left on device"},
      {"3", ">/dev/full", "No space left on device"},
      {"1", "| head -c 1 >/dev/null; exit ${PIPESTATUS[0]}", "Broken pipe"},
      {"3", "| head -c 1 >/dev/null; exit ${PIPESTATUS[0]}", "Broken pipe"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string line = simulate + " --games 20 --rounds 100 --jobs " + c.jobs + " 2>" +
                             folder.path("stderr") + " " + c.sink;
    EXPECT_EQ(shell(line), 1) << line;
    EXPECT_EQ(readFileText(folder.path("stderr")),
              std::string("simulate: cannot write the report: ") + c.message + "\n")
        << line;
  }
}

}  // namespace
