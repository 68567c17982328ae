/*
 * Checks the sentences told about a battle and the choice of the one factor that decided it. No
 * battle is fought here: handMade() fills a record, and small helpers add defenses, a surge or a
 * capture on top. The parameterized test takes each record through principalSides(),
 * battleWinner() and decidingFactor(), then looks for the same answer in the story. The remaining
 * tests compare wording for the attacker, the defender and an onlooker. Throughout, a player's
 * side index is the slot plus one, while owners and viewers are plain slots.
 */
#include "rules/battle_story.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/case_names.h"

namespace {

// A hand-made record: slot 0 (side 1, "Alpha") attacks slot 1's planet Aurora held by side 2
// ("Beta"); each side's ships, tech level, combat rate and the ships left are given.
struct SideFigures {
  int32_t fighters;
  double tl;
  int8_t rate;
  int32_t left;
};

// The defaults describe a planet that held: side 1 strikes side 2 and is struck back in the first
// round, and the owner stays slot 1, which is side 2. The copy into after comes last so that it
// picks up every planet field set above; a helper that changes the planet later has to set before
// and after separately.
BattleRecord handMade(SideFigures attacker, SideFigures defender) {
  BattleRecord r;
  r.round = 12;
  r.sector = 345;
  r.mask = 0b11;
  r.fogged = 1;
  r.enemies = 1;
  r.before.hasPlanet = 1;
  copyText(r.before.name, "Aurora");
  r.before.owner = 1;
  r.before.techLevel = 2.0;
  auto fill = [](BattleSide& s, const char* name, SideFigures f, bool defending) {
    copyText(s.name, name);
    s.fighters = f.fighters;
    s.techLevel = f.tl;
    s.combatRate = f.rate;
    s.fightersLeft = f.left;
    s.defending = defending ? 1 : 0;
  };
  fill(r.sides[1], "Alpha", attacker, false);
  fill(r.sides[2], "Beta", defender, true);
  r.rounds[0].attackCount = 2;
  r.rounds[0].attacks[0].attacker = 1;
  r.rounds[0].attacks[0].target = 2;
  r.rounds[0].attacks[1].attacker = 2;
  r.rounds[0].attacks[1].target = 1;
  r.outcome = BattleOutcome::kKept;
  r.after = r.before;
  return r;
}

struct FactorCase {
  const char* name;
  BattleRecord record;
  BattleFactor expected;
  int winner;  // fleets index
};

// The defenses are equal before and after, so the record shows no loss of them. The share belongs
// to the attacker's side and is what gets through: 0.8 means that a fifth of its shots are
// stopped.
BattleRecord withDefenses(BattleRecord r, int32_t defenses, float share) {
  r.before.defenses = defenses;
  r.after.defenses = defenses;
  r.sides[1].shareThrough = share;
  return r;
}

BattleRecord withSurge(BattleRecord r) {
  // The attacker's score of 10 holds a surge of 2: without it, 8 would not beat Beta's 9.
  r.rounds[0].initiative[1] = 10;
  r.rounds[0].surge[1] = 2;
  r.rounds[0].initiative[2] = 9;
  return r;
}

// The winner is a side index and the owner a slot, so 1 and 0 both mean Alpha. Only the result
// changes here; the ships left must already fit it.
BattleRecord captured(BattleRecord r) {
  r.outcome = BattleOutcome::kConquered;
  r.winner = 1;
  r.after.owner = 0;
  return r;
}

class DecidingFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DecidingFactorTest, NamesTheFactorThatStandsOut) {
  const FactorCase& c = GetParam();
  const BattleSides sides = principalSides(c.record, 0);
  EXPECT_EQ(sides.ours, 1);
  EXPECT_EQ(sides.theirs, 2);
  EXPECT_EQ(battleWinner(c.record, sides), c.winner);
  EXPECT_EQ(decidingFactor(c.record, sides), c.expected);
  const std::string story = battleStory(c.record, 0);
  // Without a factor that stands out, the story has to leave the sentence out altogether.
  if (c.expected == BattleFactor::kNone) {
    EXPECT_EQ(story.find("deciding factor"), std::string::npos) << story;
  } else {
    EXPECT_NE(story.find(std::string("The deciding factor was ") + factorName(c.expected) + "."),
              std::string::npos)
        << story;
  }
}

