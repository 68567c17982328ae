#include "rules/battle_record.h"

#include <cstring>
#include <string>
#include <vector>

#include "support/battle_fixture.h"
#include "support/case_names.h"

namespace {

// Keeps every battle the round step hands over.
class KeptBattles : public BattleSink {
 public:
  void battleFought(const BattleRecord& record) override { records.push_back(record); }
  std::vector<BattleRecord> records;
};

class BattleRecordTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Options.unknownTeritory = 1;
    roundNumber = 17;
    setBattleSink(&kept_);
  }
  void TearDown() override {
    setBattleSink(nullptr);
    BattleFixture::TearDown();
  }
  // The one battle fought, or an empty record (and a failure) when there was not exactly one.
  BattleRecord only() {
    EXPECT_EQ(kept_.records.size(), 1u);
    return kept_.records.empty() ? BattleRecord{} : kept_.records.front();
  }

  // Slot 0 (20 fighters, 2 destroyers, tech level 3.0, combat rate 50) takes slot 1's planet
  // Vulcan (tech level 2.0, 10 defenses, production 10, morale 20) from its 3 fighters: the
  // fighters' hits and their overflow kill the garrison, the destroyers' strike of 3 knocks
  // the defenses through 0, and the planet's tech level falls below the victor's.
  Draws capture() {
    planet(1, 2.0, 10).morale = 20;
    side(1, 20, 2, 3.0, 50);
    side(2, 3, 0, 2.0, 30);
    settle();
    return Draws{}
        .add(9)
        .add(0)  // initiative: slot 0 trunc(10 x 3.0) = 30, slot 1 trunc(1 x 2.0) = 2
        .hits(kHit)
        .add(5)  // the overflow of the garrison's fighters
        .hits(kMiss)
        .add(0);  // round 2: only slot 0 is left, and has no target
  }
  // Slot 1 (10 fighters at tech level 3.0) attacks slot 0's planet of tech level 1.5 and its
  // 10 fighters: the garrison's first hits bring down 5 attackers, whose wrecks teach the
  // planet; nothing else hits.
  Draws wrecks() {
    planet(0, 1.5);
    side(1, 10, 0, 1.5, 50);
    side(2, 10, 0, 3.0, 50);
    settle();
    return Draws{}
        .add(9)
        .add(0)  // initiative: the garrison 15, slot 1 3
        .hits(kHit)
        .add(8)  // the wrecks of 5 ships, studied with a draw of 8
        .hits(kMiss)
        .add(0)
        .add(0)  // round 2: the garrison trunc(1 x 1.56) = 1, slot 1 3
        .hits(kMiss)
        .hits(kMiss);
  }

  KeptBattles kept_;
};

TEST_F(BattleRecordTest, ACaptureWithItsBombardmentAsComputedByHand) {
  fight(capture());
  const BattleRecord r = only();
  EXPECT_EQ(r.round, 17);
  EXPECT_EQ(r.sector, kSector);
  EXPECT_EQ(r.mask, 0b11);  // the owner (slot 1) and the attacker (slot 0)
  EXPECT_EQ(r.fogged, 1);
  EXPECT_EQ(r.enemies, 1);
  EXPECT_EQ(r.before.owner, 1);
  EXPECT_EQ(r.before.defenses, 10);
  EXPECT_EQ(r.before.morale, 20);
  EXPECT_EQ(r.sides[1].fighters, 20);
  EXPECT_EQ(r.sides[1].destroyers, 2);
  EXPECT_STREQ(r.sides[1].name, "Player1");
  EXPECT_EQ(r.sides[1].defending, 0);
  // (3.0 - (10 div 5) x 2.0 x 0.01) / 3.0
  EXPECT_FLOAT_EQ(r.sides[1].shareThrough, 2.96f / 3.0f);
  EXPECT_EQ(r.sides[2].defending, 1);
  EXPECT_FALSE(r.sides[0].present());

  const BattleRound& first = r.rounds[0];
  EXPECT_EQ(first.initiative[1], 30);
  EXPECT_EQ(first.initiative[2], 2);
  EXPECT_EQ(first.order[0], 1);
  EXPECT_EQ(first.order[1], 2);
  ASSERT_EQ(first.attackCount, 1);  // the garrison is gone before its turn
  const BattleAttack& a = first.attacks[0];
  EXPECT_EQ(a.attacker, 1);
  EXPECT_EQ(a.target, 2);
  EXPECT_EQ(a.fighterHits, 61);  // trunc(20 x 3.0) x 10 / 10 + 1
  // trunc(0.98667 x trunc(61 / 2.0)) = 29 hits get through; the garrison had 3 fighters
  EXPECT_EQ(a.fightersLost, 3);
  EXPECT_EQ(a.overflowLost, 0);  // it had no destroyers to lose
  EXPECT_EQ(a.strike, 3);        // trunc(trunc(2 x 3.0) / 2.0)
  EXPECT_EQ(a.bombarded, 1);
  EXPECT_EQ(a.defensesBefore, 10);
  EXPECT_EQ(a.defensesAfter, 0);
  EXPECT_DOUBLE_EQ(a.bombardTLBefore, 2.0);
  EXPECT_DOUBLE_EQ(a.bombardTLAfter, 2.0 - 3.0 * 2 * 0.005);
  EXPECT_DOUBLE_EQ(a.productionAfter, 10.0 - 3.0 * 2 * 0.02);
  EXPECT_EQ(a.planetDestroyed, 0);
  EXPECT_EQ(a.destroyerHits, 1);
  EXPECT_EQ(a.destroyersLost, 0);
  EXPECT_EQ(first.fightersLeft[1], 20);
  EXPECT_EQ(first.fightersLeft[2], 0);
  EXPECT_EQ(r.rounds[1].attackCount, 0);
  EXPECT_EQ(r.rounds[1].cutShort, 1);

  EXPECT_EQ(r.winner, 1);
  EXPECT_EQ(r.outcome, BattleOutcome::kConquered);
  const double planetTL = 2.0 - 3.0 * 2 * 0.005;
  const double captured =
      planetTL + (3.0f - static_cast<float>(planetTL)) * 20.0f / (planetTL * 100);
  EXPECT_NEAR(captured, 2.0746, 1e-4);
  EXPECT_EQ(r.techCaptured, 1);
  EXPECT_DOUBLE_EQ(r.capturedTLBefore, planetTL);
  EXPECT_DOUBLE_EQ(r.capturedTLAfter, captured);
  EXPECT_EQ(r.after.owner, 0);
  EXPECT_EQ(r.after.morale, -30);
  EXPECT_DOUBLE_EQ(r.after.techLevel, captured);
  EXPECT_EQ(r.sides[1].fightersLeft, 20);
  EXPECT_EQ(r.sides[2].fightersLeft, 0);
}

