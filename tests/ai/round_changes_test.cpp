// The round step copies only the views that differ and the round's check reads only what a
// round changed: games played that way match games that copy and check everything, a write
// to the knowledge outside the step is not lost, and the round's check finds what a round
// leaves broken.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "ai/headless_game.h"
#include "ai_fixture.h"
#include "rules/end_turn.h"
#include "rules/fleets.h"
#include "state/cache_checks.h"
#include "state/transit_index.h"
#include "state/view_changes.h"

namespace {

// The faults these tests plant go behind the caches' back, which a checks-on build reports
// after the round step; here the checks of the tables are to find them.
struct CacheChecksNoted {
  CacheChecksNoted() : previous(setCacheProblemHandler([](int, int, const char*) {})) {}
  ~CacheChecksNoted() { setCacheProblemHandler(previous); }
  CacheProblemHandler previous;
};

class RoundChangesTest : public GameTest {};

// A quick checksum of the bytes of Galaxy and Intel (padding included: the copies keep it).
uint64_t viewBytesChecksum() {
  uint64_t h = 0;
  for (const auto* table : {&Galaxy, &Intel}) {
    const auto* words = reinterpret_cast<const uint64_t*>(table);
    for (size_t i = 0; i < sizeof Galaxy / sizeof(uint64_t); ++i)
      h = (h ^ words[i]) * 0x100000001b3ull + i;
  }
  return h;
}

// The checksum after every round of a game with `seed`; with `copyAll` every round step
// starts from nothing known, so it copies every view as a plain step does.
std::vector<uint64_t> playRounds(const HeadlessSettings& s, unsigned seed, bool copyAll) {
  std::srand(seed);
  setUpHeadlessGame(s);
  std::vector<uint64_t> sums;
  while (Session.gameRunning && roundNumber < s.roundLimit) {
    const int32_t round = roundNumber;
    while (Session.gameRunning && roundNumber == round) {
      if (copyAll && currentPlayer == kPlayerSlots - 1) forgetViewChanges();
      playHeadlessTurn(false);
    }
    sums.push_back(viewBytesChecksum());
  }
  return sums;
}

TEST_F(RoundChangesTest, GamesMatchGamesThatCopyEveryView) {
  struct Case {
    const char* name;
    GameOptions options;
    unsigned seed;
  };
  // Fields: simple rules, 2-D map, neutral ships, unknown territory, wrecks, aliens, revolts.
  const Case cases[] = {
      {"all seen", {0, 0, 0, 0, 0, 1, 1}, 11},
      {"fog of war", {0, 0, 0, 1, 0, 1, 1}, 12},
      {"fog, flat map", {1, 1, 1, 1, 1, 0, 0}, 13},
  };
  for (const Case& c : cases) {
    HeadlessSettings s;
    const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
    std::memcpy(s.personalities, lineup, sizeof lineup);
    s.options = c.options;
    s.roundLimit = 45;
    const std::vector<uint64_t> copied = playRounds(s, c.seed, true);
    const std::vector<uint64_t> skipped = playRounds(s, c.seed, false);
    ASSERT_GT(copied.size(), 20u) << c.name;
    ASSERT_EQ(copied.size(), skipped.size()) << c.name;
    for (size_t r = 0; r < copied.size(); ++r)
      ASSERT_EQ(copied[r], skipped[r]) << c.name << ": round " << r + 2;
  }
}

// A launch that takes nothing changes only the sender's knowledge of the source (its own
// ships become the copy in orbit); the next refresh must still replace it, although the
// true sector did not change.
TEST_F(RoundChangesTest, KnowledgeWrittenBetweenStepsIsRefreshed) {
  std::srand(21);
  HeadlessSettings s;
  setUpHeadlessGame(s);
  // Two rounds of nothing but hand-overs: the empty sector's views settle.
  for (int i = 0; i < 2 * kPlayerSlots; ++i) endTurn();
  const int source = 456;
  ASSERT_FALSE(Galaxy[source][0].hasPlanet);
  currentPlayer = 0;
  Intel[source][0].fleets[1] = Fleet{3, 0, 20, {}, 1.0, 0, 0, {}};  // ships it thinks it has
  launchFleet(sectorX(source), sectorY(source), sectorZ(source), 0, 0, 0, 0, 0);
  ASSERT_EQ(Intel[source][0].ownerFleetCopy.fighters, 3);
  currentPlayer = kPlayerSlots - 1;
  endTurn();  // the round step
  SectorView stepped[kPlayerSlots];
  std::memcpy(stepped, Intel[source], sizeof stepped);
  updateKnowledge();  // the whole refresh
  EXPECT_EQ(std::memcmp(stepped, Intel[source], sizeof stepped), 0);
  EXPECT_EQ(Intel[source][0].ownerFleetCopy.fighters, 0);
}

TEST(QuietSectorTest, OnlyAnEmptySectorWithoutProductionIsQuiet) {
  struct Case {
    const char* what;
    std::function<void(SectorView&)> change;
    bool quiet;
  };
  const Case cases[] = {
      {"deep space", [](SectorView&) {}, true},
      {"a planet", [](SectorView& v) { v.hasPlanet = 1; }, false},
      {"production just below 1", [](SectorView& v) { v.production = 0.999; }, true},
      {"production 1", [](SectorView& v) { v.production = 1.0; }, false},
      {"one fighter", [](SectorView& v) { v.fleets[3].fighters = 1; }, false},
      {"one destroyer", [](SectorView& v) { v.fleets[0].destroyers = 1; }, false},
      {"a negative count", [](SectorView& v) { v.fleets[6].fighters = -1; }, false},
      {"an empty entry at level 0", [](SectorView& v) { v.fleets[2].techLevel = 0.0; }, false},
      {"an empty entry just below 1", [](SectorView& v) { v.fleets[5].techLevel = 0.99; }, false},
  };
  for (const Case& c : cases) {
    SectorView v{};
    v.owner = kOwnerNone;
    for (Fleet& f : v.fleets) f.techLevel = 1.0;
    c.change(v);
    EXPECT_EQ(sectorIsQuiet(v), c.quiet) << c.what;
  }
}

// Ships that land in a quiet sector bring it back into the round's scans; once they have left
// and the history has taken the empty sector, it is quiet again.
TEST_F(RoundChangesTest, ArrivingShipsWakeAQuietSector) {
  std::srand(21);
  HeadlessSettings s;
  setUpHeadlessGame(s);
  const int target = 456;
  ASSERT_FALSE(Galaxy[target][0].hasPlanet);
  for (int i = 0; i < 2 * kPlayerSlots; ++i) endTurn();
  ASSERT_FALSE(sectorIsLively(target));

  TransitTable[target][0] = Fleet{7, 2, 30, {}, 1.5, 1, 1, {}};  // slot 1 lands next round
  noteTransitSlot(target, 0);
  currentPlayer = kPlayerSlots - 1;
  endTurn();
  EXPECT_TRUE(sectorIsLively(target));
  EXPECT_EQ(Galaxy[target][0].fleets[2].fighters, 7);
  EXPECT_EQ(Galaxy[target][1].fleets[2].fighters, 7) << "the history took the landed fleet";
  EXPECT_FALSE(checkInvariants().found);

  currentPlayer = 1;
  launchFleet(sectorX(target), sectorY(target), sectorZ(target), 0, 0, 0, 7, 2);
  ASSERT_TRUE(isEmptyFleet(Galaxy[target][0].fleets[2]));
  currentPlayer = kPlayerSlots - 1;
  endTurn();
  EXPECT_FALSE(sectorIsLively(target));
  EXPECT_TRUE(isEmptyFleet(Galaxy[target][1].fleets[2])) << "the history took the departure";
  EXPECT_FALSE(checkInvariants().found);
}

// A planet bombarded away leaves its owner byte: the owner's computer player still writes
// the plan of that empty sector, and the history and knowledge must take the new plan although
// the sector holds nothing else the round could change.
TEST_F(RoundChangesTest, APlanWrittenInAnEmptySectorReachesTheHistory) {
  for (const uint8_t personality : {kBlade, kDoraperem, kBinaryPlayer, kAzrael, kRoderick}) {
    std::srand(21);
    HeadlessSettings s;
    for (uint8_t& p : s.personalities) p = personality;
    setUpHeadlessGame(s);
    const int sector = 456;
    ASSERT_FALSE(Galaxy[sector][0].hasPlanet);
    Galaxy[sector][0].owner = 1;  // as the battle that destroyed the planet left it
    Galaxy[sector][0].plan = ProductionPlan{};
    noteSectorLively(sector);
    for (int i = 0; i < 2 * kPlayerSlots; ++i) playHeadlessTurn(false);
    const ProductionPlan written = Galaxy[sector][0].plan, none{};
    ASSERT_NE(std::memcmp(&written, &none, sizeof written), 0)
        << personalityName(personality) << " wrote no plan there";
    EXPECT_EQ(std::memcmp(&written, &Galaxy[sector][1].plan, sizeof written), 0)
        << personalityName(personality);
    EXPECT_EQ(std::memcmp(&written, &Intel[sector][3].plan, sizeof written), 0)
        << personalityName(personality);
    EXPECT_FALSE(checkInvariants().found) << personalityName(personality);
  }
}

// Ships written into a quiet sector without the notice that an arrival gives would be passed
// over by the battles and the history: the whole check reports it.
TEST_F(RoundChangesTest, AnUnnoticedWriteToAQuietSectorIsReported) {
  for (const bool noticed : {false, true}) {
    std::srand(21);
    HeadlessSettings s;
    setUpHeadlessGame(s);
    for (int i = 0; i < 2 * kPlayerSlots; ++i) endTurn();
    ASSERT_FALSE(sectorIsLively(456));
    Galaxy[456][0].fleets[3].fighters = 4;
    if (noticed) noteSectorLively(456);
    const InvariantViolation v = checkInvariants();
    EXPECT_EQ(v.found, !noticed);
    if (noticed) continue;
    EXPECT_EQ(v.sector, 456);
    EXPECT_NE(std::strstr(v.rule, "passes over holds a planet, ships"), nullptr) << v.rule;
  }
}

TEST_F(RoundChangesTest, TheRoundsCheckFindsWhatARoundLeftBroken) {
  const PlantedViolation cases[] = {
      {"owner", [] { Galaxy[321][0].owner = 6; }, 321, "Galaxy view 0 owner 6"},
      {"fighters", [] { Galaxy[322][0].fleets[6].fighters = -1; }, 322, "holds -1 fighters"},
      {"transit",
       [] {
         TransitTable[8][0] = Fleet{-4, 0, 10, {}, 1.0, 5, 0, {}};
         noteTransitSlot(8, 0);
       },
       8, "transit slot 0 holds -4"},
      {"knowledge",
       [] {
         Intel[9][2].owner = 17;
         Intel[9][2].infoAge = 1;  // ages, is not replaced
         noteKnowledgeWritten(9);
       },
       9, "Intel view 2 owner 17"},
      {"name", [] { std::memset(Galaxy[77][0].name, 'x', sizeof Galaxy[77][0].name); }, 77,
       "Galaxy view 0 name not terminated"},
      {"partner", [] { Alliance[3].partner = 7; }, -1, "slot 3 partner 7"},
      {"message", [] { std::memset(EventQueue[1001].text, 'x', kEventTextSize); }, -1,
       "message 1001"},
  };
  HeadlessSettings s;
  s.options.unknownTeritory = 1;
  const CacheChecksNoted noted;
  for (const PlantedViolation& c : cases) {
    std::srand(5);
    setUpHeadlessGame(s);
    ASSERT_FALSE(checkInvariants().found);
    ASSERT_FALSE(playHeadlessRound().found) << c.what;
    c.breakIt();
    const InvariantViolation v = playHeadlessRound();
    expectReported(v, c);
  }
}

// A value no round writes (a settled history view) is outside the round's check; the whole
// check at the end of the game still reports it.
TEST_F(RoundChangesTest, AGameEndsWithTheWholeCheck) {
  HeadlessSettings s;
  s.roundLimit = 12;
  std::srand(5);
  bool planted = false;
  const CacheChecksNoted noted;
  const HeadlessResult r = playHeadlessGame(s, [&] {
    if (roundNumber != 8) return;
    ASSERT_EQ(viewChanges.historyDepth[456], kViewsPerSector - 1) << "an empty sector settles";
    Galaxy[456][3].owner = -3;
    planted = true;
  });
  ASSERT_TRUE(planted);
  ASSERT_TRUE(r.violation.found);
  EXPECT_EQ(r.violation.round, s.roundLimit) << "found by the check at the end";
  EXPECT_EQ(r.violation.sector, 456);
  EXPECT_NE(std::strstr(r.violation.rule, "Galaxy view 3 owner -3"), nullptr) << r.violation.rule;
}

}  // namespace
