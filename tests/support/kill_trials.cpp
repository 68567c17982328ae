/*
 * Forks a child to write, kills it after a delay, then matches the surviving game to a known
 * version by its tie and reads the sidecar against that tie. That read can itself move files, so a
 * check may change the folder it inspects.
 */
#include "support/kill_trials.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_folder.h"

int killTrialCount(int forTests) {
  const char* set = std::getenv("VQ_KILL_TRIALS");
  // atoi gives 0 for text without a leading number, so "abc" falls back to forTests just as "0"
  // does.
  const int n = set ? std::atoi(set) : 0;
  return n > 0 ? n : forTests;
}

void runAndKill(const std::function<void()>& write, long delayMicroseconds) {
  const pid_t child = ::fork();
  if (child == 0) {
    write();
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  ::usleep(static_cast<useconds_t>(delayMicroseconds));
  ::kill(child, SIGKILL);
  // Waiting reaps the child and ensures its writing has stopped before the caller inspects the
  // files.
  int status = 0;
  ::waitpid(child, &status, 0);
}

GameTie tieOfFile(const std::string& path) {
  const Bytes bytes = readFileBytes(path);
  return gameTieOf(bytes.data(), bytes.size());
}

std::string checkPairAfterKill(const std::string& game, const std::string& sidecar,
                               const std::vector<PairVersion>& versions, size_t firstNew,
                               KillTally& tally) {
  ++tally.kills;
  if (::access(game.c_str(), F_OK) != 0) {
    ++tally.noGame;
    return "";
  }
  const GameTie tie = tieOfFile(game);
  size_t which = 0;
  while (which < versions.size() && !(versions[which].tie == tie)) ++which;
  if (which == versions.size()) return "the saved game is none of the games written";
  // Sampled before readSidecar(), which may rename the staged file; present before and gone after
  // counts as stagedPlaced.
  const bool staged = ::access(stagedSidecarPath(sidecar).c_str(), F_OK) == 0;
  const SidecarRead read = readSidecar(sidecar, tie);
  if (read.status != SidecarStatus::kTied && read.status != SidecarStatus::kUntied)
    return "the sidecar of the game in place is lost (status " +
           std::to_string(static_cast<int>(read.status)) + ")";
  if (read.content != versions[which].sidecar)
    return "the sidecar of another game passes as this one's";
  if (staged && ::access(stagedSidecarPath(sidecar).c_str(), F_OK) != 0) ++tally.stagedPlaced;
  // With firstNew 1, index 0 counts as old and index 1 as new.
  ++(which < firstNew ? tally.oldPair : tally.newPair);
  return "";
}