TEST_F(BattleRecordTest, WrecksStudiedAsComputedByHand) {
  fight(wrecks());
  const BattleRecord r = only();
  const BattleAttack& a = r.rounds[0].attacks[0];
  EXPECT_EQ(a.attacker, 1);
  EXPECT_EQ(a.target, 2);
  EXPECT_EQ(a.fighterHits, 16);  // trunc(10 x 1.5) + 1
  EXPECT_EQ(a.fightersLost, 5);  // trunc(16 / 3.0), outside the defending side
  EXPECT_EQ(a.fighterShare, 1.0f);
  EXPECT_EQ(a.wrecksStudied, 1);
  EXPECT_DOUBLE_EQ(a.wrecksTLBefore, 1.5);
  EXPECT_DOUBLE_EQ(a.wrecksTLAfter, 1.5 + (3.0 - 1.5) * (8 * 5) / (1 * 1000.0));  // 1.56
  EXPECT_EQ(a.strike, 0);
  EXPECT_EQ(a.bombarded, 0);
  const BattleAttack& back = r.rounds[0].attacks[1];
  EXPECT_EQ(back.attacker, 2);
  EXPECT_EQ(back.fighterHits, 1);
  EXPECT_EQ(back.fightersLost, 0);
  EXPECT_EQ(back.wrecksStudied, 0);
  EXPECT_EQ(r.rounds[1].initiative[1], 1);
  EXPECT_EQ(r.rounds[1].order[0], 2);
  EXPECT_EQ(r.rounds[1].attackCount, 2);
  EXPECT_EQ(r.outcome, BattleOutcome::kKept);
  EXPECT_EQ(r.winner, -1);
  EXPECT_EQ(r.sides[2].fightersLeft, 5);
  EXPECT_EQ(r.after.morale, 0);
}

TEST_F(BattleRecordTest, RecordingChangesNothingOfTheBattle) {
  fight(capture());
  ASSERT_EQ(kept_.records.size(), 1u);
  const SectorView recorded = sector();
  const EventMessage header = EventQueue[0], result = EventQueue[1];
  SetUp();
  setBattleSink(nullptr);
  fight(capture());
  EXPECT_EQ(std::memcmp(&recorded, &sector(), sizeof recorded), 0);
  EXPECT_STREQ(header.text, EventQueue[0].text);
  EXPECT_STREQ(result.text, EventQueue[1].text);
  EXPECT_EQ(header.mask, EventQueue[0].mask);
}

TEST_F(BattleRecordTest, NothingIsRecordedWithoutABattleOrASink) {
  planet(0, 1.0);
  side(1, 10, 0, 1.0, 10);  // the garrison alone
  fight(Draws{});
  EXPECT_TRUE(kept_.records.empty());
  setBattleSink(nullptr);
  fight(wrecks());
  EXPECT_TRUE(kept_.records.empty());
}

