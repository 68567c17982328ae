/*
 * Tests the passing of the turn from slot to slot and the round step that runs when it wraps from
 * slot 5 to slot 0. The fixture starts from an empty galaxy with no players, and the tests place
 * planets, ships and slot types in the global tables before calling endTurn(). Random draws come
 * from a script that must be set before each wrap. Morale, knowledge and victory are also tested
 * by calling updateMorale(), updateKnowledge() and checkVictory() directly, without a turn around
 * them.
 */
#include "rules/end_turn.h"

#include <cstring>
#include <string>

#include "state/game_rand.h"
#include "state/transit_index.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

class EndTurnTest : public GameTest {
 protected:
  // Owners have to be set by hand because 0 is a real slot: a zeroed table would give the whole
  // galaxy and all fleet entries to slot 0, and it could never be eliminated.
  void SetUp() override {
    GameTest::SetUp();
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    for (auto& views : Galaxy)
      for (SectorView& v : views) {
        v.owner = kOwnerNone;
        copyText(v.name, "Deep Space");
      }
    for (auto& slots : TransitTable)
      for (FleetSlot& slot : slots) slot.owner = -1;
    Session.gameRunning = 1;
  }

  // Puts a planet with a garrison into the current state, view 0, and copies it to view 1, the
  // state one round back. The returned reference is view 0, so later changes through it do not
  // reach view 1 and show up as a difference between the rounds.
  SectorView& planet(int s, int owner, int fighters = 20) {
    SectorView& v = Galaxy[s][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
    copyText(v.name, "Planet");
    v.techLevel = 1.0;
    v.production = 5.0;
    v.combatRate = 30;
    v.fleets[owner + 1].fighters = fighters;
    Galaxy[s][1] = v;
    return v;
  }

  // The economy event of a round step aimed at deep space (sector 555 holds no planet).
  void scriptQuietRound() { scriptGameRand({5, 5, 5}); }

  // Both halves are needed: the first fails when the code draws fewer numbers than scripted, the
  // second when it asks for more.
  void expectAllDrawsUsed() {
    EXPECT_EQ(gameRandRemaining(), 0);
    EXPECT_EQ(gameRandOverruns(), 0);
  }
};

// --- Handing the turn on ---------------------------------------------------------------------

TEST_F(EndTurnTest, PassesTheTurnAndRunsTheRoundStepAtTheWrap) {
  // Slot 1 has no player here, yet the turn still stops at it. endTurn() moves on by exactly one
  // slot, so six calls make a full round.
  PlayerType[0] = PlayerType[2] = kHumanPlayer;
  planet(11, 0);
  planet(22, 2);
  homeX[2] = 0;
  homeY[2] = 2;
  homeZ[2] = 2;
  currentPlayer = 0;
  roundNumber = 3;

  TurnOutcome turn = endTurn();
  EXPECT_EQ(currentPlayer, 1);
  EXPECT_EQ(turn.slot, 1);
  EXPECT_FALSE(turn.fromLastSlot);
  EXPECT_EQ(allianceAllowed[1], 1);
  turn = endTurn();
  EXPECT_EQ(currentPlayer, 2);
  EXPECT_TRUE(turn.hasHome);
  EXPECT_EQ(turn.homeX, 0);
  EXPECT_EQ(turn.homeY, 2);
  EXPECT_EQ(turn.homeZ, 2);
  // Slots 3, 4 and 5 follow. The round number stays at 3 because the wrap has not happened yet.
  for (int i = 0; i < 3; ++i) turn = endTurn();
  EXPECT_EQ(currentPlayer, 5);
  EXPECT_EQ(roundNumber, 3);
  EXPECT_FALSE(turn.fromLastSlot);

  scriptQuietRound();
  turn = endTurn();
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(roundNumber, 4);
  EXPECT_TRUE(turn.fromLastSlot);
  EXPECT_FALSE(turn.won);
  EXPECT_EQ(allianceAllowed[0], 1);
  expectAllDrawsUsed();
}

TEST_F(EndTurnTest, NoHomeIsReportedWhenTheSlotHasNone) {
  PlayerType[1] = kHumanPlayer;
  // The planet keeps slot 1 in the game; without it the slot would be eliminated on this turn.
  planet(11, 1);
  homeX[1] = -1;
  currentPlayer = 0;
  EXPECT_FALSE(endTurn().hasHome);
}

TEST_F(EndTurnTest, FirstCallOfANewGameRunsTheFirstRoundStep) {
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  planet(11, 0);
  planet(12, 1);
  // The state before the first turn: stepping from -1 to 0 runs a round step just as the wrap from
  // 5 does, and the round goes from 0 to 1.
  currentPlayer = -1;
  scriptQuietRound();
  const TurnOutcome turn = endTurn();
  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(roundNumber, 1);
  EXPECT_FALSE(turn.fromLastSlot);  // a new galaxy: not a new round of turns
  expectAllDrawsUsed();
}

TEST_F(EndTurnTest, RoundStepEmptiesTheRoundsMessagesButKeepsTheFarewells) {
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  planet(11, 0);
  planet(12, 1);
  // Fills the whole queue, so that what is left afterwards shows which range the round step
  // empties.
  for (int i = 0; i < kEventEntries; ++i) {
    EventQueue[i].mask = 3;
    copyText(EventQueue[i].text, "old");
  }
  currentPlayer = 5;
  scriptQuietRound();
  endTurn();
  // Production may leave a mask at the counter (entry 0) for a line that wrote nothing.
  for (int i = 0; i < kRoundMessages; ++i) {
    if (i > 0) {
      ASSERT_EQ(EventQueue[i].mask, 0) << i;
    }
    ASSERT_EQ(EventQueue[i].text[0], '\0') << i;
  }
  // The farewell of slot p lies at 1000 + p. Entry 1000 is not looked at, because the turn reaches
  // slot 0 here and a slot's own farewell goes at that moment.
  EXPECT_STREQ(EventQueue[1001].text, "old");
  EXPECT_STREQ(EventQueue[1023].text, "old");
}

// --- Elimination -----------------------------------------------------------------------------

TEST_F(EndTurnTest, SlotThatOwnsNothingIsRemovedWithAFarewellToTheOthers) {
  PlayerType[0] = PlayerType[1] = PlayerType[2] = kHumanPlayer;
  planet(11, 0);
  planet(12, 1);
  currentPlayer = 1;
  endTurn();
  EXPECT_EQ(currentPlayer, 2);
  EXPECT_EQ(PlayerType[2], kNoPlayer);
  // Bit p of the mask addresses slot p. 4 ^ 15 = 11 leaves bits 0, 1 and 3, so the eliminated slot
  // does not get its own farewell.
  EXPECT_EQ(EventQueue[1002].mask, (1 << 2) ^ 15);
  EXPECT_STREQ(EventQueue[1002].text,
               "The empire of Player3 has been shattered!\n\nWhat a looser!");

  // The message survives the round step and goes when the turn reaches the slot again.
  for (int i = 0; i < 3; ++i) endTurn();
  // The turn stands at slot 5 now. The next two calls wrap to slot 0 and go on to slot 1, and the
  // one after that reaches slot 2, which still gets its turn although it is out.
  scriptQuietRound();
  endTurn();
  endTurn();
  EXPECT_STREQ(EventQueue[1002].text,
               "The empire of Player3 has been shattered!\n\nWhat a looser!");
  endTurn();
  EXPECT_EQ(currentPlayer, 2);
  EXPECT_EQ(EventQueue[1002].text[0], '\0');
}

// Elimination is judged when the turn reaches a slot, so each of the three calls to endTurn()
// decides about one slot.
TEST_F(EndTurnTest, ShipsAnywhereOrInFlightKeepASlotInTheGame) {
  PlayerType[0] = PlayerType[1] = PlayerType[2] = PlayerType[3] = kHumanPlayer;
  planet(11, 0);
  Galaxy[345][0].fleets[2].destroyers = 1;  // slot 1: a destroyer in deep space
  TransitTable[999][149].fighters = 3;      // slot 2: a fleet in flight
  TransitTable[999][149].owner = 2;
  TransitTable[998][0].fighters = 3;  // slot 3 has nothing: this fleet is slot 0's
  TransitTable[998][0].owner = 0;
  // The fleets were written straight into the table, so the index over it has to be rebuilt before
  // the turns run.
  rebuildTransitIndex();
  currentPlayer = 0;
  endTurn();
  EXPECT_EQ(PlayerType[1], kHumanPlayer);
  endTurn();
  EXPECT_EQ(PlayerType[2], kHumanPlayer);
  endTurn();
  EXPECT_EQ(PlayerType[3], kNoPlayer);
}

TEST_F(EndTurnTest, PlanetOutsideTheExtentsDoesNotKeepASlotAlive) {
  Options.plain2DMap = 1;
  maxZ = 0;
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  // Sector 10 has z = 0 and stays on the flat map. Slot 1's garrison of 20 fighters lies off the
  // map together with its planet and does not count either.
  planet(10, 0);
  planet(11, 1);  // z = 1 lies outside a flat galaxy
  currentPlayer = 0;
  endTurn();
  EXPECT_EQ(PlayerType[1], kNoPlayer);
}

TEST_F(EndTurnTest, AliensAndRobotsDropOutWithoutAMessage) {
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  PlayerType[kAlienSlot] = kDoraperem;
  planet(11, 0);
  planet(12, 1);
  currentPlayer = 3;
  endTurn();
  EXPECT_EQ(PlayerType[kAlienSlot], kNoPlayer);
  // Covers the farewell entries to the end of the queue, so a message filed under the wrong slot
  // would be noticed too.
  for (int i = kFarewellEntry; i < kEventEntries; ++i) EXPECT_EQ(EventQueue[i].text[0], '\0');
}

TEST_F(EndTurnTest, SlotZeroLosingEverythingIsRemovedBeforeTheNextBattles) {
  PlayerType[0] = PlayerType[1] = PlayerType[3] = kHumanPlayer;
  planet(12, 1);
  planet(13, 3);
  currentPlayer = 5;
  scriptQuietRound();
  endTurn();
  EXPECT_EQ(PlayerType[0], kNoPlayer);
  // 1 ^ 15 = 14, the bits of slots 1 to 3. Slots 1 and 3 are both left and not allied, so the game
  // goes on and the farewell is not wiped by a victory.
  EXPECT_EQ(EventQueue[1000].mask, 14);
  EXPECT_EQ(roundNumber, 1);
}

// --- Morale ----------------------------------------------------------------------------------

struct MoraleDriftCase {
  // One planet of slot 1 and the morale change expected from a single update. lastProduction is
  // the value of the round before, against which production is compared.
  const char* what;
  int fighters, destroyers, defenses, foreignFighters;
  int round;
  double techLevel, production, lastProduction;
  bool simpleRules;
  int change;
};

class MoraleDriftTest : public EndTurnTest,
                        public ::testing::WithParamInterface<MoraleDriftCase> {};

// The planet belongs to slot 1, whose ships are in fleets[2]; the foreign ones in fleets[4] are
// those of slot 3, with no alliance between them.
TEST_P(MoraleDriftTest, AddsTheRulesUp) {
  const MoraleDriftCase& c = GetParam();
  Options.simpleRules = c.simpleRules;
  roundNumber = c.round;
  SectorView& v = planet(234, 1, c.fighters);
  v.fleets[2].destroyers = c.destroyers;
  v.defenses = c.defenses;
  v.fleets[4].fighters = c.foreignFighters;
  v.techLevel = c.techLevel;
  v.production = c.production;
  // Has to come after planet(), which filled view 1 with its own default production.
  Galaxy[234][1].production = c.lastProduction;
  // Starting from 7 instead of 0 shows that the update adds to the old morale and does not replace
  // it.
  v.morale = 7;
  updateMorale();
  EXPECT_EQ(v.morale, 7 + c.change) << c.what;
}

// Own strength counts a destroyer as 5 and a fighter or a defense as 1. The tech rule compares the
// truncated square and cube of the tech level with half the round number, also truncated: in round
// 5 that is 2, in round 20 it is 10, and a level of 1.5 gives 2.25, taken as 2, and 3.375, taken
// as 3. Cases come in pairs around a limit, such as 11 and 10 foreign fighters against half of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoraleDriftTest,
    ::testing::Values(
        // own 30 > 3 x 5: +1; T^2 = 4 > 2: +1; T^3 = 8 not < 2
        MoraleDriftCase{"strong", 30, 0, 0, 0, 5, 2.0, 10.0, 10.0, false, 2},
        // own 20 div 2 = 10 < 11 foreign: -1; own 20 > 15: +1; tech +1
        MoraleDriftCase{"outnumbered", 20, 0, 0, 11, 5, 2.0, 10.0, 10.0, false, 1},
        MoraleDriftCase{"just held", 20, 0, 0, 10, 5, 2.0, 10.0, 10.0, false, 2},
        // no fighters: -10; own 0 < 5: -1; tech +1
        MoraleDriftCase{"unarmed", 0, 0, 0, 0, 5, 2.0, 10.0, 10.0, false, -10},
        // defenses count as own: 0 fighters, 1 destroyer, 10 defenses = 15 = 3 x 5, not above
        MoraleDriftCase{"defenses", 0, 1, 10, 0, 5, 2.0, 10.0, 10.0, false, -9},
        // own 120 > 30: +1; defenses 100 give f = 0.8 at TL 1, so 60 / 0.8 = 75 is compared:
        // 80 foreign outnumber it (-1), 70 do not (60 alone would be outnumbered)
        MoraleDriftCase{"fortified", 20, 0, 100, 80, 10, 1.0, 5.0, 5.0, true, 0},
        MoraleDriftCase{"fortified holds", 20, 0, 100, 70, 10, 1.0, 5.0, 5.0, true, 1},
        // simple rules skip the tech and production rules
        MoraleDriftCase{"simple", 30, 0, 0, 0, 5, 3.0, 20.0, 10.0, true, 1},
        // production up (trunc 10 > 9): +1; T = 1.5: 2 > 10 no; 3 < 10: -1
        MoraleDriftCase{"growing", 100, 0, 0, 0, 20, 1.5, 10.2, 9.9, false, 1},
        // production down (trunc 9 < 10): -1; own 100 > 60: +1; TL 1.5 < 10: -1
        MoraleDriftCase{"shrinking", 100, 0, 0, 0, 20, 1.5, 9.9, 10.0, false, -1},
        // weak and small: own 3 < round 40: -1; 3 not > 120; T^2 = 9 not > 20; 27 not < 20
        MoraleDriftCase{"late", 3, 0, 0, 0, 40, 3.0, 10.0, 10.0, false, -1}),
    [](const auto& info) {
      const auto& c = info.param;
      // The descriptions contain spaces, which GoogleTest does not accept in test names, so they
      // pass through the helper.
      return case_names::part(c.what);
    });

