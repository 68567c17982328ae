// The send-fleet screen's forecast: one update (the arrival round and the battles of the
// chance to take the target) as the player changes a number.
#include <benchmark/benchmark.h>

#include "rules/fleet_forecast.h"
#include "state/game_state.h"

namespace {

constexpr int kSource = 123;
constexpr int kTarget = 456;

// The sender's ships at the source; a defended enemy planet with a large garrison, the kind
// of battle that runs every attack of both combat rounds.
void setUpBattle(int defenders) {
  resetGameState();
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kBlade;
  PlayerType[2] = kBlade;
  roundNumber = 20;
  Fleet& own = Intel[kSource][0].fleets[1];
  own.fighters = 100000;
  own.destroyers = 10000;
  own.techLevel = 3.0;
  own.combatRate = 60;
  SectorView& known = Intel[kTarget][0];
  known.hasPlanet = 1;
  known.owner = 1;
  known.techLevel = 2.5;
  known.combatRate = 70;
  known.defenses = 400;
  known.fleets[2] = Fleet{defenders, defenders / 10, 70, {}, 2.5, 0, 1, {}};
  // A third side in orbit, so that more than two sides attack.
  known.fleets[3] = Fleet{defenders / 2, defenders / 20, 50, {}, 2.0, 0, 2, {}};
}

void BM_ForecastUpdate(benchmark::State& state) {
  const int defenders = static_cast<int>(state.range(0));
  setUpBattle(defenders);
  for (auto _ : state) {
    FleetForecast f = forecastFleet(0, kSource, kTarget, defenders, defenders / 10);
    benchmark::DoNotOptimize(f);
  }
  state.counters["battles"] = kForecastBattles;
}
BENCHMARK(BM_ForecastUpdate)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Deep space: the arrival round alone, no battles.
void BM_ForecastArrivalOnly(benchmark::State& state) {
  setUpBattle(10);
  for (auto _ : state) {
    FleetForecast f = forecastFleet(0, kSource, 999, 10, 1);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_ForecastArrivalOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