TEST_F(BattleRecordTest, APlanetDestroyedByTheBombardment) {
  planet(1, 1.02, 0);
  side(1, 0, 4, 2.0, 50);
  side(2, 1, 0, 1.0, 30);
  settle();
  // Slot 0 first; its strike trunc(trunc(4 x 2.0) / 1.0) = 8 finds no defenses and takes
  // 2.0 x 4 x 0.005 = 0.04 of the tech level: 0.98, and the planet is gone.
  fight(Draws{}.add(9).add(0).hits(kMiss).hits(kMiss).add(0));
  const BattleRecord r = only();
  const BattleAttack& a = r.rounds[0].attacks[0];
  EXPECT_EQ(a.fighterHits, 1);  // no fighters: one hit
  EXPECT_EQ(a.strike, 8);
  EXPECT_EQ(a.bombarded, 1);
  EXPECT_EQ(a.planetDestroyed, 1);
  EXPECT_DOUBLE_EQ(a.bombardTLAfter, 1.02 - 2.0 * 4 * 0.005);
  EXPECT_EQ(r.after.hasPlanet, 0);
  EXPECT_STREQ(r.after.name, "Deep Space");
  EXPECT_STREQ(r.before.name, "Vulcan");
}

TEST_F(BattleRecordTest, TheTextReadsBackAsTheSameRecord) {
  fight(capture());
  fight(wrecks());
  ASSERT_EQ(kept_.records.size(), 2u);
  std::string text;
  for (const BattleRecord& r : kept_.records) text += formatBattleRecord(r);
  size_t pos = 0;
  for (const BattleRecord& r : kept_.records) {
    BattleRecord back;
    std::string problem;
    ASSERT_TRUE(parseBattleRecord(text, pos, back, &problem)) << problem;
    EXPECT_TRUE(back == r);
  }
  EXPECT_EQ(pos, text.size());
}

TEST_F(BattleRecordTest, NamesWithQuotesAndOddBytesReadBack) {
  copyText(PlayerNames[0], "A \"b\\c\x01\xe9");
  fight(capture());
  const BattleRecord r = only();
  const std::string text = formatBattleRecord(r);
  EXPECT_NE(text.find("\"A \\x22b\\x5Cc\\x01\\xE9\""), std::string::npos) << text;
  size_t pos = 0;
  BattleRecord back;
  ASSERT_TRUE(parseBattleRecord(text, pos, back, nullptr));
  EXPECT_STREQ(back.sides[1].name, PlayerNames[0]);
}

// A record's text with one line changed: a value out of range, a line missing or added, a
// broken quote. Each is refused and says which line.
struct DamageCase {
  const char* name;
  const char* find;     // a piece of the good text
  const char* replace;  // what it becomes
  const char* line;     // the problem named
};

class DamagedRecordTest : public BattleRecordTest,
                          public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecordTest, IsRefused) {
  const DamageCase& c = GetParam();
  fight(capture());
  std::string text = formatBattleRecord(only());
  const size_t at = text.find(c.find);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, std::strlen(c.find), c.replace);
  size_t pos = 0;
  BattleRecord back;
  std::string problem;
  EXPECT_FALSE(parseBattleRecord(text, pos, back, &problem)) << text;
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(problem, c.line);
  EXPECT_TRUE(back == BattleRecord{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecordTest,
    ::testing::Values(
        DamageCase{"sector_1000", "battle 17 456", "battle 17 1000", "line 1 is damaged"},
        DamageCase{"round_minus", "battle 17", "battle -1", "line 1 is damaged"},
        DamageCase{"extra_value", "outcome 2\n", "outcome 2 0\n", "line 15 is damaged"},
        DamageCase{"outcome_3", "outcome 2\n", "outcome 3\n", "line 15 is damaged"},
        DamageCase{"rate_76", "3 50 0", "3 76 0", "line 3 is damaged"},
        DamageCase{"share_above_1", "2 30 1 1 ", "2 30 1 1.0001 ", "line 4 is damaged"},
        DamageCase{"tech_nan", "3 50 0", "nan 50 0", "line 3 is damaged"},
        DamageCase{"name_unclosed", "\"Player1\"", "\"Player1", "line 3 is damaged"},
        DamageCase{"name_nul", "\"Player1\"", "\"Play\\x00\"", "line 3 is damaged"},
        DamageCase{"name_too_long", "\"Player1\"", "\"Player1Player1Player1\"",
                   "line 3 is damaged"},
        DamageCase{"no_end", "end\n", "", "line 17 is damaged"},
        DamageCase{"no_line_break", "end\n", "end", "line 17 is damaged"},
        DamageCase{"one_side", "side 2 3", "sode 2 3", "line 4 is damaged"},
        DamageCase{"side_twice", "side 2 3 0", "side 1 3 0", "line 4 is damaged"},
        DamageCase{"winner_absent", "capture 1", "capture 0", "line 14 is damaged"},
        DamageCase{"round_3", "round 2", "round 3", "line 11 is damaged"}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(BattleKnowledge, TheFogKeepsABattleToTheSlotsOfItsMask) {
  BattleRecord r;
  r.mask = 0b0110;  // slots 1 and 2
  r.fogged = 1;
  EXPECT_FALSE(battleKnownTo(r, 0));
  EXPECT_TRUE(battleKnownTo(r, 1));
  EXPECT_TRUE(battleKnownTo(r, 2));
  EXPECT_FALSE(battleKnownTo(r, 3));
  EXPECT_FALSE(battleKnownTo(r, -1));
  r.fogged = 0;
  r.mask = 1;
  for (int p = 0; p < kConfigurableSlots; ++p) EXPECT_TRUE(battleKnownTo(r, p)) << p;
}

}  // namespace
