// Speed of the computer players and of the round step they drive, each figure beside the
// floor it is measured against:
//   - BM_RoundStep: one round step of a mid-game galaxy (round 60 of a four-computer game),
//     timed against its least-work floor, one visit of the 1000 sectors' planets, measured in
//     the same iteration from the same restored state ("least_work_us", "x_least_work"), and
//     against the copies alone that the history and knowledge views of the sectors that
//     changed take in this table layout ("changed_copies_us", "x_changed_copies");
//   - BM_RoundStepMemoryFloor: the memory floor of the table layout, the time to move the
//     bytes a round step moves when it copies all six views of every sector into the history
//     and the knowledge and reads every transit slot;
//   - BM_ComputerTurn: one turn of each personality;
//   - BM_WholeGame: whole four-computer games in one process, with the invariant checks after
//     every round (1) and without them (0), as games per second;
//   - BM_SimulateJobs: the simulate program playing 240 games with 1 job, 16 jobs and one job
//     per core, as games per second of wall time ("jobs" says how many ran);
//   - BM_SimulateReport: simulate playing 1,000 games with one job per core, its report as
//     text and as JSON lines, as games per second of wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_turn.h"
#include "ai/headless_game.h"
#include "rules/end_turn.h"
#include "state/game_state.h"
#include "state/transit_index.h"
#include "state/view_changes.h"

namespace {

// Everything a game changes, kept aside so that each iteration starts from the same state.
struct Snapshot {
  std::unique_ptr<SectorView[]> galaxy{new SectorView[kSectorCount * kViewsPerSector]};
  std::unique_ptr<SectorView[]> intel{new SectorView[kSectorCount * kViewsPerSector]};
  std::unique_ptr<FleetSlot[]> transit{new FleetSlot[kSectorCount * kSlotsPerSector]};
  std::unique_ptr<EventMessage[]> events{new EventMessage[kEventEntries]};
  // What the game keeps in memory beside the tables from one round step to the next.
  TransitIndex index;
  ViewChanges changes;
  uint8_t types[kPlayerSlots];
  int32_t hx[kPlayerSlots], hy[kPlayerSlots], hz[kPlayerSlots];
  AllianceRecord alliance[kPlayerSlots];
  uint8_t allowed[kPlayerSlots];
  int32_t round;
  int8_t player;
  uint8_t running;

