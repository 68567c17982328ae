// What the host does for one client after each round of a fogged four-computer game: the view
// of a slot built from the tables and written as bytes (BM_BuildView), the compressed update
// from the view of the round before (BM_ViewUpdate), and the client's side, the update applied
// and checked (BM_ApplyUpdate). The counters give the sizes on the wire: "full_bytes" of the
// first view, "update_bytes" of a round's update.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ai/headless_game.h"
#include "net/client_view.h"

namespace {

constexpr int32_t kBenchRound = 40;

// The views of slot 0 at the end of rounds kBenchRound - 1 and kBenchRound.
struct TwoRounds {
  Bytes before, after;
  TwoRounds() {
    std::srand(11);
    HeadlessSettings settings;
    const uint8_t personalities[] = {kAzrael, kRoderick, kDoraperem, kBinaryPlayer};
    for (int p = 0; p < kConfigurableSlots; ++p) settings.personalities[p] = personalities[p];
    settings.options.unknownTeritory = 1;
    settings.checkInvariants = false;
    setUpHeadlessGame(settings);
    while (roundNumber < kBenchRound - 1) playHeadlessRound(false);
    before = serializeView(buildSlotView(0));
    playHeadlessRound(false);
    after = serializeView(buildSlotView(0));
  }
};

const TwoRounds& game() {
  static const TwoRounds rounds;
  return rounds;
}

void BM_BuildView(benchmark::State& state) {
  game();
  for (auto _ : state) benchmark::DoNotOptimize(serializeView(buildSlotView(0)));
  state.counters["full_bytes"] =
      static_cast<double>(fullViewMessage(game().after).compressed.size());
}
BENCHMARK(BM_BuildView)->Unit(benchmark::kMicrosecond);

void BM_ViewUpdate(benchmark::State& state) {
  const TwoRounds& g = game();
  for (auto _ : state) benchmark::DoNotOptimize(viewUpdateMessage(g.before, g.after));
  state.counters["update_bytes"] =
      static_cast<double>(viewUpdateMessage(g.before, g.after).compressed.size());
}
BENCHMARK(BM_ViewUpdate)->Unit(benchmark::kMicrosecond);

void BM_ApplyUpdate(benchmark::State& state) {
  const TwoRounds& g = game();
  const ViewUpdate update = viewUpdateMessage(g.before, g.after);
  std::string error;
  for (auto _ : state) {
    Bytes held = g.before;
    if (!applyViewUpdate(update, held, error)) state.SkipWithError(error.c_str());
    SlotView view;
    if (!parseView(held, view, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_ApplyUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
