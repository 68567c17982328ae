// The battle window: the battles a human may know of, its filters, one battle round by round
// with its bars, hits and losses and the planet's fate, its sentences, and a battle saved to a
// file and opened again.
#include "dialogs/battle_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/messages_dialog.h"
#include "rules/battle_share.h"
#include "rules/battle_story.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"
#include "support/temp_folder.h"

namespace {

// A battle of round `round` at `sector` between slots `a` and `b` (sides a + 1 and b + 1):
// side a's 30 fighters and 2 destroyers against b's 20 fighters, with b's garrison on its
// planet Vulcan. After round 1 a has 30 and 1, b 12; at the end a 28 and 1, b none: a takes it.
BattleRecord battleOf(int32_t round, int16_t sector, int a, int b, uint8_t mask) {
  BattleRecord r;
  r.round = round;
  // Slots count from zero, while sides, attackers, targets and winner count from one: with a = 0
  // and b = 1 the figures go to sides[1] and sides[2].
  r.sector = sector;
  // Bit i stands for slot i, so 0b0011 lets slots 0 and 1 know of the battle.
  r.mask = mask;
  r.fogged = 1;
  r.enemies = 1;
  r.before.hasPlanet = 1;
  copyText(r.before.name, "Vulcan");
  r.before.owner = static_cast<int8_t>(b);
  r.before.techLevel = 2.0;
  r.before.defenses = 10;
  BattleSide& x = r.sides[a + 1];
  copyText(x.name, playerName(a));
  x.fighters = 30;
  x.destroyers = 2;
  x.techLevel = 2.0;
  x.combatRate = 40;
  x.fightersLeft = 28;
  x.destroyersLeft = 1;
  x.shareThrough = 0.98f;
  BattleSide& y = r.sides[b + 1];
  copyText(y.name, playerName(b));
  y.fighters = 20;
  y.techLevel = 2.0;
  y.combatRate = 40;
  y.defending = 1;
  BattleRound& first = r.rounds[0];
  first.attackCount = 2;
  first.attacks[0] = BattleAttack{};
  first.attacks[0].attacker = static_cast<int8_t>(a + 1);
  first.attacks[0].target = static_cast<int8_t>(b + 1);
  first.attacks[0].fighterHits = 17;
  first.attacks[0].fighterShare = 0.98f;
  first.attacks[0].fightersLost = 8;
  first.attacks[1].attacker = static_cast<int8_t>(b + 1);
  first.attacks[1].target = static_cast<int8_t>(a + 1);
  first.attacks[1].fighterHits = 3;
  first.attacks[1].destroyersLost = 1;
  // What is left must agree with the losses above: b's 20 fighters less 8 leave 12, and a's 2
  // destroyers less 1 leave 1.
  first.fightersLeft[a + 1] = 30;
  first.destroyersLeft[a + 1] = 1;
  first.fightersLeft[b + 1] = 12;
  BattleRound& second = r.rounds[1];
  second.attackCount = 1;
  second.attacks[0].attacker = static_cast<int8_t>(a + 1);
  second.attacks[0].target = static_cast<int8_t>(b + 1);
  second.attacks[0].fighterHits = 15;
  second.attacks[0].fightersLost = 12;
  second.fightersLeft[a + 1] = 28;
  second.destroyersLeft[a + 1] = 1;
  r.winner = static_cast<int8_t>(a + 1);
  r.outcome = BattleOutcome::kConquered;
  // The copy comes first and the new owner after it, so the planet keeps its name and defenses
  // while before.owner still names b.
  r.after = r.before;
  r.after.owner = static_cast<int8_t>(a);
  return r;
}

class BattleDialogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // battleOf copies playerName into its record, so the default names must stand before the first
    // keepBattle; the expected texts rely on them.
    for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
    // partner counts from one as well: 3 names slot 2, and 1 names slot 0. Both ends of the
    // alliance are set.
    Alliance[0].partner = 3;  // slots 0 and 2 are allies
    Alliance[2].partner = 1;
    // The battles go in by rising round, so log_.records[0] is the one of round 4, which the file
    // test compares with.
    keepBattle(log_, battleOf(4, 101, 0, 1, 0b0011));
    keepBattle(log_, battleOf(5, 202, 1, 3, 0b1010));  // not known to slot 0
    keepBattle(log_, battleOf(6, 303, 2, 3, 0b1101));  // slot 0 only heard of it
    keepBattle(log_, battleOf(7, 101, 3, 0, 0b1001));
  }
  // Reads one column from the top row down. Column 0 holds the round, which differs for each
  // battle here and so identifies the rows.
  static std::vector<std::string> column(const Dialog& d, int c) {
    std::vector<std::string> out;
    for (int row = 0; row < d.rowCount(BattleDialog::kListId); ++row)
      out.push_back(d.cell(BattleDialog::kListId, row, c));
    return out;
  }
  BattleLog log_;
};

using Rounds = std::vector<std::string>;