  void save() {
    std::memcpy(galaxy.get(), Galaxy, sizeof Galaxy);
    std::memcpy(intel.get(), Intel, sizeof Intel);
    std::memcpy(transit.get(), TransitTable, sizeof TransitTable);
    index = transitIndex;
    changes = viewChanges;
    std::memcpy(events.get(), EventQueue, sizeof EventQueue);
    std::memcpy(types, PlayerType, sizeof types);
    std::memcpy(hx, homeX, sizeof hx);
    std::memcpy(hy, homeY, sizeof hy);
    std::memcpy(hz, homeZ, sizeof hz);
    std::memcpy(alliance, Alliance, sizeof alliance);
    std::memcpy(allowed, allianceAllowed, sizeof allowed);
    round = roundNumber;
    player = currentPlayer;
    running = Session.gameRunning;
  }
  void restore() const {
    std::memcpy(Galaxy, galaxy.get(), sizeof Galaxy);
    std::memcpy(Intel, intel.get(), sizeof Intel);
    std::memcpy(TransitTable, transit.get(), sizeof TransitTable);
    transitIndex = index;
    viewChanges = changes;
    std::memcpy(EventQueue, events.get(), sizeof EventQueue);
    std::memcpy(PlayerType, types, sizeof types);
    std::memcpy(homeX, hx, sizeof hx);
    std::memcpy(homeY, hy, sizeof hy);
    std::memcpy(homeZ, hz, sizeof hz);
    std::memcpy(Alliance, alliance, sizeof alliance);
    std::memcpy(allianceAllowed, allowed, sizeof allowed);
    roundNumber = round;
    currentPlayer = player;
    Session.gameRunning = running;
  }
};

HeadlessSettings fourComputers() {
  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(s.personalities, lineup, sizeof lineup);
  s.options.alienAttacks = 1;
  s.options.planetsCanRevolt = 1;
  return s;
}

// A galaxy after 60 rounds of a four-computer game (still running), with fog of war when
// `fog` is set.
const Snapshot& midGame(bool fog) {
  static Snapshot snapshots[2];
  static bool made[2] = {false, false};
  if (!made[fog]) {
    HeadlessSettings s = fourComputers();
    s.options.unknownTeritory = fog ? 1 : 0;
    for (unsigned seed = 11; seed < 60; ++seed) {  // the first game still running at round 60
      std::srand(seed);
      setUpHeadlessGame(s);
      while (Session.gameRunning && roundNumber < 60) playHeadlessRound();
      if (Session.gameRunning) break;
    }
    snapshots[fog].save();
    made[fog] = true;
  }
  return snapshots[fog];
}

// The least work of a round step: every sector's planet visited once (read, and its morale
// written), as the production and morale steps must. Returns a sum so that nothing is dropped.
double visitEveryPlanet() {
  double sum = 0.0;
  for (auto& views : Galaxy) {
    SectorView& v = views[0];
    if (!v.hasPlanet) continue;
    const int garrison = fleetIndexOf(v.owner);
    sum += v.production + v.techLevel + v.defenses;
    if (garrison >= 0) sum += v.fleets[garrison].fighters + v.fleets[garrison].destroyers;
    v.morale += 1;
  }
  return sum;
}

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The sectors whose views a round step from the snapshot copies: those whose history moved
// and those whose knowledge was refreshed (the same every time, from the same state).
struct CopiedSectors {
  std::vector<int> history, knowledge;
};

CopiedSectors sectorsCopiedBy(const Snapshot& start) {
  start.restore();
  currentPlayer = kPlayerSlots - 1;
  std::srand(5);
  endTurn();
  CopiedSectors copied;
  for (int s = 0; s < kSectorCount; ++s) {
    if (viewChanges.historyMoved[s]) copied.history.push_back(s);
    if (viewChanges.refreshed[s]) copied.knowledge.push_back(s);
  }
  return copied;
}

// The copies alone that the step makes of what changed: five history views moved back and six
// knowledge views written for each such sector.
void copyWhatChanged(const CopiedSectors& copied) {
  for (int s : copied.history)
    std::memmove(&Galaxy[s][1], &Galaxy[s][0], (kViewsPerSector - 1) * sizeof(SectorView));
  for (int s : copied.knowledge)
    for (int p = 0; p < kPlayerSlots; ++p)
      std::memcpy(&Intel[s][p], &Galaxy[s][1], sizeof(SectorView));
}

// One round step (endTurn from the last slot) from the same mid-game state each time, and in
// the same iteration, from the same restored state, the least-work floor and the copies of
// what changed. The argument chooses fog of war.
void BM_RoundStep(benchmark::State& state) {
  const Snapshot& start = midGame(state.range(0) != 0);
  const CopiedSectors copied = sectorsCopiedBy(start);
  double stepUs = 0.0, floorUs = 0.0, copiesUs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    start.restore();
    const Clock::time_point floorStart = Clock::now();
    benchmark::DoNotOptimize(visitEveryPlanet());
    benchmark::ClobberMemory();
    floorUs += microseconds(Clock::now() - floorStart);
    start.restore();
    const Clock::time_point copiesStart = Clock::now();
    copyWhatChanged(copied);
    benchmark::ClobberMemory();
    copiesUs += microseconds(Clock::now() - copiesStart);
    start.restore();
    currentPlayer = kPlayerSlots - 1;  // the next endTurn wraps to slot 0
    std::srand(5);
    state.ResumeTiming();
    const Clock::time_point stepStart = Clock::now();
    endTurn();
    benchmark::ClobberMemory();
    stepUs += microseconds(Clock::now() - stepStart);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["step_us"] = stepUs / n;
  state.counters["least_work_us"] = floorUs / n;
  state.counters["x_least_work"] = floorUs > 0.0 ? stepUs / floorUs : 0.0;
  state.counters["changed_copies_us"] = copiesUs / n;
  state.counters["x_changed_copies"] = copiesUs > 0.0 ? stepUs / copiesUs : 0.0;
  state.counters["sectors_copied"] = static_cast<double>(copied.history.size());
  state.SetLabel(state.range(0) ? "fog of war" : "all seen");
}
BENCHMARK(BM_RoundStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ComputerTurn(benchmark::State& state) {
  const Snapshot& start = midGame(false);
  const auto type = static_cast<uint8_t>(state.range(0));
  // The slot of the mid-game galaxy holding the most planets plays the personality.
  start.restore();
  int slot = 0;
  for (int p = 1; p < kConfigurableSlots; ++p)
    if (standingOf(p).planets > standingOf(slot).planets) slot = p;
  for (auto _ : state) {
    state.PauseTiming();
    start.restore();
    currentPlayer = static_cast<int8_t>(slot);
    PlayerType[slot] = type;
    allianceAllowed[slot] = 1;
    std::srand(5);
    state.ResumeTiming();
    computerTurn();
    benchmark::ClobberMemory();
  }
  state.SetLabel(personalityName(type));
}
BENCHMARK(BM_ComputerTurn)->DenseRange(kBlade, kRoderick)->Unit(benchmark::kMicrosecond);

// Whole four-computer games (round limit 300) with seeds 1, 2, ... in this process, with the
// invariant checks after every round (argument 1) or without them (0).
void BM_WholeGame(benchmark::State& state) {
  int64_t rounds = 0, games = 0;
  unsigned seed = 1;
  for (auto _ : state) {
    std::srand(seed++);
    HeadlessSettings s = fourComputers();
    s.roundLimit = 300;
    s.checkInvariants = state.range(0) != 0;
    const HeadlessResult r = playHeadlessGame(s);
    rounds += r.rounds;
    ++games;
    benchmark::DoNotOptimize(r.hash);
  }
  state.counters["rounds"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kAvgIterations);
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) ? "checks on" : "checks off");
}
BENCHMARK(BM_WholeGame)->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);