// Each factor is weighed as a logarithm in the winner's favour. In the first case Alpha's numbers,
// ln(80 / 50) = 0.47, count against the winner Beta. Together the cases put the bar for standing
// out above 0.34 and no higher than 0.96, and show that a lead of 0.16 over the next factor is too
// small. Combat rates enter as rate plus one, hence 71 / 21 for 70 against 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecidingFactorTest,
    ::testing::Values(
        // 2 ln(3.4 / 2.1) = 0.96 for Beta's tech; its numbers are against it
        FactorCase{"tech", handMade({80, 2.1, 40, 0}, {50, 3.4, 40, 20}), BattleFactor::kTech, 2},
        // tech 2 ln(2.3 / 2.0) = 0.28: below what stands out
        FactorCase{"tech_near_miss", handMade({50, 2.0, 40, 0}, {50, 2.3, 40, 20}),
                   BattleFactor::kNone, 2},
        // ln(71 / 21) = 1.22
        FactorCase{"combat_rate", handMade({50, 2.0, 20, 0}, {50, 2.0, 70, 9}),
                   BattleFactor::kCombatRate, 2},
        // -ln(0.3) = 1.20 for the defenses
        FactorCase{"defenses",
                   withDefenses(handMade({50, 2.0, 40, 0}, {50, 2.0, 40, 5}), 500, 0.3f),
                   BattleFactor::kDefenses, 2},
        // ln(300 / 50) = 1.79, and Alpha takes the planet
        FactorCase{"numbers", captured(handMade({300, 2.0, 40, 250}, {50, 2.0, 40, 0})),
                   BattleFactor::kNumbers, 1},
        // ln(70 / 50) = 0.34: not enough
        FactorCase{"numbers_near_miss", captured(handMade({70, 2.0, 40, 20}, {50, 2.0, 40, 0})),
                   BattleFactor::kNone, 1},
        FactorCase{"surge", captured(withSurge(handMade({50, 2.0, 40, 10}, {50, 2.0, 40, 0}))),
                   BattleFactor::kSurge, 1},
        // numbers ln(3) = 1.10 and tech 2 ln(1.6) = 0.94 are too close to name one
        FactorCase{"two_close", captured(handMade({150, 3.2, 40, 10}, {50, 2.0, 40, 0})),
                   BattleFactor::kNone, 1},
        // both still have ships: nobody won yet
        FactorCase{"goes_on", handMade({80, 2.1, 40, 3}, {50, 3.4, 40, 20}), BattleFactor::kNone,
                   -1}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(BattleStoryTest, TellsTheAttackTheReasonsAndTheEnd) {
  // The hits per shot combine the squared tech ratio with the rates plus one: (3.4 / 2.1)^2 x 61 /
  // 41 = 3.9. Strength here is 80 / 50 = 1.6 and leaves tech out. Tech weighs 0.96 against 0.40
  // for the combat rate, a wide enough lead to be named.
  const BattleRecord r = withDefenses(handMade({80, 2.1, 40, 0}, {50, 3.4, 60, 20}), 20, 0.8f);
  EXPECT_EQ(battleStory(r, 0),
            "Your 80 fighters (tech 2.1, combat rate 40) attacked Beta's 50 fighters (tech 3.4, "
            "combat rate 60) at Aurora. Ship for ship, Beta's tech and combat rate gave them 3.9 "
            "hits for each of yours; the planet's 20 defenses stopped a fifth of your shots. "
            "You had 1.6 times Beta's strength. You lost after 2 rounds. You lost 80 fighters; "
            "Beta lost 30 fighters. Beta keeps "
            "Aurora. The deciding factor was tech.");
}

TEST(BattleStoryTest, TheDefenderHearsItFromItsSide) {
  // The combat rates are equal, so only tech is credited: (3.4 / 2.1)^2 = 2.6.
  const BattleRecord r = handMade({80, 2.1, 40, 0}, {50, 3.4, 40, 20});
  const std::string story = battleStory(r, 1);
  EXPECT_EQ(story.rfind("Your 50 fighters (tech 3.4, combat rate 40) defended Aurora against "
                        "Alpha's 80 fighters (tech 2.1, combat rate 40).",
                        0),
            0u)
      << story;
  EXPECT_NE(story.find("Ship for ship, your tech gave you 2.6 hits for each of Alpha's."),
            std::string::npos)
      << story;
  EXPECT_NE(story.find("You won after 2 rounds."), std::string::npos) << story;
}

TEST(BattleStoryTest, AFightWithTheNeutralSideNamesItAfterTheSemicolonInLowerCase) {
  BattleRecord r = captured(handMade({13, 4.6, 40, 13}, {0, 1.0, 26, 0}));
  // handMade() always fills side 2, so Beta is emptied again and the neutral side at index 0 is
  // left as Alpha's only opponent.
  r.sides[2] = BattleSide{};
  BattleSide& neutral = r.sides[0];
  copyText(neutral.name, "Neutral");
  neutral.fighters = 6;
  neutral.techLevel = 1.0;
  neutral.combatRate = 26;
  neutral.defending = 1;
  r.before.owner = kOwnerNeutral;
  const std::string story = battleStory(r, 0);
  EXPECT_EQ(story.rfind("Your 13 fighters (tech 4.6, combat rate 40) attacked 6 fighters of the "
                        "neutral side (tech 1.0, combat rate 26) at Aurora.",
                        0),
            0u)
      << story;
  EXPECT_NE(story.find("You won after 2 rounds. You lost nothing; the neutral side lost 6 "
                       "fighters. You took Aurora."),
            std::string::npos)
      << story;
}

TEST(BattleStoryTest, ABombardmentAndACaptureAreTold) {
  // The bombardment and capture figures are set by hand and are told as they stand:
  // after.techLevel is still 2.0, yet the story says 2.07. The levels form a chain, 2.00 to 1.97
  // by bombardment and 1.97 to 2.07 by capture, so a change to one figure needs its neighbour
  // changed too.
  BattleRecord r = captured(handMade({300, 3.0, 40, 250}, {50, 2.0, 40, 0}));
  BattleAttack& a = r.rounds[0].attacks[0];
  a.bombarded = 1;
  a.defensesBefore = 40;
  a.defensesAfter = 0;
  a.bombardTLBefore = 2.0;
  a.bombardTLAfter = 1.97;
  r.techCaptured = 1;
  r.capturedTLBefore = 1.97;
  r.capturedTLAfter = 2.07;
  r.before.morale = 20;
  r.after.morale = -30;
  const std::string story = battleStory(r, 2);  // slot 2 only heard of it
  EXPECT_EQ(story.rfind("Alpha's 300 fighters", 0), 0u) << story;
  EXPECT_NE(story.find("The destroyers' bombardment brought the defenses from 40 down to 0 and "
                       "the tech level from 2.00 to 1.97."),
            std::string::npos)
      << story;
  EXPECT_NE(story.find("Alpha took Aurora. The victors' tech raised the planet's tech level from "
                       "1.97 to 2.07. Morale there fell to -30."),
            std::string::npos)
      << story;
}

}  // namespace
