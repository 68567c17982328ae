// Computer-only games played to the end: the same seed gives the same game, and long games
// over many option sets keep every invariant.
#include "ai/headless_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/game_fixture.h"

namespace {

// Runs computer players without a screen and checks the outcome through the global game tables,
// which the set-up, the turns, the checks and the hash all share. Most tests build a
// HeadlessSettings, seed std::rand and then either play a whole game or step it by turns and
// rounds. The seed has to come before the set-up or game call, because the course of the game
// follows from it. The hash tests play no game: they write single fields into the tables and
// compare hashGameState before and after. The soak test at the end repeats whole games over option
// sets and lineups and stops at the first broken invariant.
class HeadlessGameTest : public GameTest {};

// Fills slots from 0 in list order and marks the rest kNoPlayer, so {kBlade, kBlade} leaves slots
// 2 and up empty whatever HeadlessSettings holds by default. The list may hold at most
// kConfigurableSlots types. Options keep their defaults until the caller changes them.
HeadlessSettings settingsFor(std::initializer_list<uint8_t> players, int rounds) {
  HeadlessSettings s;
  int p = 0;
  for (uint8_t type : players) s.personalities[p++] = type;
  for (; p < kConfigurableSlots; ++p) s.personalities[p] = kNoPlayer;
  s.roundLimit = rounds;
  return s;
}

TEST_F(HeadlessGameTest, TheSameSeedPlaysTheSameGame) {
  HeadlessSettings s = settingsFor({kBlade, kDoraperem, kAzrael, kRoderick}, 120);
  s.options.unknownTeritory = 1;
  s.options.alienAttacks = 1;
  s.options.planetsCanRevolt = 1;
  std::srand(20261218);
  const HeadlessResult first = playHeadlessGame(s);
  // The first game has used up draws, so the generator must be seeded again to repeat them. The
  // second game also starts from the tables the first one left behind, so equal hashes show that
  // nothing of the old game leaks into the new one.
  std::srand(20261218);
  const HeadlessResult second = playHeadlessGame(s);
  ASSERT_FALSE(first.violation.found) << first.violation.rule;
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.rounds, second.rounds);
  EXPECT_EQ(first.winners[0], second.winners[0]);
  std::srand(20261219);
  const HeadlessResult other = playHeadlessGame(s);
  EXPECT_NE(first.hash, other.hash) << "another seed, another game";
}

TEST_F(HeadlessGameTest, SetUpNamesTheSlotsAndPlaysTheFirstRoundStep) {
  HeadlessSettings s = settingsFor({kRoderick, kNoPlayer, kBinaryPlayer}, 10);
  s.options.plain2DMap = 1;
  std::srand(7);
  setUpHeadlessGame(s);
  EXPECT_EQ(maxZ, 0);
  EXPECT_EQ(roundNumber, 1);
  EXPECT_EQ(currentPlayer, 0);
  // PlayerNames holds two entries per slot, with a slot's name at twice its number: entry 4
  // belongs to slot 2. The suffix is the slot number, not a count of players, so the empty slot 1
  // leaves a gap and the second player is "-2".
  EXPECT_STREQ(PlayerNames[0], "Roderick-0");
  EXPECT_STREQ(PlayerNames[4], "1010011010-2");
  EXPECT_EQ(standingOf(0).planets, 1);
  EXPECT_EQ(standingOf(1).planets, 0);
  EXPECT_EQ(standingOf(2).planets, 1);
  EXPECT_FALSE(checkInvariants().found);
}

TEST_F(HeadlessGameTest, ARoundPlaysEverySlotAndOneRoundStep) {
  std::srand(3);
  setUpHeadlessGame(settingsFor({kBlade, kBlade}, 10));
  const InvariantViolation v = playHeadlessRound();
  EXPECT_FALSE(v.found) << v.rule;
  // Both slots have moved and the round step has run, so the round goes from 1 to 2 and the turn
  // is back at slot 0.
  EXPECT_EQ(roundNumber, 2);
  EXPECT_EQ(currentPlayer, 0);
}

TEST_F(HeadlessGameTest, VictoryMessagesNameTheWinners) {
  // victoryWinners finds slots by the names in the message, so the table is filled with defaults
  // first and two entries are then replaced: entry 2 is slot 1 and entry 6 is slot 3.
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  copyText(PlayerNames[2], "Blade-1");
  copyText(PlayerNames[6], "Azrael-3");
  int winners[2];
  copyText(EventQueue[0].text, "The Game was won by:\n Azrael-3");
  EXPECT_EQ(victoryWinners(winners), 1);
  EXPECT_EQ(winners[0], 3);
  copyText(EventQueue[0].text, "The Game was won by:\n The alliance of Blade-1 and Azrael-3");
  EXPECT_EQ(victoryWinners(winners), 2);
  EXPECT_EQ(winners[0], 1);
  EXPECT_EQ(winners[1], 3);
  // An ordinary event that mentions a player is no victory message and must give 0 winners.
  copyText(EventQueue[0].text, "Player1 gets reinforcements on Dirt.");
  EXPECT_EQ(victoryWinners(winners), 0);
}