TEST_F(EndTurnTest, AnAllysShipsAreNotForeignButTheNeutralOnesAreWithAnAlly) {
  // Partner 3 means slot 2, whose ships are in fleets[3].
  Alliance[1].partner = 3;
  SectorView& v = planet(234, 1, 2);
  // In round 0 any own ship exceeds three times the round, so 2 fighters earn +1. That point
  // cancels the -1 for the neutral ships in the first half and stands alone in the second.
  roundNumber = 0;
  Options.simpleRules = 1;
  v.fleets[3].fighters = 500;  // the ally's: not counted
  v.fleets[0].fighters = 2;    // neutral: counted with an ally (own 2 div 2 = 1 < 2)
  updateMorale();
  EXPECT_EQ(v.morale, -1 + 1);

  Alliance[1].partner = 0;  // without an ally the neutral entry is left out instead
  // Once the alliance is over these 500 would count as foreign and hide the effect of the neutral
  // entry.
  v.fleets[3].fighters = 0;
  v.morale = 0;
  updateMorale();
  EXPECT_EQ(v.morale, 1);
}

// --- Garrison sync and history ---------------------------------------------------------------

TEST_F(EndTurnTest, RoundStepSyncsGarrisonsAndShiftsTheHistoryOfAllSectors) {
  Options.plain2DMap = 1;
  maxZ = 0;
  PlayerType[0] = PlayerType[1] = kHumanPlayer;
  SectorView& home = planet(10, 0);
  home.combatRate = 44;
  home.techLevel = 3.0;
  planet(20, 1);
  // Gives each view its own number, so the shift can be read off: view k takes what view k - 1
  // held, and view 0 stays. Sector 777 has z = 7 and lies off the flat map, which shows that the
  // history moves for sectors outside it too.
  for (int k = 0; k < kViewsPerSector; ++k) Galaxy[777][k].morale = 100 + k;  // outside the map
  currentPlayer = 5;
  scriptQuietRound();
  endTurn();
  EXPECT_EQ(Galaxy[10][0].fleets[1].combatRate, 44);
  EXPECT_EQ(Galaxy[10][0].fleets[1].owner, 0);
  // View 1 already holds the synced garrison, so the sync has to come before the history is
  // shifted. In the other order the two views would differ in the fleet's combat rate.
  EXPECT_EQ(std::memcmp(&Galaxy[10][0], &Galaxy[10][1], sizeof(SectorView)), 0);
  EXPECT_EQ(Galaxy[777][0].morale, 100);
  EXPECT_EQ(Galaxy[777][1].morale, 100);
  EXPECT_EQ(Galaxy[777][2].morale, 101);
  EXPECT_EQ(Galaxy[777][5].morale, 104);
}