// The memory floor of the table layout: the bytes a round step moves when it shifts all five
// history views of every sector, copies a view into all six knowledge views and reads every
// transit slot. A step that copies only what changed and keeps an index of the fleets in
// flight can go below it; the least-work floor is in BM_RoundStep.
void BM_RoundStepMemoryFloor(benchmark::State& state) {
  static SectorView history[kSectorCount][kViewsPerSector];
  static SectorView knowledge[kSectorCount][kViewsPerSector];
  static FleetSlot transit[kSectorCount][kSlotsPerSector];
  for (auto _ : state) {
    for (int s = 0; s < kSectorCount; ++s)
      std::memmove(&history[s][1], &history[s][0], (kViewsPerSector - 1) * sizeof(SectorView));
    for (int s = 0; s < kSectorCount; ++s)
      for (int p = 0; p < kPlayerSlots; ++p)
        std::memcpy(&knowledge[s][p], &history[s][1], sizeof(SectorView));
    int32_t ships = 0;
    for (const auto& slots : transit)
      for (const FleetSlot& slot : slots) ships |= slot.fighters | slot.destroyers;
    benchmark::DoNotOptimize(ships);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          (sizeof history + sizeof knowledge + sizeof transit));
}
BENCHMARK(BM_RoundStepMemoryFloor)->Unit(benchmark::kMicrosecond);

// The simulate program next to this one (<build>/tools/simulate), or "" when it is missing.
std::string simulateProgram() {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return "";
  exe[length] = '\0';
  std::string path(exe);
  path = path.substr(0, path.rfind('/')) + "/../tools/simulate";
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

// Runs simulate with `args` (stdout to /dev/null) to its end; false when it failed.
bool runSimulate(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// 240 games of simulate (seeds 1..240, checks on, no standings) with `jobs` processes, timed by
// the wall clock from start to exit, start-up of the processes included: enough games that
// each of 16 workers plays about 15, so that the figure is the games' and not the start-up's
// or the last long game's. The argument 0 stands for one job per core.
void BM_SimulateJobs(benchmark::State& state) {
  const std::string program = simulateProgram();
  if (program.empty()) {
    state.SkipWithError("simulate not found beside the benchmarks (<build>/tools/simulate)");
    return;
  }
  const long jobs =
      state.range(0) > 0 ? state.range(0) : static_cast<long>(std::thread::hardware_concurrency());
  const int kGames = 240;
  int64_t games = 0;
  for (auto _ : state) {
    if (!runSimulate(program, {"--quiet", "--games", std::to_string(kGames), "--jobs",
                               std::to_string(jobs)})) {
      state.SkipWithError("simulate failed (does it take --jobs?)");
      return;
    }
    games += kGames;
  }
  state.counters["jobs"] = static_cast<double>(jobs);
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateJobs)
    ->Arg(1)
    ->Arg(16)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 1,000 games of simulate with one job per core, reported as text (0) and as JSON lines (1):
// the JSON report costs no more than the text one.
void BM_SimulateReport(benchmark::State& state) {
  const std::string program = simulateProgram();
  if (program.empty()) {
    state.SkipWithError("simulate not found beside the benchmarks (<build>/tools/simulate)");
    return;
  }
  const int kGames = 1000;
  std::vector<std::string> args{"--quiet", "--games", std::to_string(kGames)};
  if (state.range(0) == 1) args.push_back("--json");
  int64_t games = 0;
  for (auto _ : state) {
    if (!runSimulate(program, args)) {
      state.SkipWithError("simulate failed (does it take --json?)");
      return;
    }
    games += kGames;
  }
  state.counters["json"] = static_cast<double>(state.range(0));
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateReport)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