TEST_F(HeadlessGameTest, TheHashSeesEveryTableItCovers) {
  const uint64_t empty = hashGameState();
  // The changes pile up: each hash is compared with the one before it, so each step tests just the
  // newest write.
  Intel[999][5].infoAge = 1;
  const uint64_t intel = hashGameState();
  EXPECT_NE(intel, empty);
  TransitTable[0][0].turnsLeft = 1;
  const uint64_t transit = hashGameState();
  EXPECT_NE(transit, intel);
  Alliance[5].shareGiven = 1;
  EXPECT_NE(hashGameState(), transit);
  // This byte stays set while the three real changes below are undone. The final hash can equal
  // the empty one only if padding is left out and the hash depends on the present contents alone,
  // not on how they came about.
  Galaxy[0][0].pad0[0] = 0x55;  // padding never counts
  Alliance[5].shareGiven = 0;
  Intel[999][5].infoAge = 0;
  TransitTable[0][0].turnsLeft = 0;
  EXPECT_EQ(hashGameState(), empty);
}

// One field of every table the hash covers, each flipped alone, changes the hash: both views
// of a sector field by field, every fleet copy, a fleet in flight, the alliances and the
// player tables and scalars.
TEST_F(HeadlessGameTest, TheHashSeesOneFieldOfEveryTableFlipped) {
  struct Flip {
    const char* field;
    std::function<void()> apply;
  };
  // Turns one field change into two flips, one in a history view of Galaxy and one in slot 5's
  // knowledge of sector 999, so a field hashed in one table but forgotten in the other is found.
  // The lambdas capture the change by copy and so own what they call later.
  auto bothViews = [](const std::function<void(SectorView&)>& change) {
    return std::vector<std::function<void()>>{[change] { change(Galaxy[123][2]); },
                                              [change] { change(Intel[999][5]); }};
  };
  // Each value must differ from what resetGameState leaves, or the flip changes nothing and the
  // test fails. Last elements are chosen on purpose, such as the final byte of name, shares[3],
  // order[4] and the last fleet, because a hash loop that ends too early would miss them.
  const std::pair<const char*, std::function<void(SectorView&)>> viewFields[] = {
      {"hasPlanet", [](SectorView& v) { v.hasPlanet = 1; }},
      {"name", [](SectorView& v) { v.name[sizeof v.name - 1] = 'x'; }},
      {"techLevel", [](SectorView& v) { v.techLevel = 0.5; }},
      {"production", [](SectorView& v) { v.production = 0.25; }},
      {"defenses", [](SectorView& v) { v.defenses = 1; }},
      {"combatRate", [](SectorView& v) { v.combatRate = 1; }},
      {"destroyerProgress", [](SectorView& v) { v.destroyerProgress = 1; }},
      {"morale", [](SectorView& v) { v.morale = 1; }},
      {"textureId", [](SectorView& v) { v.textureId = 1; }},
      {"owner", [](SectorView& v) { v.owner = 3; }},
      {"ownerFleetCopy.fighters", [](SectorView& v) { v.ownerFleetCopy.fighters = 1; }},
      {"ownerFleetCopy.owner", [](SectorView& v) { v.ownerFleetCopy.owner = 2; }},
      {"allyFleetCopy.fighters", [](SectorView& v) { v.allyFleetCopy.fighters = 1; }},
      {"allyFleetCopy.destroyers", [](SectorView& v) { v.allyFleetCopy.destroyers = 1; }},
      {"allyFleetCopy.techLevel", [](SectorView& v) { v.allyFleetCopy.techLevel = 1.5; }},
      {"fleets[0].fighters", [](SectorView& v) { v.fleets[0].fighters = 1; }},
      {"last fleets.destroyers", [](SectorView& v) { v.fleets[kFleetSides - 1].destroyers = 1; }},
      {"infoAge", [](SectorView& v) { v.infoAge = 1; }},
      {"plan.shares", [](SectorView& v) { v.plan.shares[3] = 1; }},
      {"plan.order", [](SectorView& v) { v.plan.order[4] = 1; }},
      {"plan.absolute", [](SectorView& v) { v.plan.absolute = 1; }},
  };
  std::vector<Flip> flips;
  for (const auto& [name, change] : viewFields) {
    std::vector<std::function<void()>> views = bothViews(change);
    flips.push_back({name, views[0]});
    flips.push_back({name, views[1]});
  }
  // Fields whose reset value need not be 0 are changed relative to it, with ^= 1 or += 1, so the
  // flip differs from any starting value. The last sector, transit slot and player slot check the
  // ends of the tables.
  const Flip others[] = {
      {"transit fighters",
       [] { TransitTable[kSectorCount - 1][kSlotsPerSector - 1].fighters = 1; }},
      {"transit destroyers", [] { TransitTable[5][0].destroyers = 1; }},
      {"transit combatRate", [] { TransitTable[5][0].combatRate = 1; }},
      {"transit techLevel", [] { TransitTable[5][0].techLevel = 2.0; }},
      {"transit turnsLeft", [] { TransitTable[5][0].turnsLeft = 1; }},
      {"transit owner", [] { TransitTable[5][0].owner = 4; }},
      {"alliance partner", [] { Alliance[kPlayerSlots - 1].partner = 1; }},
      {"alliance shareGiven", [] { Alliance[0].shareGiven = 1; }},
      {"alliance shareReceived", [] { Alliance[0].shareReceived = 1; }},
      {"allianceAllowed", [] { allianceAllowed[kPlayerSlots - 1] ^= 1; }},
      {"PlayerType", [] { PlayerType[kPlayerSlots - 1] ^= 1; }},
      {"homeX", [] { homeX[kPlayerSlots - 1] += 1; }},
      {"homeY", [] { homeY[0] += 1; }},
      {"homeZ", [] { homeZ[0] += 1; }},
      {"roundNumber", [] { roundNumber += 1; }},
      {"currentPlayer", [] { currentPlayer += 1; }},
      {"gameRunning", [] { Session.gameRunning ^= 1; }},
  };
  flips.insert(flips.end(), std::begin(others), std::end(others));
  for (const Flip& flip : flips) {
    // Without a reset for each flip, earlier changes would stay in the tables and the hash would
    // no longer be tested against one field alone.
    resetGameState();
    const uint64_t before = hashGameState();
    flip.apply();
    EXPECT_NE(hashGameState(), before) << flip.field;
  }
}