// --- Knowledge -------------------------------------------------------------------------------

class KnowledgeTest : public EndTurnTest {
 protected:
  // Compares raw bytes, so it is only meaningful for views that were copied whole and not filled
  // field by field.
  bool sameView(const SectorView& a, const SectorView& b) {
    return std::memcmp(&a, &b, sizeof(SectorView)) == 0;
  }
  // Galaxy views 0 and 1 hold the truth; view 5 an older state of the sector.
  void setTruth(int s, int owner, int fighters) {
    SectorView& v = planet(s, owner, fighters);
    Galaxy[s][1] = v;
    Galaxy[s][5] = v;
    // A mark that tells the old state from the current one, where planet() set production to 5.0.
    Galaxy[s][5].production = 1.0;
  }
};

TEST_F(KnowledgeTest, WithoutFogEverySlotSeesEverything) {
  setTruth(345, 2, 17);
  Galaxy[345][0].fleets[0].fighters = 4;
  Galaxy[345][1] = Galaxy[345][0];
  Alliance[2].partner = 4;  // slot 3 is the ally
  // Written to view 1 only. All slots are expected to see the 6 ships, so without fog the
  // knowledge is taken from view 1, not from view 0.
  Galaxy[345][1].fleets[4].fighters = 6;
  Intel[345][3].infoAge = 5;
  updateKnowledge();
  for (int p = 0; p < kPlayerSlots; ++p) {
    const SectorView& view = Intel[345][p];
    EXPECT_EQ(view.owner, 2);
    EXPECT_EQ(view.fleets[3].fighters, 17);
    EXPECT_EQ(view.ownerFleetCopy.fighters, 17);
    EXPECT_EQ(view.allyFleetCopy.fighters, 6);
    EXPECT_EQ(view.infoAge, 0);
  }
}

