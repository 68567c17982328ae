// Plays computer-only games without a window and reports how they went: a standing per
// round (with --hashes also the hash of the whole state after every round, to compare two
// builds round by round), the winner, the rounds played and a hash of the final state; with
// several games a summary of wins per personality. Stops at the first broken invariant. With --jobs
// the games are played by several processes; the report is the same, in the same order. With
// --shard a run is shared out to several machines, with --json its report is for programs, and
// `simulate merge` and `simulate compare` read such reports.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "rules/battle_record.h"
#include "tools/simulate_merge.h"
#include "tools/simulate_record.h"
#include "tools/simulate_workers.h"

namespace {

// Writes the record of every battle to a file, in the order the battles are fought.
class BattleFile : public BattleSink {
 public:
  explicit BattleFile(std::FILE* file) : file_(file) {}
  void battleFought(const BattleRecord& record) override {
    const std::string text = formatBattleRecord(record);
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is a report that cannot be written: a message and exit 1, not a silent death.
  ::signal(SIGPIPE, SIG_IGN);
  if (argc > 1 && std::strcmp(argv[1], "merge") == 0) return mergeCommand(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "compare") == 0) return compareCommand(argc - 2, argv + 2);
  Run run;
  if (const int code = parseRunOptions(argc, argv, run); code >= 0) return code;
  if (run.replay) return replayRecord(run.replay);
  GameRecorder recorder(run);
  if (run.record) run.afterRound = [&] { recorder.roundEnded(); };
  std::FILE* battles = run.battles ? std::fopen(run.battles, "w") : nullptr;
  if (run.battles && !battles) {
    std::fprintf(stderr, "simulate: cannot write the battles to '%s': %s\n", run.battles,
                 std::strerror(errno));
    return 2;
  }
  BattleFile battleFile(battles);
  if (battles) setBattleSink(&battleFile);
  Report report(run);
  if (run.jobs > 1) {
    playInWorkers(run, report);
  } else {
    for (unsigned long long i = 0; i < gamesOfShard(run); ++i) {
      if (run.record) recorder.startGame(gameOfShard(run, i));
      const bool goOn = report.add(playGame(run, gameOfShard(run, i)));
      if (run.record) recorder.endGame();
      if (!goOn) break;
    }
  }
  int code = report.finish();
  if (run.record && !recorder.write(run.record)) {
    std::fprintf(stderr, "simulate: cannot write the record '%s'\n", run.record);
    if (code == 0) code = 1;
  }
  if (!battles) return code;
  setBattleSink(nullptr);
  if (std::fclose(battles) != 0 || battleFile.failed()) {
    std::fprintf(stderr, "simulate: the battles could not all be written to '%s'\n", run.battles);
    return code == 0 ? 1 : code;
  }
  return code;
}