// Every personality plays its turns in a headless game: within a few rounds it sends ships
// out or changes the production plan of a planet it holds.
TEST_F(HeadlessGameTest, EveryPersonalityLaunchesFleetsOrChangesPlans) {
  for (uint8_t type : {kBlade, kDoraperem, kBinaryPlayer, kAzrael, kRoderick}) {
    SCOPED_TRACE(personalityName(type));
    HeadlessSettings s = settingsFor({type, kBlade}, 20);
    std::srand(4242);
    setUpHeadlessGame(s);
    ProductionPlan plans[kSectorCount];
    int8_t owners[kSectorCount];
    // Snapshot of the present plan and owner of every sector, against which slot 0's next turn is
    // compared.
    auto remember = [&] {
      for (int sector = 0; sector < kSectorCount; ++sector) {
        plans[sector] = Galaxy[sector][0].plan;
        owners[sector] = Galaxy[sector][0].owner;
      }
    };
    remember();
    bool launched = false, replanned = false;
    // One sign of activity is enough, so the loop ends at the first launch or changed plan; a
    // personality that stays idle runs on to the round limit of 20 or the end of the game.
    while (Session.gameRunning && roundNumber < s.roundLimit && !(launched || replanned)) {
      // Slot 0 moves first in each round: what it did is seen before the round step.
      ASSERT_FALSE(playHeadlessTurn().found);
      for (int sector = 0; sector < kSectorCount; ++sector) {
        // A transit slot counts only if it carries ships; the owner number alone proves no launch.
        for (const FleetSlot& f : TransitTable[sector])
          if (f.owner == 0 && (f.fighters > 0 || f.destroyers > 0)) launched = true;
        // The planet must be slot 0's both in the snapshot and now. A planet that has just changed
        // hands may carry a different plan without slot 0 having planned anything.
        const SectorView& v = Galaxy[sector][0];
        if (v.owner == 0 && owners[sector] == 0 &&
            std::memcmp(&v.plan, &plans[sector], sizeof v.plan) != 0)
          replanned = true;
      }
      ASSERT_FALSE(playHeadlessRound().found);
      // Taken again after the round step, so that plan changes made by other slots or by the step
      // itself are not credited to slot 0's next turn.
      remember();
    }
    EXPECT_TRUE(launched || replanned) << "slot 0 did nothing until round " << roundNumber;
  }
}

// Sanitizer builds run about five times slower: they play fewer and shorter games by default.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSoakGamesPerSet = 3, kSoakRounds = 120;
#else
// Defaults for each of the seven option sets: 5 games make 35 in all, against 21 in the shorter
// sanitizer run.
constexpr int kSoakGamesPerSet = 5, kSoakRounds = 250;
#endif

