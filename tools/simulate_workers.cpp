#include "tools/simulate_workers.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace {

// Moves all of `size` bytes through `transfer` (read or write of a pipe); false when the
// pipe is gone or closed before the end.
template <typename Bytes, typename Transfer>
bool transferAll(int fd, Bytes* bytes, size_t size, Transfer transfer) {
  while (size > 0) {
    const ssize_t n = transfer(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeAll(int fd, const void* data, size_t size) {
  return transferAll(fd, static_cast<const uint8_t*>(data), size, ::write);
}

bool readAll(int fd, void* data, size_t size) {
  return transferAll(fd, static_cast<uint8_t*>(data), size, ::read);
}

// A record on the pipe: the game's number, its fixed fields, the length of the text, the text.
struct RecordHeader {
  uint64_t game;
  int32_t rounds;
  uint8_t violation, won;
  int8_t winners[2];
  uint64_t textSize;
};

bool sendRecord(int fd, unsigned long long game, const GameRecord& r) {
  const RecordHeader h{game,         r.rounds, r.violation, r.won, {r.winners[0], r.winners[1]},
                       r.text.size()};
  return writeAll(fd, &h, sizeof h) && writeAll(fd, r.text.data(), r.text.size());
}

bool receiveRecord(int fd, unsigned long long& game, GameRecord& r) {
  RecordHeader h;
  if (!readAll(fd, &h, sizeof h) || h.textSize > (uint64_t{1} << 32)) return false;
  game = h.game;
  r.rounds = h.rounds;
  r.violation = h.violation;
  r.won = h.won;
  r.winners[0] = h.winners[0];
  r.winners[1] = h.winners[1];
  r.text.resize(h.textSize);
  return readAll(fd, r.text.data(), r.text.size());
}

using GameCounter = std::atomic<unsigned long long>;
static_assert(GameCounter::is_always_lock_free, "the workers share the counter between processes");

// What the workers share with the parent: the next game nobody has taken, and the game each
// worker is playing (its index in the shard + 1, 0 between games).
struct Shared {
  GameCounter next{0};
  GameCounter playing[kMaxJobs] = {};
};

// The signals that end the run, and the workers the parent ends on them (0 once reaped).
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
pid_t gParent = 0;
pid_t gWorkers[kMaxJobs];
volatile sig_atomic_t gWorkerCount = 0;

// On an end signal the parent ends and reaps every worker, then dies of the signal itself; a
// worker forked just before it got here dies of it at once.
void endWorkersAndDie(int signal) {
  if (::getpid() == gParent) {
    for (int w = 0; w < gWorkerCount; ++w)
      if (gWorkers[w] > 0) ::kill(gWorkers[w], SIGTERM);
    for (int w = 0; w < gWorkerCount; ++w)
      while (gWorkers[w] > 0 && ::waitpid(gWorkers[w], nullptr, 0) < 0 && errno == EINTR) {
      }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t endSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndSignals) sigaddset(&set, s);
  return set;
}

void handleEndSignals(void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_mask = endSignalSet();
  for (int s : kEndSignals) ::sigaction(s, &action, nullptr);
}

// The end signals held back while the list of workers changes.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    const sigset_t set = endSignalSet();
    ::sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~EndSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// A worker: takes the next game nobody has taken, plays it and sends its record, until the
// games run out or one breaks an invariant. It dies with its parent.
[[noreturn]] void work(const Run& run, Shared& shared, unsigned long long w, int fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != gParent) std::_Exit(1);  // the parent died before the line above
  const unsigned long long games = gamesOfShard(run);
  for (;;) {
    const unsigned long long i = shared.next.fetch_add(1);
    if (i >= games) break;
    shared.playing[w].store(i + 1);
    const GameRecord r = playGame(run, gameOfShard(run, i));
    if (!sendRecord(fd, i, r)) break;
    shared.playing[w].store(0);
    if (r.violation) break;
  }
  ::close(fd);
  std::_Exit(0);
}

// How a process ended, for a message: "exit code 3", "killed by signal 9".
void describeEnd(int status, char (&text)[64]) {
  if (WIFSIGNALED(status))
    std::snprintf(text, sizeof text, "killed by signal %d", WTERMSIG(status));
  else
    std::snprintf(text, sizeof text, "exit code %d", WEXITSTATUS(status));
}

// Waits for worker `w` to end and takes it off the list; its status.
int reap(int w) {
  EndSignalsHeld held;
  int status = 0;
  while (::waitpid(gWorkers[w], &status, 0) < 0 && errno == EINTR) {
  }
  gWorkers[w] = 0;
  return status;
}

}  // namespace

int playInWorkers(const Run& run, Report& report) {
  std::fflush(stdout);
  void* memory =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    report.fail("mmap: %s", std::strerror(errno));
    return 1;
  }
  Shared* shared = new (memory) Shared;
  gParent = ::getpid();
  gWorkerCount = 0;
  handleEndSignals(endWorkersAndDie);
  const unsigned long long games = gamesOfShard(run);
  std::vector<pollfd> pipes;
  std::vector<int> workerOfPipe;
  for (unsigned long long w = 0; w < run.jobs && report.code() == 0; ++w) {
    int ends[2];
    if (::pipe(ends) != 0) {
      report.fail("pipe: %s", std::strerror(errno));
      break;
    }
    EndSignalsHeld held;
    const pid_t pid = ::fork();
    if (pid < 0) {
      report.fail("fork: %s", std::strerror(errno));
      ::close(ends[0]);
      ::close(ends[1]);
      break;
    }
    if (pid == 0) {
      handleEndSignals(SIG_DFL);
      const sigset_t set = endSignalSet();
      ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
      ::close(ends[0]);
      for (const pollfd& p : pipes) ::close(p.fd);
      work(run, *shared, w, ends[1]);
    }
    ::close(ends[1]);
    gWorkers[w] = pid;
    gWorkerCount = static_cast<int>(w + 1);
    pipes.push_back(pollfd{ends[0], POLLIN, 0});
    workerOfPipe.push_back(static_cast<int>(w));
  }
  // Records that came before those of earlier games wait here for their turn.
  std::map<unsigned long long, GameRecord> waiting;
  unsigned long long reported = 0;
  while (report.code() == 0 && reported < games) {
    const auto due = waiting.find(reported);
    if (due != waiting.end()) {
      report.add(due->second);
      waiting.erase(due);
      ++reported;
      continue;
    }
    if (pipes.empty()) {
      // Every worker has ended, and the game due was never sent.
      report.fail("the process playing game %llu stopped without its result",
                  gameOfShard(run, reported) + 1);
      break;
    }
    if (::poll(pipes.data(), pipes.size(), -1) < 0) {
      if (errno == EINTR) continue;
      report.fail("poll: %s", std::strerror(errno));
      break;
    }
    for (size_t p = pipes.size(); p-- > 0 && report.code() == 0;) {
      if (pipes[p].revents == 0) continue;
      unsigned long long i = 0;
      GameRecord r;
      if (receiveRecord(pipes[p].fd, i, r) && i < games) {
        waiting[i] = std::move(r);
        continue;
      }
      // The worker has ended (or sent something that is no record).
      const int w = workerOfPipe[p];
      ::close(pipes[p].fd);
      pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(p));
      workerOfPipe.erase(workerOfPipe.begin() + static_cast<std::ptrdiff_t>(p));
      const int status = reap(w);
      const unsigned long long playing = shared->playing[w].load();
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && playing == 0) continue;
      char how[64];
      describeEnd(status, how);
      if (playing > reported && waiting.count(playing - 1) == 0)
        report.fail("the process playing game %llu stopped without its result (%s)",
                    gameOfShard(run, playing - 1) + 1, how);
      else
        report.fail("a process playing the games ended (%s) between two games", how);
    }
  }
  for (const pollfd& p : pipes) ::close(p.fd);
  for (int w = 0; w < gWorkerCount; ++w) {
    if (gWorkers[w] <= 0) continue;
    if (report.code() != 0) ::kill(gWorkers[w], SIGTERM);  // games after the stop are not wanted
    reap(w);
  }
  handleEndSignals(SIG_DFL);
  ::munmap(memory, sizeof(Shared));
  return report.code();
}
