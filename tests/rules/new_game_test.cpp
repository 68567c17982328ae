/*
 * Checks generateGalaxy by feeding it a scripted run of random draws and then reading the global
 * game state it leaves behind. The fixture builds the script candidate by candidate from spotOf,
 * and the expectation helpers find the planets again through the same function, so script and
 * checks agree on where everything lies. A test has to set PlayerType, Options and maxZ before it
 * calls generate, because the number of draws and the reduced positions depend on them. Draws left
 * over, or asked for beyond the script, fail the test, so the amount of randomness used is part of
 * what is checked.
 */
#include "rules/new_game.h"

#include <cstring>
#include <string>
#include <vector>

#include "state/game_rand.h"
#include "support/game_fixture.h"

namespace {

// The planets of a new galaxy by number, written out here so that a change to the game's own
// table shows up as a failure.
const char* const kExpectedPlanetNames[kPlanetCount] = {
    "Dirt",      "Stone",     "Ground",    "Sand",     "Romulus",   "Earth",         "Melmac",
    "Telmet",    "Bakura",    "Correlia",  "Vulcan",   "Bajor",     "FerengiNa",     "Cardassia",
    "Laertes",   "Alderan",   "Enwor",     "Selonia",  "Yavin",     "Hoth",          "Preliumtarn",
    "Vogsphere", "Damogran",  "Antares",   "Eadral",   "Kakrafoon", "Golgafrincham", "Folfanga",
    "Krikkit",   "Magrathea", "Laymned",   "Telusian", "Malogar",   "Emson",         "Sonpri",
    "Ombrisk",   "Miner",     "Coruscant", "Veridian", "Quonos"};

// Where the scripted galaxy puts candidate n: homes 0..3 in their corners, the others in a
// block of distinct sectors x 3..6, y 0..8, z 5 (z 0 in a flat galaxy).
struct Spot {
  int x, y, z;
};
// Candidate 9 lands at x 3 + 5 % 4 = 4, y 5 / 4 = 1, z 5, and the last one, 39, at (6, 8, 5). The
// block stays clear of the four corners in x alone, so no two spots coincide even when all z
// values collapse to 0.
Spot spotOf(int n) {
  static const Spot corners[4] = {{1, 1, 0}, {8, 2, 3}, {0, 9, 9}, {9, 7, 4}};
  Spot spot = n < 4 ? corners[n] : Spot{3 + (n - 4) % 4, (n - 4) / 4, 5};
  spot.z %= maxZ + 1;
  return spot;
}
// Goes through spotOf and so depends on maxZ: changing maxZ between generating and checking would
// look up different sectors.
int sectorOf(int n) {
  Spot spot = spotOf(n);
  return sectorNumber(spot.x, spot.y, spot.z);
}

class NewGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    PlayerType[0] = kHumanPlayer;
    PlayerType[1] = PlayerType[2] = PlayerType[3] = kBlade;
    // Each entry gets its own id, so a textureId of 1005 can only have come from entry 5.
    for (int i = 0; i < kTextureEntries; ++i) TextureNames[i] = 1000 + i;
  }

  // The draws of candidate n at its spot: the free draw, the corner draws for n < 4, and the
  // values of a neutral planet.
  void scriptCandidate(int n) {
    Spot spot = spotOf(n);
    static const int cornerZ[4] = {0, 3, 9, 4};
    // The script holds the raw z draw, not the reduced spot.z. In a flat galaxy candidate 2 still
    // draws 9 and has to end up at z 0.
    const int z = n < 4 ? cornerZ[n] : 5;
    if (n < 4) {
      // The free draw 7, 7, 7 is consumed but does not place a corner candidate. The corner draws
      // hold x and y modulo 7: candidate 3 at (9, 7) is scripted as 2 and 0, so the generator has
      // to add 7 for the far corners.
      draws.insert(draws.end(), {7, 7, 7, spot.x % 7, spot.y % 7, z});
    } else {
      draws.insert(draws.end(), {spot.x, spot.y, z});
    }
    // A candidate whose slot is in play becomes a home with fixed values and takes no further
    // draws. Slots 4 and 5 follow the same rule although they have no corner.
    if (n < kPlayerSlots && PlayerType[n] != kNoPlayer) return;
    draws.insert(draws.end(), {n, n, 2 * n});
    if (!Options.neutralProduceShips) draws.push_back(n);
  }

  // Scripts the whole galaxy and a first round whose economy event hits deep space.
  void generate() {
    for (int n = 0; n < kPlanetCount; ++n) scriptCandidate(n);
    // The block ends at y 8 and no home stands at (5, 9), so the economy event finds no planet and
    // stops after these three draws.
    draws.insert(draws.end(), {5, 9, 5});
    scriptGameRand(draws);
    generateGalaxy();
    EXPECT_EQ(gameRandRemaining(), 0);
    EXPECT_EQ(gameRandOverruns(), 0);
  }

  // The state the galaxy had when it was generated (two views back after the first round).
  const SectorView& generated(int n) { return Galaxy[sectorOf(n)][2]; }

  void expectNeutral(int n, const char* name, int textureEntry) {
    const SectorView& v = generated(n);
    EXPECT_EQ(v.hasPlanet, 1) << n;
    EXPECT_EQ(v.owner, kOwnerNeutral) << n;
    EXPECT_STREQ(v.name, name) << n;
    EXPECT_EQ(v.textureId, 1000 + textureEntry) << n;
    EXPECT_DOUBLE_EQ(v.techLevel, 1.0);
    // The neutral draws n, n, 2n come back here. Candidate 17 gets production 17 % 10 + 1 = 8,
    // combat rate 17 + 34 % 20 + 12 = 43 and, if neutrals do not produce ships, 17 % 10 + 1 = 8
    // fighters.
    EXPECT_DOUBLE_EQ(v.production, n % 10 + 1) << n;
    EXPECT_EQ(v.combatRate, n % 20 + (2 * n) % 20 + 12) << n;
    EXPECT_EQ(v.fleets[0].fighters, Options.neutralProduceShips ? 0 : n % 10 + 1) << n;
    EXPECT_EQ(v.fleets[0].combatRate, v.combatRate) << n;
    EXPECT_DOUBLE_EQ(v.fleets[0].techLevel, 1.0);
    EXPECT_EQ(v.plan.shares[2], 5);
    EXPECT_EQ(v.plan.order[4], kCatProduction);
    EXPECT_EQ(v.plan.absolute, 1);
  }

  void expectHome(int n, const char* name) {
    const int s = sectorOf(n);
    const SectorView& v = generated(n);
    EXPECT_EQ(v.owner, n);
    EXPECT_STREQ(v.name, name);
    EXPECT_DOUBLE_EQ(v.techLevel, Options.simpleRules ? 1.0 : 2.0);
    EXPECT_DOUBLE_EQ(v.production, 20.0);
    EXPECT_EQ(v.defenses, 0);
    EXPECT_EQ(v.combatRate, 40);
    // Fleets are indexed by owner + 1, since index 0 belongs to the neutral side. The garrison
    // starts at tech level 1.0 even where the planet itself has 2.0.
    EXPECT_EQ(v.fleets[n + 1].fighters, 18);
    EXPECT_EQ(v.fleets[n + 1].combatRate, 40);
    EXPECT_DOUBLE_EQ(v.fleets[n + 1].techLevel, 1.0);
    const ProductionPlan plan = {{50, 25, 10, 10}, {2, 3, 0, 1, 4}, 0};
    EXPECT_EQ(std::memcmp(&v.plan, &plan, sizeof plan), 0);
    // A home is written to every view of the sector and to the knowledge of every slot, unlike a
    // neutral planet, whose owner reaches view 0 alone.
    for (int k = 0; k < kViewsPerSector; ++k) {
      EXPECT_EQ(Galaxy[s][k].owner, n) << k;
      EXPECT_EQ(Galaxy[s][k].textureId, 1041 + n) << k;
      EXPECT_EQ(Intel[s][k].textureId, 1041 + n) << k;
    }
    Spot spot = spotOf(n);
    EXPECT_EQ(homeX[n], spot.x);
    EXPECT_EQ(homeY[n], spot.y);
    EXPECT_EQ(homeZ[n], spot.z);
  }

  std::vector<int> draws;
};