// Reads a positive whole number from the environment. atoi gives 0 for text that does not start
// with a number, so an unset, empty, non-numeric, zero or negative value yields the fallback,
// while "12abc" counts as 12.
int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// Long computer-only games over the option sets. VQ_SOAK_GAMES (games per option set) and
// VQ_SOAK_ROUNDS (round limit) scale it.
// In this game a planet is bombarded away (its sector's tech level falls far below 0) and its
// owner's garrison then studies wrecks there, taking that level: a state the rules reach,
// which the checks (and a load of a game saved then) must accept.
TEST_F(HeadlessGameTest, AGarrisonBelowLevelZeroIsAStateTheRulesReach) {
  HeadlessSettings s;
  const uint8_t lineup[kConfigurableSlots] = {kBlade, kDoraperem, kAzrael, kRoderick};
  std::memcpy(s.personalities, lineup, sizeof lineup);
  s.options.unknownTeritory = 1;
  // The seed, lineup and options together lead to the wanted state. A rule or personality change
  // that alters the number or order of random draws can send the game another way; the test then
  // needs a seed that reaches the state again.
  std::srand(59);
  bool negative = false;
  // The callback looks at the present view of all sectors while the game runs. The flag stays set
  // once raised, because the negative level may be gone again by the end.
  const HeadlessResult r = playHeadlessGame(s, [&] {
    for (const auto& views : Galaxy)
      for (const Fleet& f : views[0].fleets) negative = negative || f.techLevel < 0.0;
  });
  EXPECT_TRUE(negative) << "the game no longer reaches the state";
  EXPECT_FALSE(r.violation.found) << "round " << r.violation.round << ", sector "
                                  << r.violation.sector << ": " << r.violation.rule;
}

TEST_F(HeadlessGameTest, SoakGamesKeepEveryInvariant) {
  struct OptionSet {
    const char* name;
    GameOptions options;
  };
  // Fields: simple rules, 2-D map, neutral ships, unknown territory, wrecks, aliens, revolts.
  const OptionSet sets[] = {
      {"default", {0, 0, 0, 0, 0, 0, 0}},
      {"fog of war", {0, 0, 0, 1, 0, 0, 0}},
      {"2-D map", {0, 1, 0, 0, 0, 0, 0}},
      {"simple rules", {1, 0, 0, 0, 0, 0, 0}},
      {"aliens and revolts", {0, 0, 0, 0, 0, 1, 1}},
      {"neutral production", {0, 0, 1, 0, 0, 0, 0}},
      {"everything", {1, 1, 1, 1, 1, 1, 1}},
  };
  const uint8_t lineups[][kConfigurableSlots] = {
      {kBlade, kDoraperem, kAzrael, kRoderick},    {kAzrael, kRoderick, kBinaryPlayer, kBlade},
      {kRoderick, kAzrael, kDoraperem, kNoPlayer}, {kBinaryPlayer, kNoPlayer, kRoderick, kAzrael},
      {kAzrael, kAzrael, kRoderick, kRoderick},
  };
  const int gamesPerSet = fromEnvironment("VQ_SOAK_GAMES", kSoakGamesPerSet);
  const int roundLimit = fromEnvironment("VQ_SOAK_ROUNDS", kSoakRounds);
  int games = 0, won = 0;
  long rounds = 0;
  for (const OptionSet& set : sets)
    for (int g = 0; g < gamesPerSet; ++g) {
      HeadlessSettings s;
      // g and games both grow by one per game, so the lineup index moves by two: 0, 2, 4, 1, 3.
      // With 5 games per set, each set meets every lineup once. The 5 is the number of rows in
      // lineups and must change with it.
      for (int p = 0; p < kConfigurableSlots; ++p) s.personalities[p] = lineups[(g + games) % 5][p];
      s.options = set.options;
      s.roundLimit = roundLimit;
      // Seeds run on across the sets, so no two games share one: with 5 games per set, "fog of
      // war" starts at 1005. A different VQ_SOAK_GAMES therefore pairs the later sets with other
      // seeds, and replaying a reported failure needs the same counts.
      const unsigned seed = 1000u + static_cast<unsigned>(games);
      std::srand(seed);
      const HeadlessResult r = playHeadlessGame(s);
      ++games;
      rounds += r.rounds;
      if (r.won) ++won;
      ASSERT_FALSE(r.violation.found)
          << set.name << ", seed " << seed << ": round " << r.violation.round << ", sector "
          << r.violation.sector << ": " << r.violation.rule;
    }
  // Wins are only reported, not required, since a game may reach the round limit without a winner.
  std::printf("soak: %d games, %ld rounds, %d won\n", games, rounds, won);
}

}  // namespace