TEST_F(BattleDialogTest, TheListHoldsWhatTheViewerKnowsNewestFirstAndFilters) {
  ScriptedHost host;
  // The script is handed over before run() and works on the open dialog. Its last click on OK lets
  // run() return.
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    // Bit 0 is set in the masks of rounds 4, 6 and 7 but not in 0b1010 of round 5.
    EXPECT_EQ(column(d, 0), (Rounds{"7", "6", "4"}));
    EXPECT_EQ(d.cell(BattleDialog::kListId, 0, 1), "101");
    EXPECT_EQ(d.cell(BattleDialog::kListId, 0, 2), "Vulcan");
    // The names come in slot order, not attacker first: here slot 3 attacked slot 0.
    EXPECT_EQ(d.cell(BattleDialog::kListId, 0, 3), "Player1, Player4");
    EXPECT_EQ(d.cell(BattleDialog::kListId, 0, 4), "taken");
    // Knowing of a battle is not enough for this filter: slot 0 fought in rounds 7 and 4 but only
    // heard of round 6.
    h.click(d, BattleDialog::kMineId);
    EXPECT_EQ(column(d, 0), (Rounds{"7", "4"}));
    h.click(d, BattleDialog::kAllyId);  // slot 2's battle of round 6
    EXPECT_EQ(column(d, 0), (Rounds{"6"}));
    // The sector is the 101 given to the constructor below; round 6 was fought at 303.
    h.click(d, BattleDialog::kSectorId);
    EXPECT_EQ(column(d, 0), (Rounds{"7", "4"}));
    h.click(d, BattleDialog::kAllId);
    EXPECT_EQ(column(d, 0), (Rounds{"7", "6", "4"}));
    h.click(d, kIdOk);
  });
  BattleDialog dialog(log_, 0, 101);
  dialog.run();
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Battles"});
}

TEST_F(BattleDialogTest, OneBattleRoundByRound) {
  ScriptedHost host;
  host.onNextDialog([&](Dialog& dialog, ScriptedHost& h) {
    // The cast holds because the only dialog this test runs is a BattleDialog; shown() and step()
    // are not reached through Dialog here.
    auto& d = static_cast<BattleDialog&>(dialog);
    h.chooseRow(d, BattleDialog::kListId, 2);  // round 4: slot 0 took slot 1's planet
    ASSERT_NE(d.shown(), nullptr);
    EXPECT_EQ(d.shown()->round, 4);
    // A chosen battle opens on its last step, so the test has to go back to the start before
    // stepping through it.
    EXPECT_EQ(d.step(), BattleDialog::kLastStep);
    EXPECT_EQ(d.text(BattleDialog::kStoryId), battleStory(*d.shown(), 0));
    h.click(d, BattleDialog::kFirstId);
    EXPECT_EQ(d.text(BattleDialog::kRoundTextId),
              "Before the battle:\nPlayer1: 30 fighters, 2 destroyers (tech 2.00, combat rate 40)"
              "\nPlayer2: 20 fighters, 0 destroyers (tech 2.00, combat rate 40)"
              "\nVulcan: 10 defenses, tech level 2.00");
    // The bars: 160 units for the largest strength at the start, 30 + 5 x 2 = 40.
    Drawing start = h.readDrawing(d, BattleDialog::kDrawingId);
    std::vector<double> widths;
    // Only rectangles count as bars; other shapes are passed over, and the drawing order is kept.
    for (const DrawShape& s : start.shapes)
      if (s.kind == DrawShape::Kind::Rect) widths.push_back(s.w);
    // Strength 40 fills 160 units, so one point takes 4. Slot 0 has 160 in all, then 30 x 4 = 120
    // for fighters and 10 x 4 = 40 for destroyers. Slot 1 has 80 in all and 80 for its 20
    // fighters, with no bar for zero destroyers.
    EXPECT_EQ(widths, (std::vector<double>{160, 120, 40, 80, 80}));
    h.click(d, BattleDialog::kStepId);
    EXPECT_EQ(d.step(), 1);
    // The 98% is the first attack's fighterShare of 0.98; battleOf sets none for the second
    // attack, and its sentence has no percentage. The lost destroyer appears only under the
    // losses.
    EXPECT_EQ(d.text(BattleDialog::kRoundTextId),
              "Round 1:\nPlayer1 fired at Player2: 17 hits (98% through the defenses), 8 fighters "
              "lost.\nPlayer2 fired at Player1: 3 hits, 0 fighters lost.\nLosses:\nPlayer1: 0 "
              "fighters, 1 destroyers\nPlayer2: 8 fighters, 0 destroyers");
    h.click(d, BattleDialog::kStepId);
    EXPECT_EQ(d.step(), 2);
    const std::string end = d.text(BattleDialog::kRoundTextId);
    // One search over both lines also proves their order: the losses of round 2 (12 to 0
    // fighters), then the planet's fate.
    EXPECT_NE(end.find("Player2: 12 fighters, 0 destroyers\nPlayer1 took Vulcan."),
              std::string::npos)
        << end;
    h.click(d, BattleDialog::kStepId);  // from the end back to the start
    EXPECT_EQ(d.step(), 0);
    h.click(d, BattleDialog::kPlayId);
    EXPECT_EQ(h.timerPeriod(BattleDialog::kPlayTimer), BattleDialog::kPlayMilliseconds);
    EXPECT_EQ(d.text(BattleDialog::kPlayId), "Pause");
    // The test fires the timer itself instead of waiting, and each firing moves one step on.
    h.fireTimer(d, BattleDialog::kPlayTimer);
    EXPECT_EQ(d.step(), 1);
    h.fireTimer(d, BattleDialog::kPlayTimer);
    EXPECT_EQ(d.step(), 2);
    // A period of 0 means that the timer no longer runs.
    EXPECT_EQ(h.timerPeriod(BattleDialog::kPlayTimer), 0) << "the play stops at the end";
    EXPECT_EQ(d.text(BattleDialog::kPlayId), "Play");
    h.click(d, kIdOk);
  });
  BattleDialog dialog(log_, 0, 0);
  dialog.run();
}