TEST_F(KnowledgeTest, WithoutFogDeepSpaceHasAnEmptyOwnerCopy) {
  Galaxy[100][1].fleets[3].fighters = 9;
  // Leftovers in the old copy: deep space has no owner whose fleet could replace the 50, so the
  // update must clear the field itself.
  Intel[100][0].ownerFleetCopy.fighters = 50;
  Intel[100][0].allyFleetCopy.fighters = 51;
  updateKnowledge();
  EXPECT_EQ(Intel[100][0].ownerFleetCopy.fighters, 0);
  EXPECT_EQ(Intel[100][0].fleets[3].fighters, 9);
  EXPECT_EQ(Intel[100][0].allyFleetCopy.fighters, 0);  // copied whole from the truth
}

TEST_F(KnowledgeTest, WithFogOnlyOwnersAndShipsSeeTheTruth) {
  Options.unknownTeritory = 1;
  setTruth(345, 2, 17);
  // Written to view 0 only, after view 1 was filled. Slot 4 is still expected to see the sector,
  // so with fog the current state decides who sees it.
  Galaxy[345][0].fleets[5].fighters = 1;  // slot 4 has a ship there
  for (int p = 0; p < kPlayerSlots; ++p) Intel[345][p].infoAge = 2;

  updateKnowledge();

  // Slot 2 has no ally, and partner 0 leads to fleets[0], so the ally copy holds the neutral
  // ships.
  EXPECT_TRUE(sameView(Intel[345][2], [&] {
    SectorView v = Galaxy[345][0];
    v.ownerFleetCopy = v.fleets[3];
    v.allyFleetCopy = v.fleets[0];
    return v;
  }()));
  EXPECT_EQ(Intel[345][4].infoAge, 0);
  EXPECT_EQ(Intel[345][4].owner, 2);
  // These slots see nothing: their age goes from 2 to 3 and the copy keeps its old content, which
  // is empty here.
  for (int p : {0, 1, 3, 5}) {
    EXPECT_EQ(Intel[345][p].infoAge, 3) << p;
    EXPECT_EQ(Intel[345][p].hasPlanet, 0) << p;
  }
}

