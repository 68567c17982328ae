// Fuzzes the commands: from one of a few start games, a sequence of orders of every kind,
// valid and invalid, from any slot (and whole computer turns between them) goes through
// applyCommand() and the round step. A refused order must change no byte of any table and
// be refused by check() alike; after every round step the invariants and the caches beside
// the tables must hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "ai/headless_game.h"
#include "rules/commands.h"
#include "state/cache_checks.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/invariants.h"

namespace {

// Every table of the game, copied whole.
struct Snapshot {
  std::vector<uint8_t> bytes;
  void take() {
    bytes.clear();
    forEachGameTable([&](const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    });
  }
  bool same() const {
    size_t at = 0;
    bool equal = true;
    forEachGameTable([&](const void* p, size_t n) {
      equal = equal && std::memcmp(bytes.data() + at, p, n) == 0;
      at += n;
    });
    return equal;
  }
};

// A number near the ranges the checks guard, or any int now and then.
int nearRange(FuzzedDataProvider& in, int low, int high) {
  if (in.ConsumeIntegralInRange(0, 15) == 0) return in.ConsumeIntegral<int>();
  return in.ConsumeIntegralInRange(low - 2, high + 2);
}

ProductionPlan planFrom(FuzzedDataProvider& in) {
  ProductionPlan plan{};
  for (uint8_t& share : plan.shares) share = in.ConsumeIntegralInRange<uint8_t>(0, 130);
  for (uint8_t& code : plan.order) code = in.ConsumeIntegralInRange<uint8_t>(0, 5);
  plan.absolute = in.ConsumeIntegralInRange<uint8_t>(0, 2);
  return plan;
}

// The slot's strongest sector often, so that launches are often valid.
int sectorFrom(FuzzedDataProvider& in, int slot) {
  if (isPlayerSlot(slot) && in.ConsumeBool() && homeX[slot] >= 0)
    return sectorNumber(homeX[slot], homeY[slot], homeZ[slot]);
  return nearRange(in, 0, kSectorCount - 1);
}

Command commandFrom(FuzzedDataProvider& in, int slot) {
  switch (in.ConsumeIntegralInRange(0, 10)) {
    case 0: {
      const int from = sectorFrom(in, slot);
      const int to = sectorFrom(in, slot);
      return LaunchFleet{from, to, nearRange(in, 0, 60), nearRange(in, 0, 6)};
    }
    case 1:
      return SetPlanetPlan{sectorFrom(in, slot), planFrom(in)};
    case 2:
      return SetDefaultPlan{planFrom(in)};
    case 3:
      return SetAllPlans{planFrom(in)};
    case 4: {
      SetAutoMoveFields c{nearRange(in, 0, 9999), nearRange(in, 0, 9999), {}};
      for (char& ch : c.target) ch = static_cast<char>(in.ConsumeIntegralInRange('/', ':'));
      c.target[in.ConsumeIntegralInRange(0, 3)] = '\0';
      return c;
    }
    case 5:
      return AutoMoveDoIt{nearRange(in, 0, 30), nearRange(in, 0, 3), sectorFrom(in, slot)};
    case 6:
      return SetHome{nearRange(in, -1, 9), nearRange(in, 0, 9), nearRange(in, 0, 9)};
    case 7:
      return ProposeAlliance{nearRange(in, 0, kPlayerSlots - 1), nearRange(in, 0, 99),
                             nearRange(in, 0, 99)};
    case 8:
      return AnswerAlliance{in.ConsumeBool()};
    case 9:
      return DissolveAlliance{};
    default:
      return EndTurn{};
  }
}

void mustHold(bool condition) {
  if (!condition) std::abort();
}

void checkRound() {
  const InvariantViolation v = checkInvariants();
  mustHold(!v.found);
  int sector = -1;
  mustHold(cacheProblem(&sector) == nullptr);
}

Snapshot before;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The start games: a few line-ups and option sets, each from its own seed.
  static const uint8_t kLineups[][kConfigurableSlots] = {
      {kBlade, kDoraperem, kAzrael, kRoderick},
      {kBinaryPlayer, kNoPlayer, kBlade, kNoPlayer},
      {kAzrael, kRoderick, kNoPlayer, kNoPlayer},
  };
  const int start = in.ConsumeIntegralInRange(0, 5);
  HeadlessSettings settings;
  for (int p = 0; p < kConfigurableSlots; ++p)
    settings.personalities[p] = kLineups[start % std::size(kLineups)][p];
  settings.options.unknownTeritory = start % 2;
  settings.options.plain2DMap = start == 3;
  settings.options.alienAttacks = settings.options.examineWrecks = start >= 4;
  clearGameRandScript();
  std::srand(static_cast<unsigned>(start + 1));
  setUpHeadlessGame(settings);

  for (int step = 0; step < 200 && Session.gameRunning && in.remaining_bytes() > 0; ++step) {
    const int32_t round = roundNumber;
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
      // The current slot's computer plays its turn, as between the players' orders.
      playHeadlessTurn(false);
    } else {
      const int slot = in.ConsumeIntegralInRange(-1, kPlayerSlots);
      const Command command = commandFrom(in, slot);
      const CommandResult checked = check(slot, command);
      if (checked.refused) {
        before.take();
        const CommandResult applied = applyCommand(slot, command);
        mustHold(applied.refused && std::strcmp(applied.reason, checked.reason) == 0);
        mustHold(applied.reason[0] != '\0');
        mustHold(before.same());
      } else {
        mustHold(!applyCommand(slot, command).refused);
      }
    }
    if (roundNumber != round) checkRound();
  }
  return 0;
}