TEST_F(BattleDialogTest, WithoutBattlesItSaysSo) {
  ScriptedHost host;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.rowCount(BattleDialog::kListId), 0);
    EXPECT_EQ(d.text(BattleDialog::kStoryId), "No battles to show.");
    EXPECT_FALSE(d.enabled(BattleDialog::kStepId));
    EXPECT_FALSE(d.enabled(BattleDialog::kSaveId));
    h.click(d, kIdOk);
  });
  // A log of its own is needed, because SetUp has filled log_.
  BattleLog none;
  BattleDialog dialog(none, 0, 0);
  dialog.run();
}

TEST_F(BattleDialogTest, ABattleSavedAsAFileOpensAgain) {
  TempFolder folder;
  const std::string path = folder.path("siege.battle");
  writeFileBytes(folder.path("bad.battle"),
                 reinterpret_cast<const uint8_t*>("Vorquendalithsar battle 1\nbattle 4\n"), 36);
  ScriptedHost host;
  // The answers are used in order: the first for Save, the second for opening that same file, the
  // third for opening the damaged one.
  host.answerFile(path);
  host.answerFile(path);
  host.answerFile(folder.path("bad.battle"));
  host.onNextDialog([&](Dialog& dialog, ScriptedHost& h) {
    auto& d = static_cast<BattleDialog&>(dialog);
    h.chooseRow(d, BattleDialog::kListId, 2);
    h.click(d, BattleDialog::kSaveId);
    // The suggested name is made from the round and the sector, 4 and 101.
    EXPECT_EQ(host.fileRequests.back().defaultName, "battle-4-101.battle");
    ASSERT_EQ(host.imagesSaved.size(), 1u);
    EXPECT_EQ(host.imagesSaved[0].path, path + ".png");
    // The picture shows the step the dialog stands on, here step 2, as seen by slot 0.
    EXPECT_TRUE(host.imagesSaved[0].drawing == battleDrawing(*d.shown(), 2, 0));
    h.click(d, BattleDialog::kMineId);
    h.click(d, BattleDialog::kOpenId);
    // The filter clicked above would list rounds 7 and 4; a single row shows that the opened
    // battle has taken the list's place.
    EXPECT_EQ(column(d, 0), (Rounds{"4"}));
    ASSERT_NE(d.shown(), nullptr);
    EXPECT_TRUE(*d.shown() == log_.records[0]);
    h.click(d, BattleDialog::kOpenId);
    h.click(d, kIdOk);
  });
  BattleDialog dialog(log_, 0, 0);
  dialog.run();
  // One message in all: saving and the first opening report nothing, and the failed one leaves the
  // dialog usable.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The battle " + folder.path("bad.battle") +
                                       " could not be opened (line 2 is damaged).");
  // The file is the sentences for a person, then the record.
  const Bytes bytes = readFileBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  // rfind with position 0 tests for a prefix, since it can match only at the start.
  EXPECT_EQ(text.rfind("Vorquendalithsar battle 1\n# Your 30 fighters and 2 destroyers", 0), 0u)
      << text;
  BattleRecord back;
  std::string problem;
  // The text is parsed whole, with its sentences for people still in it, and must give back an
  // equal record.
  EXPECT_TRUE(parseSharedBattle(text, back, &problem)) << problem;
  EXPECT_TRUE(back == log_.records[0]);
}

TEST_F(BattleDialogTest, TheMessagesWindowOpensIt) {
  ScriptedHost host;
  // Scripts are used in the order the dialogs open: the first serves the messages window, the
  // second the battle window opened from it.
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, MessagesDialog::kBattlesId); });
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  showMessages(0, 0);
  EXPECT_EQ(host.dialogsRun, (std::vector<std::string>{"Messages", "Battles"}));
}

}  // namespace