TEST_F(KnowledgeTest, WithFogAnOldCopyTurnsIntoTheFiveRoundOldState) {
  Options.unknownTeritory = 1;
  setTruth(345, 2, 17);
  // Age 5 is the ceiling. Slot 0's copy is already there, so view 5 replaces it and its production
  // drops from 99 to 1. Slot 1's copy only reaches 5 in this update and keeps its 98 for one more
  // round.
  Intel[345][0].infoAge = 5;
  Intel[345][0].production = 99.0;
  Intel[345][1].infoAge = 4;
  Intel[345][1].production = 98.0;
  updateKnowledge();
  EXPECT_EQ(Intel[345][0].infoAge, 5);
  EXPECT_DOUBLE_EQ(Intel[345][0].production, 1.0);
  EXPECT_EQ(Intel[345][0].ownerFleetCopy.fighters, 17);
  EXPECT_EQ(Intel[345][1].infoAge, 5);
  EXPECT_DOUBLE_EQ(Intel[345][1].production, 98.0);
}

TEST_F(KnowledgeTest, WithFogOwnShipsInTheCopyKeepTheSectorInView) {
  Options.unknownTeritory = 1;
  setTruth(345, 2, 17);
  Intel[345][1].infoAge = 1;
  // The belief is wrong, but it is enough to bring the truth into view: the age falls to 0 and the
  // imagined destroyer disappears.
  Intel[345][1].fleets[2].destroyers = 1;  // slot 1 believes it has a destroyer there
  // A copy that ages out is replaced first; the five-round-old state shows no ships of slot 0.
  Intel[345][0].infoAge = 5;
  // With these fighters slot 0 would see the sector as slot 1 does, if the old copy were still
  // there when its ships are looked for. An age of 5 afterwards shows that it was not.
  Intel[345][0].fleets[1].fighters = 3;
  updateKnowledge();
  EXPECT_EQ(Intel[345][1].infoAge, 0);
  EXPECT_EQ(Intel[345][1].fleets[2].destroyers, 0);
  EXPECT_EQ(Intel[345][0].infoAge, 5);
}