TEST_F(NewGameTest, DefaultGalaxyHasFourCornerHomesAndNeutralsFromRomulusOn) {
  // Leftovers of an earlier game are planted in transit slots, farewell entries and alliances, so
  // the checks below prove that generating clears them rather than that they were empty to begin
  // with.
  for (FleetSlot& slot : TransitTable[321]) slot = FleetSlot{0, 4, 30, {}, 2.0, 3, 2, {}};
  for (int i = kFarewellEntry; i < kEventEntries; ++i) copyText(EventQueue[i].text, "old game");
  for (int p = 0; p < kPlayerSlots; ++p) allianceAllowed[p] = 1;
  Alliance[1] = {3, 10, 10};

  generate();

  EXPECT_EQ(currentPlayer, 0);
  EXPECT_EQ(roundNumber, 1);
  EXPECT_EQ(Session.gameRunning, 1);
  const char* homes[4] = {"Dirt", "Stone", "Ground", "Sand"};
  for (int n = 0; n < 4; ++n) expectHome(n, homes[n]);
  // The four home names use up the first four table names, so candidate 4 takes the fifth,
  // Romulus, with texture entry 5. From there on name n goes with entry n + 1.
  for (int n = 4; n < kPlanetCount; ++n) expectNeutral(n, kExpectedPlanetNames[n], n + 1);
  EXPECT_STREQ(generated(4).name, "Romulus");

  int planets = 0;
  for (auto& views : Galaxy) planets += views[0].hasPlanet;
  EXPECT_EQ(planets, kPlanetCount);

  for (const auto& slots : TransitTable)
    for (const FleetSlot& slot : slots) {
      ASSERT_EQ(slot.fighters, 0);
      ASSERT_EQ(slot.destroyers, 0);
      ASSERT_EQ(slot.owner, -1);
    }
  for (int i = kFarewellEntry; i < kEventEntries; ++i) EXPECT_EQ(EventQueue[i].text[0], '\0');
  // All slots went in with 1. Afterwards slot 0 alone still holds it.
  EXPECT_EQ(allianceAllowed[0], 1);
  for (int p = 1; p < kPlayerSlots; ++p) EXPECT_EQ(allianceAllowed[p], 0) << p;
  EXPECT_EQ(Alliance[1].partner, 0);

  const ProductionPlan player = {{50, 25, 10, 5}, {0, 3, 1, 4, 2}, 0};
  const ProductionPlan aliens = {{5, 5, 5, 1}, {2, 0, 3, 1, 0}, 1};
  const ProductionPlan robots = {{5, 10, 10, 1}, {2, 0, 1, 3, 0}, 1};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(std::memcmp(&defaultPlans[p], &player, sizeof player), 0);
  EXPECT_EQ(std::memcmp(&defaultPlans[4], &aliens, sizeof aliens), 0);
  EXPECT_EQ(std::memcmp(&defaultPlans[5], &robots, sizeof robots), 0);

  // The target is the home's x, y and z written as three digits: home 1 at (8, 2, 3) gives 823.
  EXPECT_STREQ(Session.autoMoveTarget[0], "110");
  EXPECT_STREQ(Session.autoMoveTarget[1], "823");
  EXPECT_STREQ(Session.autoMoveTarget[3], "974");
  EXPECT_EQ(Session.autoMoveFighters[2], 25);
  EXPECT_EQ(Session.autoMoveDestroyers[2], 0);
}

