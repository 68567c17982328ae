// Saving and loading a whole game: the check, the compression at level 9 and the decoding.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/saved_game.h"

namespace {

// A game of the usual shape: 40 planets with garrisons, a few fleets in flight.
void setUpGame() {
  resetGameState();
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) {
      Galaxy[s][v].owner = kOwnerNone;
      copyText(Galaxy[s][v].name, "Deep Space");
      Intel[s][v].owner = kOwnerNeutral;
    }
  for (int n = 0; n < kPlanetCount; ++n) {
    SectorView& v = Galaxy[(n * 211) % kSectorCount][0];
    v.hasPlanet = 1;
    copyText(v.name, kPlanetNames[n]);
    v.owner = kOwnerNeutral;
    v.techLevel = 1.0;
    v.production = 5.0;
    v.fleets[0].fighters = 10;
    TransitTable[(n * 211) % kSectorCount][0] = Fleet{5, 0, 30, {}, 1.0, 3, 0, {}};
  }
  currentPlayer = 0;
  roundNumber = 12;
}

std::string benchPath() {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/vq_bench_%ld.gam", static_cast<long>(getpid()));
  return path;
}

void BM_ValidateSavedGame(benchmark::State& state) {
  setUpGame();
  std::vector<uint8_t> content(kSavedGameSize);
  serializeGame(content.data());
  for (auto _ : state) benchmark::DoNotOptimize(validateSavedGame(content.data(), content.size()));
}
BENCHMARK(BM_ValidateSavedGame)->Unit(benchmark::kMillisecond);

void BM_WriteSavedGame(benchmark::State& state) {
  setUpGame();
  std::string path = benchPath();
  for (auto _ : state) benchmark::DoNotOptimize(writeSavedGame(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteSavedGame)->Unit(benchmark::kMillisecond);

void BM_LoadSavedGame(benchmark::State& state) {
  setUpGame();
  std::string path = benchPath();
  writeSavedGame(path);
  for (auto _ : state) benchmark::DoNotOptimize(loadSavedGame(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadSavedGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
