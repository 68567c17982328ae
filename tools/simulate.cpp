// Plays computer-only games without a window and reports how they went: a standing per
// round (with --hashes also the hash of the whole state after every round, to compare two
// builds round by round), the winner, the rounds played and a hash of the final state; with
// several games a summary of wins per personality. Stops at the first broken invariant. With --jobs
// the games are played by several processes; the report is the same, in the same order.
#include <signal.h>

#include "tools/simulate_workers.h"

int main(int argc, char** argv) {
  Run run;
  if (const int code = parseRunOptions(argc, argv, run); code >= 0) return code;
  // A closed pipe is a report that cannot be written: a message and exit 1, not a silent death.
  ::signal(SIGPIPE, SIG_IGN);
  Report report(run);
  if (run.jobs > 1) {
    playInWorkers(run, report);
  } else {
    for (unsigned long long i = 0; i < gamesOfShard(run); ++i)
      if (!report.add(playGame(run, gameOfShard(run, i)))) break;
  }
  return report.finish();
}
