#include "rules/standings.h"

#include <gtest/gtest.h>

#include "rules/end_turn.h"
#include "rules/new_game.h"
#include "state/transit_index.h"
#include "support/game_fixture.h"

namespace {

constexpr int kViewer = 0;
constexpr int kAlly = 1;
constexpr int kEnemy = 2;
constexpr int kStranger = 3;

void setPlanet(SectorView& v, int owner, double production) {
  v.hasPlanet = 1;
  v.owner = static_cast<int8_t>(owner);
  v.production = production;
}

void setShips(Fleet& f, int fighters, int destroyers) {
  f.fighters = fighters;
  f.destroyers = destroyers;
}

// A galaxy where the viewer's knowledge and the truth differ in every way that matters.
class StandingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clearRoundHistory();
    Options.unknownTeritory = 1;
    roundNumber = 5;
    Alliance[kViewer].partner = kAlly + 1;
    Alliance[kAlly].partner = kViewer + 1;
    // An enemy planet the viewer never saw.
    setPlanet(Galaxy[50][0], kEnemy, 7.9);
    setShips(Galaxy[50][0].fleets[kEnemy + 1], 10, 2);
    // A planet the viewer saw neutral; the enemy has taken it since.
    setPlanet(Galaxy[60][0], kEnemy, 3.0);
    setPlanet(Intel[60][kViewer], kOwnerNeutral, 3.0);
    Intel[60][kViewer].infoAge = 2;
    // A planet the viewer saw the enemy's; it is neutral now.
    setPlanet(Galaxy[70][0], kOwnerNeutral, 4.5);
    setPlanet(Intel[70][kViewer], kEnemy, 4.5);
    setShips(Intel[70][kViewer].fleets[kEnemy + 1], 3, 0);
    Intel[70][kViewer].infoAge = 4;
    // Enemy ships seen in deep space.
    setShips(Intel[80][kViewer].fleets[kEnemy + 1], 5, 1);
    Intel[80][kViewer].infoAge = 1;
    // The viewer's own planet, which its knowledge does not show, and a fleet in flight.
    setPlanet(Galaxy[10][0], kViewer, 20.0);
    setShips(Galaxy[10][0].fleets[kViewer + 1], 18, 0);
    FleetSlot& flight = TransitTable[11][3];
    setShips(flight, 12, 1);
    flight.owner = kViewer;
    flight.techLevel = 1.5;
    flight.turnsLeft = 2;
    noteTransitSlot(11, 3);
    // The ally's planet.
    setPlanet(Galaxy[12][0], kAlly, 9.99);
    // Outside a flat map's extents nothing counts.
    setPlanet(Intel[13][kViewer], kEnemy, 50.0);
    Intel[13][kViewer].infoAge = 3;
  }
};

TEST_F(StandingsTest, OthersCountOnlyWhatTheViewerSawAsItSawIt) {
  const KnownStanding enemy = knownStanding(kViewer, kEnemy);
  EXPECT_FALSE(enemy.exact);
  EXPECT_TRUE(enemy.seen);
  // Truth: planets 050 and 060. Known: 070 as it was, and 013.
  EXPECT_EQ(enemy.figures, (SlotFigures{2, 54, 8, 1}));
  EXPECT_EQ(enemy.newestAge, 1);
  EXPECT_EQ(enemy.oldestAge, 4);
  maxZ = 0;  // sector 013 lies outside the flat map
  EXPECT_EQ(knownStanding(kViewer, kEnemy).figures, (SlotFigures{1, 4, 8, 1}));
}

TEST_F(StandingsTest, ASlotTheViewerNeverSawCountsNothing) {
  TransitTable[20][0] = {4, 0, 0, {}, 1.0, 3, kStranger, {}};
  noteTransitSlot(20, 0);
  setPlanet(Galaxy[21][0], kStranger, 5.0);
  const KnownStanding stranger = knownStanding(kViewer, kStranger);
  EXPECT_FALSE(stranger.seen);
  EXPECT_EQ(stranger.figures, SlotFigures{});
}

TEST_F(StandingsTest, TheViewerAndItsAllyAreCountedFromTheTruth) {
  const KnownStanding own = knownStanding(kViewer, kViewer);
  EXPECT_TRUE(own.exact);
  EXPECT_EQ(own.figures, (SlotFigures{1, 20, 30, 1}));  // 18 at home, 12 + 1 in flight
  const KnownStanding ally = knownStanding(kViewer, kAlly);
  EXPECT_TRUE(ally.exact);
  EXPECT_EQ(ally.figures, (SlotFigures{1, 9, 0, 0}));
  // Without the alliance the ally's planet is one the viewer never saw.
  Alliance[kViewer].partner = 0;
  EXPECT_FALSE(knownStanding(kViewer, kAlly).exact);
  EXPECT_EQ(knownStanding(kViewer, kAlly).figures, SlotFigures{});
}