TEST_F(KnowledgeTest, WithFogAlliesSeeEachOthersPlanetsAndShareYoungerCopies) {
  Options.unknownTeritory = 1;
  // Both sides are set by hand, each as slot + 1: slot 0 names 3 and slot 2 names 1.
  Alliance[0].partner = 3;  // slots 0 and 2
  Alliance[2].partner = 1;
  setTruth(111, 2, 5);  // slot 2's planet: slot 0 sees it as an ally
  setTruth(222, 3, 5);  // slot 3's planet: nobody of the alliance sees it
  Intel[222][0].infoAge = 1;
  Intel[222][0].production = 42.0;
  Intel[222][2].infoAge = 3;

  updateKnowledge();

  // An unseen copy would have aged from 0 to 1, so 0 means that it was refreshed.
  EXPECT_EQ(Intel[111][0].infoAge, 0);
  EXPECT_EQ(Intel[111][0].owner, 2);
  // Both copies age first, from 1 to 2 and from 3 to 4. Then slot 2 takes over slot 0's younger
  // copy together with its age and its production of 42.
  EXPECT_EQ(Intel[222][0].infoAge, 2);
  EXPECT_EQ(Intel[222][2].infoAge, 2);
  EXPECT_DOUBLE_EQ(Intel[222][2].production, 42.0);
}

