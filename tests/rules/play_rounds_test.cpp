/*
 * Plays whole games through the real turn code and checks that the tables stay within their
 * bounds. A test chooses slots and options, calls generateGalaxy() and then play(), which lets the
 * current slot act and ends its turn until the rounds are over or the game stops. The outcome of a
 * game is left open; what counts is that rounds get played and that expectTablesSound() holds at
 * each round's start.
 */
#include <cstdlib>
#include <cstring>

#include "ai/computer_turn.h"
#include "rules/end_turn.h"
#include "rules/fleets.h"
#include "rules/new_game.h"
#include "support/game_fixture.h"

namespace {

// A whole game driven the way the map screen drives it: a computer slot plays its turn, a
// human slot sends part of its home fleet somewhere, and every turn ends with endTurn().
class PlayRoundsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    // A fixed seed makes std::rand() repeat the same sequence on each run with the same library.
    std::srand(20261218);
  }

  // Picks a sector for slot p's fleet: a small generator of its own keeps the game's draws
  // where the rules make them.
  int nextTarget() {
    // Unsigned arithmetic wraps without overflow trouble. The shift drops the low bits, which
    // repeat quickly in a generator of this kind.
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>((seed_ >> 8) % kSectorCount);
  }

  void playHumanTurn() {
    const int p = currentPlayer;
    if (PlayerType[p] != kHumanPlayer || homeX[p] < 0) return;
    const int home = sectorNumber(homeX[p], homeY[p], homeZ[p]);
    const Fleet& garrison = Galaxy[home][0].fleets[p + 1];
    int target = nextTarget();
    // The z is the last digit of a sector number, so in a flat galaxy 357 becomes 350, a sector of
    // the bottom layer.
    if (maxZ == 0) target -= sectorZ(target);
    launchFleet(homeX[p], homeY[p], homeZ[p], sectorX(target), sectorY(target), sectorZ(target),
                garrison.fighters / 2, garrison.destroyers);
  }

  // ASSERT macros return from this function alone, so play() has to ask for a fatal failure
  // itself. The memchr checks make sure that each text ends inside its array.
  void expectTablesSound() {
    ASSERT_TRUE(isPlayerSlot(currentPlayer));
    for (int p = 0; p < kPlayerSlots; ++p) {
      ASSERT_LE(PlayerType[p], kRoderick);
      ASSERT_LE(allianceAllowed[p], 1);
    }
    for (int s = 0; s < kSectorCount; ++s) {
      for (int k = 0; k < kViewsPerSector; ++k) {
        const SectorView& v = Galaxy[s][k];
        ASSERT_GE(v.owner, kOwnerNone) << s;
        ASSERT_LT(v.owner, kPlayerSlots) << s;
        ASSERT_NE(std::memchr(v.name, '\0', sizeof v.name), nullptr) << s;
        for (const Fleet& f : v.fleets) {
          ASSERT_GE(f.fighters, 0) << s;
          ASSERT_GE(f.destroyers, 0) << s;
        }
      }
      for (int p = 0; p < kPlayerSlots; ++p) ASSERT_LE(Intel[s][p].infoAge, 5);
      for (const FleetSlot& slot : TransitTable[s]) {
        ASSERT_GE(slot.owner, -1);
        ASSERT_LT(slot.owner, kPlayerSlots);
      }
    }
    for (const EventMessage& m : EventQueue)
      ASSERT_NE(std::memchr(m.text, '\0', sizeof m.text), nullptr);
  }

  // Plays up to `rounds` rounds; returns the rounds played before a victory ended the game.
  int play(int rounds) {
    const int firstRound = roundNumber;
    while (Session.gameRunning && roundNumber < firstRound + rounds) {
      if (PlayerType[currentPlayer] == kHumanPlayer)
        playHumanTurn();
      else if (PlayerType[currentPlayer] != kNoPlayer)
        computerTurn();
      // Slots without a player end their turn too, otherwise currentPlayer would stay on them and
      // the loop would not finish.
      endTurn();
      if (currentPlayer == 0) expectTablesSound();
      if (::testing::Test::HasFatalFailure()) break;
    }
    return roundNumber - firstRound;
  }

  unsigned seed_ = 7;
};

TEST_F(PlayRoundsTest, HumanAndEmptySlotsPlayFortyRoundsWithEveryOption) {
  PlayerType[0] = PlayerType[1] = PlayerType[3] = kHumanPlayer;
  Options.unknownTeritory = Options.alienAttacks = Options.planetsCanRevolt = 1;
  generateGalaxy();
  expectTablesSound();
  int played = play(40);
  EXPECT_GT(played, 0);
  // Fewer than 40 rounds are accepted only when the game has ended.
  EXPECT_TRUE(!Session.gameRunning || played == 40);
}

TEST_F(PlayRoundsTest, FlatGalaxyWithSimpleRulesAndProducingNeutrals) {
  PlayerType[0] = PlayerType[2] = kHumanPlayer;
  Options.plain2DMap = 1;
  maxZ = 0;
  Options.simpleRules = Options.neutralProduceShips = Options.alienAttacks = 1;
  Options.planetsCanRevolt = 1;
  generateGalaxy();
  play(40);
  for (int s = 0; s < kSectorCount; ++s)
    if (sectorZ(s) != 0) {
      ASSERT_EQ(Galaxy[s][0].hasPlanet, 0) << s;
    }
}

TEST_F(PlayRoundsTest, ComputerPersonalitiesPlayAgainstAHuman) {
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kBlade;
  PlayerType[2] = kAzrael;
  PlayerType[3] = kRoderick;
  Options.unknownTeritory = Options.alienAttacks = Options.planetsCanRevolt = 1;
  generateGalaxy();
  EXPECT_GT(play(80), 0);
}

TEST_F(PlayRoundsTest, ComputersAloneWithoutFog) {
  // These two types belong to the alien and robot slots elsewhere; here they play from ordinary
  // slots.
  PlayerType[0] = kDoraperem;
  PlayerType[1] = kBinaryPlayer;
  PlayerType[2] = kBlade;
  PlayerType[3] = kAzrael;
  Options.alienAttacks = Options.planetsCanRevolt = 1;
  generateGalaxy();
  EXPECT_GT(play(80), 0);
}

}  // namespace
