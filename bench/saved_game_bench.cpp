// Saving and loading a real game: the state of a four-computer game at round 60 (about 46 KB
// compressed). Figures:
//   - BM_ValidateSavedGame: the check of a decoded file's content;
//   - BM_WriteSavedGame: a save at compression level 9, through the temporary file;
//   - BM_LoadSavedGame: a load (open, decode, check, apply), timed against zlib's own inflate
//     of the same file's bytes read from the same file, in the same iteration
//     ("inflate_ms", "x_inflate"): the least a load of this format can cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "state/game_state.h"
#include "state/saved_game.h"

namespace {

// A four-computer game with aliens and revolts played to round 60 (the first seed whose game
// is still running then).
void setUpGame() {
  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineup[p];
  s.options.alienAttacks = 1;
  s.options.planetsCanRevolt = 1;
  for (unsigned seed = 11; seed < 60; ++seed) {
    std::srand(seed);
    setUpHeadlessGame(s);
    while (Session.gameRunning && roundNumber < 60) playHeadlessRound();
    if (Session.gameRunning) break;
  }
}

std::string benchPath() {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/vq_bench_%ld.gam", static_cast<long>(getpid()));
  return path;
}

// Reads the whole file at `path` and inflates its gzip stream into `out`; returns the number
// of bytes decoded (0 on any failure).
size_t inflateFile(const std::string& path, std::vector<uint8_t>& compressed,
                   std::vector<uint8_t>& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t size = 0;
  for (;;) {
    if (size == compressed.size()) compressed.resize(compressed.size() * 2 + 4096);
    const ssize_t got = read(fd, compressed.data() + size, compressed.size() - size);
    if (got <= 0) break;
    size += static_cast<size_t>(got);
  }
  close(fd);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return 0;  // gzip wrapper
  z.next_in = compressed.data();
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const size_t decoded = z.total_out;
  inflateEnd(&z);
  return result == Z_STREAM_END ? decoded : 0;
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
  using Clock = std::chrono::steady_clock;
  setUpGame();
  std::string path = benchPath();
  if (!writeSavedGame(path)) {
    state.SkipWithError("cannot write the saved game");
    return;
  }
  std::vector<uint8_t> compressed, decoded(kSavedGameSize);
  double loadMs = 0.0, inflateMs = 0.0;
  for (auto _ : state) {
    const Clock::time_point loadStart = Clock::now();
    const LoadResult loaded = loadSavedGame(path);
    const Clock::time_point inflateStart = Clock::now();
    const size_t size = inflateFile(path, compressed, decoded);
    const Clock::time_point end = Clock::now();
    if (loaded.outcome != LoadOutcome::kLoaded || size != kSavedGameSize) {
      state.SkipWithError("the saved game does not load");
      break;
    }
    loadMs += std::chrono::duration<double, std::milli>(inflateStart - loadStart).count();
    inflateMs += std::chrono::duration<double, std::milli>(end - inflateStart).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / n;
  state.counters["inflate_ms"] = inflateMs / n;
  state.counters["x_inflate"] = inflateMs > 0.0 ? loadMs / inflateMs : 0.0;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) state.counters["file_kb"] = info.st_size / 1024.0;
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadSavedGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