// --- Victory ---------------------------------------------------------------------------------

TEST_F(EndTurnTest, LastEmpireStandingWins) {
  // Slot 1 is the only one in play, and a computer. Slot 0 is turned into a human player so that
  // somebody is there to read the result.
  PlayerType[1] = kBlade;
  for (int i = 0; i < kEventEntries; ++i) copyText(EventQueue[i].text, "x");
  EXPECT_TRUE(checkVictory());
  EXPECT_STREQ(EventQueue[0].text, "The Game was won by:\n Player2");
  EXPECT_EQ(EventQueue[0].mask, 15);
  for (int i = 1; i < kEventEntries; ++i) ASSERT_EQ(EventQueue[i].text[0], '\0') << i;
  EXPECT_EQ(Session.gameRunning, 0);
  EXPECT_EQ(PlayerType[0], kHumanPlayer);
  EXPECT_EQ(PlayerType[1], kBlade);
}

TEST_F(EndTurnTest, HumanWinnerLeavesTheOtherSlotsAlone) {
  // With a human winner no slot has to be converted, so slot 0 stays empty.
  PlayerType[3] = kHumanPlayer;
  checkVictory();
  EXPECT_STREQ(EventQueue[0].text, "The Game was won by:\n Player4");
  EXPECT_EQ(PlayerType[0], kNoPlayer);
}

TEST_F(EndTurnTest, AllianceOfTheLastTwoWinsTogether) {
  PlayerType[2] = kAzrael;
  PlayerType[kRobotSlot] = kBinaryPlayer;
  // Partners are stored as slot + 1 on both sides. The two winners are computers, so slot 0
  // becomes human here as well.
  Alliance[2].partner = kRobotSlot + 1;
  Alliance[kRobotSlot].partner = 3;
  checkVictory();
  EXPECT_STREQ(EventQueue[0].text, "The Game was won by:\n The alliance of Player3 and 1010011010");
  EXPECT_EQ(EventQueue[0].mask, 15);
  EXPECT_EQ(PlayerType[0], kHumanPlayer);
  EXPECT_EQ(Session.gameRunning, 0);
}

// Victory needs either one slot left or two that are allied with each other. The three stages each
// miss this in a different way and run one after the other on the same tables.
TEST_F(EndTurnTest, TwoLeftWithoutAnAllianceOrWithTheAllyGoneFightOn) {
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kBlade;
  checkVictory();
  EXPECT_EQ(Session.gameRunning, 1);
  Alliance[0].partner = 4;  // allied to slot 3, which is out
  checkVictory();
  EXPECT_EQ(Session.gameRunning, 1);
  EXPECT_EQ(EventQueue[0].text[0], '\0');
  PlayerType[2] = kBlade;
  Alliance[0].partner = 2;  // three left, two of them allied
  checkVictory();
  EXPECT_EQ(Session.gameRunning, 1);
}

