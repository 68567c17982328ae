// The time from a client's order to its updated view, over TCP on 127.0.0.1: the host's socket
// and connections serve in this thread's main loop while a client thread sends 1,000 orders
// one after the other through the encrypted channel, each changing the view, and times each
// until the view update is applied. The game is a fogged four-slot game at round 40, slot 0
// played by the client. Counters: the median, 99th percentile and slowest time in microseconds,
// and the process's resident memory (host and client together) in MiB at the end and at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ai/headless_game.h"
#include "net/channel.h"
#include "net/client_view.h"
#include "net/host_socket.h"
#include "tests/net/client_socket.h"

namespace {

constexpr int kCommands = 1000;
constexpr int32_t kBenchRound = 40;
const uint8_t kGame[kGameIdBytes] = {1, 4, 1, 4, 2, 1, 3, 5};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or 0.
double statusKiB(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double value = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atof(line + n + 1);
  std::fclose(f);
  return value;
}

void setUpGame() {
  std::srand(11);
  HeadlessSettings settings;
  const uint8_t personalities[] = {kHumanPlayer, kAzrael, kRoderick, kDoraperem};
  for (int p = 0; p < kConfigurableSlots; ++p) settings.personalities[p] = personalities[p];
  settings.options.unknownTeritory = 1;
  settings.checkInvariants = false;
  setUpHeadlessGame(settings);
  while (roundNumber < kBenchRound) playHeadlessRound(false);
  currentPlayer = 0;
}

// The client's side: the handshake, the first view, then the orders one by one; the time of
// each into `micros`. False when anything failed.
bool playOrders(const Invite& invite, std::vector<double>& micros) {
  ClientSocket socket(invite.port);
  if (!socket.c) return false;
  std::unique_ptr<SecureChannel> channel = socket.handshake(invite);
  Bytes held;
  if (!channel || !socket.firstView(*channel, held)) return false;
  for (int i = 0; i < kCommands; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Every order changes the view: the AUTOMOVE fields go back and forth.
    if (!socket.orderAndUpdate(*channel, Command{SetAutoMoveFields{i % 2 == 0 ? 10 : 20, 0, "5"}},
                               held))
      return false;
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return true;
}

double percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const size_t at = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[at];
}

void BM_CommandToView(benchmark::State& state) {
  setUpGame();
  Invite invite = newInvite("127.0.0.1", 0, kGame, 0);
  GMainContext* context = g_main_context_new();
  HostConnections connections(kGame, [&](int slot, uint8_t(&secret)[kInviteSecretBytes]) {
    std::memcpy(secret, invite.secret, kInviteSecretBytes);
    return slot == 0;
  });
  std::vector<double> micros;
  {
    HostSocket host(connections, context);
    std::string error;
    if (!host.listen("127.0.0.1", 0, error)) {
      state.SkipWithError(error.c_str());
      g_main_context_unref(context);
      return;
    }
    invite.port = host.port();
    for (auto _ : state) {
      micros.clear();
      std::atomic<bool> done{false}, ok{false};
      std::thread client([&] {
        ok = playOrders(invite, micros);
        done = true;
        g_main_context_wakeup(context);
      });
      while (!done) g_main_context_iteration(context, TRUE);
      client.join();
      if (!ok || micros.size() != static_cast<size_t>(kCommands)) {
        state.SkipWithError("the client's orders did not all come back as views");
        break;
      }
    }
  }
  g_main_context_unref(context);
  if (micros.empty()) return;
  state.counters["p50_us"] = percentile(micros, 0.50);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["max_us"] = percentile(micros, 1.0);
  state.counters["rss_mib"] = statusKiB("VmRSS") / 1024.0;
  state.counters["peak_rss_mib"] = statusKiB("VmHWM") / 1024.0;
}
BENCHMARK(BM_CommandToView)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
