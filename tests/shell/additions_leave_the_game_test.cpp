// The additions of a player's turn (the send-fleet forecast, autosave, the hot-seat hand-over,
// the shortcut enable rules, the settings file) neither draw from the game's random source
// nor change the game: a scripted game ends with the same state hash and the same number of
// draws whether or not they are used after every round.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ai/headless_game.h"
#include "rules/fleet_forecast.h"
#include "shell/autosave.h"
#include "shell/command_menu.h"
#include "shell/settings.h"
#include "shell/turn_start.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRounds = 8;

struct Outcome {
  uint64_t hash;
  int draws;
  int32_t rounds;
};

// The same scripted game each time: four computers, fog on, kRounds rounds.
Outcome playScriptedGame(const std::function<void()>& afterRound) {
  std::mt19937 rng(4242);
  std::vector<int> script(3'000'000);
  for (int& v : script) v = static_cast<int>(rng() % 32768);
  scriptGameRand(script);
  HeadlessSettings settings;
  settings.options.unknownTeritory = 1;
  settings.roundLimit = kRounds;
  const HeadlessResult result = playHeadlessGame(settings, afterRound);
  EXPECT_FALSE(result.violation.found);
  EXPECT_EQ(gameRandOverruns(), 0);
  return {result.hash, gameRandDrawCount(), result.rounds};
}

// Every addition, for every slot that still has a home.
void useEveryAddition() {
  for (int p = 0; p < kConfigurableSlots; ++p) {
    if (homeX[p] < 0) continue;
    const int home = sectorNumber(homeX[p], homeY[p], homeZ[p]);
    const Fleet& own = Galaxy[home][0].fleets[p + 1];
    for (int target = 0; target < kSectorCount; ++target)
      if (Intel[target][p].hasPlanet) forecastFleet(p, home, target, own.fighters, own.destroyers);
    beginHumanTurn(p);  // autosave and, from the second slot on, the hand-over box
    for (const Shortcut& s : kShortcuts) commandEnabled(s.command, Session.gameRunning != 0, p);
  }
  setWindowSize(800, 600);
  saveSettings();
  loadSettings();
}

class AdditionsLeaveTheGameTest : public GameTest {
 protected:
  void TearDown() override {
    forgetLastHuman();
    resetSettings();
    GameTest::TearDown();
  }
  TempWorkingDir dir;
  ScriptedHost host;
};

TEST_F(AdditionsLeaveTheGameTest, SameHashAndDrawsWithAndWithoutThem) {
  const Outcome plain = playScriptedGame({});
  forgetLastHuman();
  const Outcome used = playScriptedGame(useEveryAddition);
  EXPECT_EQ(used.rounds, plain.rounds);
  EXPECT_EQ(used.draws, plain.draws);
  EXPECT_EQ(used.hash, plain.hash);
  // The additions did run: the autosave was written and the hand-over boxes were shown.
  EXPECT_TRUE(std::filesystem::exists(kAutosaveFile));
  EXPECT_FALSE(host.messages.empty());
  EXPECT_GT(plain.draws, 0);
}

}  // namespace
