// Kill trials of a saved game written with a sidecar: a child process writes, is killed at a
// random moment, and the pair left on disk is checked as a load would read it. The number of
// kills is small for the test suite; VQ_KILL_TRIALS sets it for a soak (scripts/soak_kills.sh).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "state/sidecar.h"

// One game a trial writes: the tie of its file and the sidecar content that belongs to it.
struct PairVersion {
  GameTie tie;
  std::string sidecar;
};

// What the kills left, counted over a trial.
struct KillTally {
  int kills = 0;
  int noGame = 0;        // no saved game yet (killed before the first one was in place)
  int stagedPlaced = 0;  // killed between the game and its sidecar: the load put it in place
  int oldPair = 0;       // the game before the write
  int newPair = 0;       // the game of the write
};

// VQ_KILL_TRIALS when set to a positive number, else `forTests`.
int killTrialCount(int forTests);

// Runs `write` in a child process and kills it `delayMicroseconds` later (or lets it end).
void runAndKill(const std::function<void()>& write, long delayMicroseconds);

// Reads the pair at `game` and `sidecar` as a load does and checks that the game is one of
// `versions` (or absent) and the sidecar the one of that version. "" when right, else what is
// wrong. Versions before `firstNew` count as the old pair in `tally`.
std::string checkPairAfterKill(const std::string& game, const std::string& sidecar,
                               const std::vector<PairVersion>& versions, size_t firstNew,
                               KillTally& tally);

// The tie of the saved-game file at `path` as it is now.
GameTie tieOfFile(const std::string& path);