TEST_F(StandingsTest, ASampleHoldsEverySlotAsTheViewerKnowsIt) {
  const HistorySample s = sampleFor(kViewer);
  EXPECT_EQ(s.round, 5);
  EXPECT_EQ(s.viewer, kViewer);
  for (int p = 0; p < kPlayerSlots; ++p)
    EXPECT_EQ(s.slots[p], knownStanding(kViewer, p).figures) << p;
}

TEST_F(StandingsTest, FleetsInFlightAreTheViewersOwnWithTheirArrivalRound) {
  setPlanet(Intel[11][kViewer], kOwnerNeutral, 1.0);
  copyText(Intel[11][kViewer].name, "Vulcan");
  copyText(Galaxy[11][0].name, "Hoth");
  TransitTable[11][4] = {0, 0, 0, {}, 1.0, 1, kViewer, {}};  // a free slot
  TransitTable[30][0] = {9, 0, 0, {}, 1.0, 1, kEnemy, {}};   // not the viewer's
  TransitTable[40][0] = {1, 0, 0, {}, 1.0, 0, kViewer, {}};
  TransitTable[50][2] = {0, 2, 0, {}, 1.0, 200, kViewer, {}};  // a count that never ends
  const std::vector<FleetInFlight> fleets = fleetsInFlight(kViewer);
  ASSERT_EQ(fleets.size(), 3u);
  EXPECT_EQ(fleets[0].destination, 11);
  EXPECT_EQ(fleets[0].destinationName, "Vulcan");
  EXPECT_EQ(fleets[0].fighters, 12);
  EXPECT_EQ(fleets[0].destroyers, 1);
  EXPECT_DOUBLE_EQ(fleets[0].techLevel, 1.5);
  EXPECT_EQ(fleets[0].arrivalRound, 7);  // counted down at the steps of rounds 6 and 7
  EXPECT_EQ(fleets[1].destination, 40);
  EXPECT_EQ(fleets[1].destinationName, "");
  EXPECT_EQ(fleets[1].arrivalRound, 6);
  EXPECT_EQ(fleets[2].arrivalRound, -1);
}

TEST_F(StandingsTest, TheArrivalRoundIsTheRoundWhoseStepBringsTheCountToZero) {
  roundNumber = 5;
  FleetSlot& f = TransitTable[11][3];
  const int32_t expected = arrivalRoundOf(f.turnsLeft);
  int steps = 0;
  // moveFleets' countdown: arrival when the count, lowered at a step, is 0.
  while (true) {
    ++steps;
    if (f.turnsLeft > 0) --f.turnsLeft;
    if (f.turnsLeft == 0) break;
  }
  EXPECT_EQ(expected, 5 + steps);
}

// A game of two humans and a computer: endTurn alone plays it (the computer makes no moves).
class HistoryRecordingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clearRoundHistory();
    PlayerType[0] = kHumanPlayer;
    PlayerType[1] = kBlade;
    PlayerType[2] = kHumanPlayer;
    PlayerType[3] = kNoPlayer;
    Options.unknownTeritory = 1;
    generateGalaxy();
  }
  void TearDown() override {
    clearRoundHistory();
    GameTest::TearDown();
  }
  // A new game with humans in slot 0 and `secondHuman`, the other slots empty.
  static void startGame(int secondHuman) {
    resetGameState();
    clearRoundHistory();
    for (int p = 0; p < kConfigurableSlots; ++p) PlayerType[p] = kNoPlayer;
    PlayerType[0] = kHumanPlayer;
    PlayerType[secondHuman] = kHumanPlayer;
    Options.unknownTeritory = 1;
    generateGalaxy();
  }
  static void playRound() {
    const int32_t round = roundNumber;
    while (roundNumber == round && Session.gameRunning) endTurn();
  }
};

TEST_F(HistoryRecordingTest, EachRoundStepKeepsOneSamplePerHuman) {
  ASSERT_EQ(roundNumber, 1);
  ASSERT_EQ(GameHistory.samples.size(), 2u);
  EXPECT_EQ(GameHistory.samples[0].viewer, 0);
  EXPECT_EQ(GameHistory.samples[1].viewer, 2);
  for (int r = 2; r <= 4; ++r) {
    playRound();
    ASSERT_EQ(roundNumber, r);
    EXPECT_EQ(samplesOf(0).back(), sampleFor(0));
    EXPECT_EQ(samplesOf(2).back(), sampleFor(2));
  }
  EXPECT_EQ(samplesOf(0).size(), 4u);
  EXPECT_EQ(samplesOf(2).size(), 4u);
  EXPECT_TRUE(samplesOf(1).empty());
  EXPECT_EQ(samplesOf(0).front().slots[0].planets, 1);  // the home planet
  // A new game starts a new history.
  generateGalaxy();
  EXPECT_EQ(samplesOf(0).size(), 1u);
}

TEST_F(HistoryRecordingTest, AHumanInTheLastSlotIsSampledToo) {
  startGame(3);
  playRound();
  ASSERT_EQ(roundNumber, 2);
  EXPECT_EQ(samplesOf(0).size(), 2u);
  ASSERT_EQ(samplesOf(3).size(), 2u);
  EXPECT_EQ(samplesOf(3).back(), sampleFor(3));
}

}  // namespace
