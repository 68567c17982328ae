// Paths through the computer turns that the other tests pass by: attacks that run through all
// three target records, the "Azrael" force at an ally's planet, the round from which the
// alliance review runs, and the withdrawal's running total of hostile strength.
#include "ai/advanced_turn.h"
#include "ai/computer_turn.h"
#include "ai_fixture.h"

namespace {

class TurnPathsTest : public AiTest {
 protected:
  static constexpr int kHome = 0;
  void ownHome(int fighters) {
    planet(kHome, 0, 1.0, 40, 10.0);
    ships(kHome, 1, fighters);
    homeX[0] = homeY[0] = homeZ[0] = 0;
  }
  // Planets of `owner` at 001, 002 and 003 (distances 1, 2, 3) guarded by 5, 10 and 20
  // fighters of their owner, without defenses or production.
  static void guardedTargets(int owner) {
    const int guards[] = {5, 10, 20};
    for (int i = 0; i < 3; ++i) {
      planet(i + 1, owner, 1.0, 40, 0.0);
      ships(i + 1, owner + 1, guards[i]);
    }
  }
};

TEST_F(TurnPathsTest, EachCutLeavesTheRestForTheNextTarget) {
  struct Case {
    const char* what;
    uint8_t type;
    int round;
    int homeFighters;
    int targetOwner;
    int sent[3];
  };
  // Basic, round 6: force 100 - 12 = 88. 001 (5 fighters) needs 3 x 5 = 15: 73 left; 002 (10)
  // needs 30: 43 left; 003 (20): all 43 go, since 43 x 1.0 >= 20 x 1.5.
  // "Azrael", round 20: force 300 - 80 = 220. 001 (5 of slot 1) takes 10 x 5 = 50, 002 (10)
  // takes 100, 003 (20) gets the last 70 uncut.
  const Case cases[] = {
      {"basic", kBlade, 6, 100, -1, {15, 30, 43}},
      {"Azrael", kAzrael, 20, 300, 1, {50, 100, 70}},
  };
  for (const Case& c : cases) {
    SetUp();
    playAs(0, c.type, c.round);
    Options.unknownTeritory = 1;
    ownHome(c.homeFighters);
    guardedTargets(c.targetOwner);
    reveal(0);
    scriptGameRand({1});  // the force draw, a miss
    computerTurn();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inFlight(i + 1, 0).fighters, c.sent[i]) << c.what;
    EXPECT_EQ(inFlight(kHome, 0).fighters, 0) << c.what;
    expectAllDrawsUsed();
  }
}

TEST_F(TurnPathsTest, WithdrawalTruncatesTheHostileTotalAfterEachSide) {
  // Three sides of 1 x 1 x 0.9 each: 0.9 truncates to 0 at every step, so the hostile
  // strength stays 0 (a total of 2.7 would give 2, and 0 < 2 / 2 would call the ships home).
  playAs(0, kAzrael, 20);
  ownHome(0);
  const int s = 123;
  ships(s, 1, 5, 0, 0);  // combat rate 0: strength 0
  for (int side = 2; side <= 4; ++side) ships(s, side, 1, 0, 1, 0.9);
  reveal(0);
  evacuate();
  EXPECT_EQ(inFlight(kHome, 0).fighters, 0);
  ships(s, 4, 3, 0, 1, 0.9);  // 2.7 on its own: 2
  reveal(0);
  evacuate();
  EXPECT_EQ(inFlight(kHome, 0).fighters, 5);
}

TEST_F(TurnPathsTest, AzraelAtAnAllysPlanetCountsOnlyItsOwnFightersThere) {
  // Home 007 is slot 1's; slot 0 has 120 of the 620 fighters there. Force 120 - 80 = 40 goes
  // uncut to 008 (20 hostile: 30 needed, cut only above 200). Counting the ally's 500 too, the
  // force would be 540 and cut to 200.
  playAs(0, kAzrael, 20);
  Alliance[0] = {2, 5, 5};
  Alliance[1] = {1, 5, 5};
  planet(7, 1, 1.0, 50);
  ships(7, 2, 500);
  ships(7, 1, 120);
  planet(8, 2, 1.0, 40, 0.0);
  ships(8, 3, 20);
  reveal(0);
  scriptGameRand({});
  azraelTurn();
  EXPECT_EQ(sectorNumber(homeX[0], homeY[0], homeZ[0]), 7);
  EXPECT_EQ(inFlight(8, 0).fighters, 40);
  EXPECT_EQ(real(7).fleets[1].fighters, 80);
  EXPECT_EQ(real(7).fleets[2].fighters, 500);
  expectAllDrawsUsed();
}

TEST_F(TurnPathsTest, AzraelReviewsItsAllianceOnlyFromRound20) {
  // An alliance worth 100 x 5 / 100 - 100 x 20 / 100 + 10 = -5: dissolved by the review, which
  // the basic turn of round 19 does not make.
  struct Case {
    int round;
    std::vector<int> draws;  // round 19: the basic force draw
    int partner;
  };
  for (const Case& c : {Case{19, {1}, 3}, Case{20, {}, 0}}) {
    SetUp();
    playAs(1, kAzrael, c.round);
    allianceAllowed[1] = 1;
    Alliance[1] = {3, 20, 5};
    Alliance[2] = {2, 5, 20};
    planet(1, 1, 1.0, 40, 100.0);
    planet(2, 2, 1.0, 40, 100.0);
    reveal(1);
    scriptGameRand(c.draws);
    computerTurn();
    EXPECT_EQ(Alliance[1].partner, c.partner) << "round " << c.round;
    expectAllDrawsUsed();
  }
}

}  // namespace