TEST_F(EndTurnTest, EliminationAtTheWrapEndsTheGame) {
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kBlade;
  // Slot 0 owns nothing and is removed as the turn reaches it, which leaves slot 1 as the winner
  // within the same call. Slot 0 is human again at the end because the winner is a computer.
  planet(12, 1);
  currentPlayer = 5;
  scriptQuietRound();
  EXPECT_TRUE(endTurn().won);
  EXPECT_EQ(Session.gameRunning, 0);
  EXPECT_STREQ(EventQueue[0].text, "The Game was won by:\n Player2");
  EXPECT_EQ(EventQueue[kFarewellEntry].text[0], '\0');  // the whole queue went
  EXPECT_EQ(PlayerType[0], kHumanPlayer);
}

// --- The round limit -------------------------------------------------------------------------

// The round step from round `from` with a limit: only the step after the limit's last round
// ends the game, as a victory does, and a game without a human gets one to see the end.
TEST_F(EndTurnTest, TheStepAfterTheLimitsLastRoundEndsTheGame) {
  // limit is the last round that is played in full, and from is the round in which the step
  // starts. A limit of 0 means none.
  struct Case {
    const char* name;
    int32_t limit, from;
    uint8_t slot0;  // PlayerType of slot 0
    bool ends;
    const char* text;  // of the only message left when it ends
  } cases[] = {
      {"the step into the last round", 5, 4, kHumanPlayer, false, ""},
      {"the step after the last round", 5, 5, kHumanPlayer, true,
       "The round limit of 5 rounds was reached.\nThe empires still in play are scored."},
      {"a limit of one round", 1, 1, kHumanPlayer, true,
       "The round limit of 1 round was reached.\nThe empires still in play are scored."},
      {"no limit", 0, 5, kHumanPlayer, false, ""},
      {"computers alone", 5, 5, kBlade, true,
       "The round limit of 5 rounds was reached.\nThe empires still in play are scored."},
  };
  planet(11, 0);
  planet(22, 1);
  // The planets stay from case to case, while everything that an ended game changes is set again
  // at the top of the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerType[0] = c.slot0;
    PlayerType[1] = kBlade;
    Session.gameRunning = 1;
    RoundLimit = c.limit;
    roundNumber = c.from;
    currentPlayer = 5;
    // The current round counts as left: limit 5 in round 4 gives 2 and in round 5 gives 1. After
    // the last step it is 5 - 6 + 1 = 0, and without a limit it is -1.
    EXPECT_EQ(roundsLeft(), c.limit > 0 ? c.limit - c.from + 1 : -1);
    scriptQuietRound();
    const TurnOutcome turn = endTurn();
    expectAllDrawsUsed();
    // The round number moves on even when the step ends the game.
    EXPECT_EQ(roundNumber, c.from + 1);
    EXPECT_EQ(turn.won, c.ends);
    EXPECT_EQ(Session.gameRunning, c.ends ? 0 : 1);
    if (!c.ends) continue;
    EXPECT_EQ(roundsLeft(), 0);
    EXPECT_STREQ(EventQueue[0].text, c.text);
    EXPECT_EQ(EventQueue[0].mask, 15);
    EXPECT_EQ(EventQueue[1].text[0], '\0');
    // In the last case slot 0 was a computer still in play and is turned into a human player all
    // the same.
    EXPECT_EQ(PlayerType[0], kHumanPlayer) << "a human slot sees the end";
    EXPECT_EQ(PlayerType[1], kBlade) << "still in play";
  }
}

// Both endings fall into one step: slot 0 is alone, and the round goes from 5 to 6 with a limit of
// 5. The victory message has to be the one that remains.
TEST_F(EndTurnTest, AVictoryInTheLimitsLastStepIsAVictory) {
  PlayerType[0] = kHumanPlayer;
  planet(11, 0);
  RoundLimit = 5;
  roundNumber = 5;
  currentPlayer = 5;
  scriptQuietRound();
  EXPECT_TRUE(endTurn().won);
  EXPECT_EQ(std::string(EventQueue[0].text),
            std::string("The Game was won by:\n ") + playerName(0));
}

}  // namespace