TEST_F(NewGameTest, EmptySpaceAndTheUntouchedSixthViews) {
  Options.unknownTeritory = 1;
  generate();
  // Sector 999 is (9, 9, 9), which no scripted spot uses.
  const int empty = 999;
  // Views 0..4 were set to empty space; view 5 was left zero and is now the old view 4.
  for (int k = 0; k < kViewsPerSector; ++k) {
    EXPECT_EQ(Galaxy[empty][k].owner, kOwnerNone) << k;
    EXPECT_STREQ(Galaxy[empty][k].name, "Deep Space") << k;
    EXPECT_DOUBLE_EQ(Galaxy[empty][k].techLevel, 1.0) << k;
  }
  // Unseen sectors aged past 5 and show the five-round-old state; the robots' view started
  // at age 0.
  EXPECT_EQ(Intel[empty][0].infoAge, 5);
  EXPECT_EQ(Intel[empty][0].owner, kOwnerNone);
  EXPECT_EQ(Intel[empty][kRobotSlot].infoAge, 1);
  EXPECT_EQ(Intel[empty][kRobotSlot].owner, 0);
  // A neutral planet's owner -1 was written to view 0 only.
  EXPECT_EQ(Galaxy[sectorOf(10)][3].owner, kOwnerNone);
  // The older views do know the planet and its name; just the owner is missing there.
  EXPECT_EQ(Galaxy[sectorOf(10)][3].hasPlanet, 1);
  EXPECT_EQ(Intel[sectorOf(10)][1].owner, kOwnerNone);
  EXPECT_STREQ(Intel[sectorOf(10)][1].name, kExpectedPlanetNames[10]);
  // Each slot knows its home from the start.
  EXPECT_EQ(Intel[sectorOf(2)][2].infoAge, 0);
  EXPECT_EQ(Intel[sectorOf(2)][2].owner, 2);
}

