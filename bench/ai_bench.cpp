// Speed of the computer players and of the round step they drive: one round step of a
// mid-game galaxy, one turn of each personality, a whole four-computer game, and the floor
// of a round step: copying the bytes of the history shift and the knowledge refresh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/computer_turn.h"
#include "ai/headless_game.h"
#include "rules/end_turn.h"
#include "state/game_state.h"

namespace {

// Everything a game changes, kept aside so that each iteration starts from the same state.
struct Snapshot {
  std::unique_ptr<SectorView[]> galaxy{new SectorView[kSectorCount * kViewsPerSector]};
  std::unique_ptr<SectorView[]> intel{new SectorView[kSectorCount * kViewsPerSector]};
  std::unique_ptr<FleetSlot[]> transit{new FleetSlot[kSectorCount * kSlotsPerSector]};
  std::unique_ptr<EventMessage[]> events{new EventMessage[kEventEntries]};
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

void BM_RoundStep(benchmark::State& state) {
  const Snapshot& start = midGame(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    start.restore();
    currentPlayer = kPlayerSlots - 1;  // the next endTurn wraps to slot 0
    std::srand(5);
    state.ResumeTiming();
    endTurn();
    benchmark::ClobberMemory();
  }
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

void BM_WholeGame(benchmark::State& state) {
  int64_t rounds = 0;
  for (auto _ : state) {
    std::srand(static_cast<unsigned>(state.iterations() + 1));
    HeadlessSettings s = fourComputers();
    s.roundLimit = 300;
    const HeadlessResult r = playHeadlessGame(s);
    rounds += r.rounds;
    benchmark::DoNotOptimize(r.hash);
  }
  state.counters["rounds"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Iterations(5)->Unit(benchmark::kMillisecond);

// The copies a round step cannot avoid: the five-view history shift of all 1000 sectors and
// the refresh of the six knowledge views from the one-round-old view.
void BM_RoundStepCopyFloor(benchmark::State& state) {
  static SectorView history[kSectorCount][kViewsPerSector];
  static SectorView knowledge[kSectorCount][kViewsPerSector];
  for (auto _ : state) {
    for (int s = 0; s < kSectorCount; ++s)
      std::memmove(&history[s][1], &history[s][0], 5 * sizeof(SectorView));
    for (int s = 0; s < kSectorCount; ++s)
      for (int p = 0; p < kPlayerSlots; ++p)
        std::memcpy(&knowledge[s][p], &history[s][1], sizeof(SectorView));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSectorCount * 11 *
                          static_cast<int64_t>(sizeof(SectorView)));
}
BENCHMARK(BM_RoundStepCopyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
