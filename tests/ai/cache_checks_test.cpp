#include "state/cache_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ai/headless_game.h"
#include "state/game_rand.h"
#include "state/transit_index.h"
#include "state/view_changes.h"
#include "support/game_fixture.h"

namespace {

constexpr int kSector = 345;

struct CacheCase {
  const char* name;
  std::function<void()> plant;
  const char* problem;  // the start of the phrase; nullptr = the caches agree
};

void PrintTo(const CacheCase& c, std::ostream* os) {
  *os << c.name;
}

// Every sector of a reset game is lively with no history known; the planted states each
// differ from the tables in one claim, or stop just short of one.
const CacheCase kCases[] = {
    {"ResetGame", [] {}, nullptr},
    {"SlotFilledBehindTheIndex", [] { TransitTable[kSector][7].fighters = 1; },
     "the index of the transit slots"},
    {"SlotNotedAfterItsWrite",
     [] {
       TransitTable[kSector][7].fighters = 1;
       noteTransitSlot(kSector, 7);
     },
     nullptr},
    {"HistoryDeeperThanItsEqualViews",
     [] {
       viewChanges.historyDepth[kSector] = 3;
       Galaxy[kSector][3].morale = 1;
     },
     "history views said to be equal"},
    {"HistoryDifferingJustBeyondItsDepth",
     [] {
       viewChanges.historyDepth[kSector] = 2;
       Galaxy[kSector][3].morale = 1;
     },
     nullptr},
    {"QuietSectorWhosePresentMoved",
     [] {
       noteSectorQuiet(kSector);
       Galaxy[kSector][0].fleets[2].fighters = 4;
     },
     "a sector left out of the round's scans differs"},
    {"QuietSectorWithAPlanet",
     [] {
       noteSectorQuiet(kSector);
       Galaxy[kSector][0].hasPlanet = Galaxy[kSector][1].hasPlanet = 1;
     },
     "a sector left out of the round's scans is one"},
    {"QuietEmptySector",
     [] {
       noteSectorQuiet(kSector);
       for (SectorView& v : Galaxy[kSector])
         for (Fleet& f : v.fleets) f.techLevel = 1.0;
     },
     nullptr},
};

class CacheChecksTest : public GameTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheChecksTest, FindsWhatTheCachesSayWrongly) {
  const CacheCase& c = GetParam();
  // An empty sector as the round step leaves it: every fleet at tech level 1 or more.
  for (SectorView& v : Galaxy[kSector])
    for (Fleet& f : v.fleets) f.techLevel = 1.0;
  c.plant();
  int sector = -2;
  const char* problem = cacheProblem(&sector);
  if (c.problem == nullptr) {
    EXPECT_EQ(problem, nullptr) << problem;
    EXPECT_EQ(sector, -1);
  } else {
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(std::string(problem).rfind(c.problem, 0), 0u) << problem;
    EXPECT_EQ(sector, kSector);
  }
}

INSTANTIATE_TEST_SUITE_P(Planted, CacheChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole games keep both caches exact after every round, with and without the fog.
TEST(CacheChecksGameTest, HeadlessGamesKeepTheCachesExact) {
  for (uint8_t fog : {0, 1}) {
    resetGameState();
    clearGameRandScript();
    std::srand(77 + fog);
    HeadlessSettings settings;
    settings.options.unknownTeritory = fog;
    settings.options.alienAttacks = 1;
    settings.options.neutralProduceShips = 1;
    setUpHeadlessGame(settings);
    for (int round = 0; round < 40 && Session.gameRunning; ++round) {
      playHeadlessRound(false);
      int sector = -2;
      const char* problem = cacheProblem(&sector);
      ASSERT_EQ(problem, nullptr) << "round " << roundNumber << ", sector " << sector << ": "
                                  << problem;
    }
    EXPECT_GT(roundNumber, 10);
  }
}

}  // namespace