TEST_F(NewGameTest, NoPlayerSlotLeavesANeutralPlanetInItsCorner) {
  PlayerType[2] = kNoPlayer;
  generate();
  // Candidate 2 still takes the corner draws, then the neutral ones. It is not called Ground,
  // because the home name of an unused slot stays reserved.
  expectNeutral(2, "Romulus", 5);
  EXPECT_EQ(spotOf(2).y, 9);
  expectNeutral(4, "Earth", 6);
  // 37 neutrals share the 36 table names that are not home names, so the last one gets a name from
  // beyond the table.
  expectNeutral(39, "Tatooine", 41);
  EXPECT_EQ(homeX[2], 0);  // keeps what it held
}

TEST_F(NewGameTest, CandidateThatHitsAPlanetDrawsAgain) {
  for (int n = 0; n < 4; ++n) scriptCandidate(n);
  // A rejected spot costs three extra draws and nothing more; the neutral values are drawn once,
  // after a free sector is found.
  draws.insert(draws.end(), {1, 1, 0});  // candidate 4 first lands on home 0 and draws again
  for (int n = 4; n < kPlanetCount; ++n) scriptCandidate(n);
  draws.insert(draws.end(), {5, 9, 5});
  scriptGameRand(draws);
  generateGalaxy();
  EXPECT_EQ(gameRandRemaining(), 0);
  EXPECT_EQ(gameRandOverruns(), 0);
  expectHome(0, "Dirt");
  expectNeutral(4, "Romulus", 5);
}

TEST_F(NewGameTest, FlatMapPutsEveryPlanetInTheBottomLayer) {
  Options.plain2DMap = 1;
  // spotOf and scriptCandidate look at maxZ, not at the option, so both have to be set before
  // generating.
  maxZ = 0;
  generate();
  int planets = 0;
  for (int s = 0; s < kSectorCount; ++s) {
    if (!Galaxy[s][0].hasPlanet) continue;
    ++planets;
    EXPECT_EQ(sectorZ(s), 0) << s;
  }
  EXPECT_EQ(planets, kPlanetCount);
  EXPECT_EQ(homeZ[2], 0);
  EXPECT_STREQ(Session.autoMoveTarget[2], "090");
}

TEST_F(NewGameTest, SimpleRulesStartHomesAtTechLevelOne) {
  Options.simpleRules = 1;
  generate();
  for (int n = 0; n < 4; ++n) EXPECT_DOUBLE_EQ(generated(n).techLevel, 1.0);
}

TEST_F(NewGameTest, NeutralsThatProduceShipsStartWithoutFightersAndOneDrawLess) {
  Options.neutralProduceShips = 1;
  generate();
  for (int n = 4; n < kPlanetCount; ++n) expectNeutral(n, kExpectedPlanetNames[n], n + 1);
}

// The home name of slot p sits at PlayerNames[2 * p + 1], so Alpha, Romulus, Gamma and Dirt are
// the homes of slots 0 to 3. The neutrals then skip Dirt and Romulus: Stone, Ground and Sand come
// first, and candidate 7 jumps to Earth with entry 6.
TEST_F(NewGameTest, TableNamesEqualToAHomeNameAreSkippedButHomesKeepTheirNames) {
  copyText(PlayerNames[1], "Alpha");
  copyText(PlayerNames[3], "Romulus");
  copyText(PlayerNames[5], "Gamma");
  copyText(PlayerNames[7], "Dirt");
  generate();
  expectHome(1, "Romulus");
  expectHome(3, "Dirt");
  expectNeutral(4, "Stone", 2);
  expectNeutral(5, "Ground", 3);
  expectNeutral(6, "Sand", 4);
  expectNeutral(7, "Earth", 6);
}

TEST_F(NewGameTest, NeutralsBeyondTheNameTableGetNamesOfTheirOwn) {
  // With one home left there are 39 neutrals for 36 free table names: candidates 1 to 36 use them
  // up and the last three get the additional names.
  PlayerType[1] = PlayerType[2] = PlayerType[3] = kNoPlayer;
  generate();
  expectNeutral(1, "Romulus", 5);
  expectNeutral(37, "Tatooine", 41);
  expectNeutral(38, "Nerevos", 42);
  expectNeutral(39, "Kalidor", 43);
}

TEST_F(NewGameTest, AliensAndRobotsInPlayGetHomesOfTheirOwn) {
  PlayerType[kAlienSlot] = kDoraperem;
  PlayerType[kRobotSlot] = kBinaryPlayer;
  generate();
  expectHome(4, "Oredean");
  expectHome(5, "Cylon");
  expectNeutral(6, "Romulus", 5);
}

}  // namespace
