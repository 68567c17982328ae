/*
 * Checks how queued messages reach the player whose turn it is: the walk through EventQueue, the
 * dialog that shows a text, and the rule that decides whether a turn has such a walk. The tests
 * write entries with a slot mask, set currentPlayer and call showEvents once per tick until it
 * returns true. Between ticks the global EventDisplay keeps the place, the last text and a busy
 * mark, so it has to be reset around each test. ScriptedHost stands in for the player and closes
 * the dialogs.
 */
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/events_dialog.h"
#include "rules/event_queue.h"
#include "support/case_names.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

class EventDisplayTest : public GameTest {
 protected:
  // EventDisplay outlives a test, and one test here leaves busy at 1, which would stop the walk of
  // the next; hence the reset on both sides.
  void SetUp() override {
    GameTest::SetUp();
    resetEventDisplay();
  }
  void TearDown() override {
    resetEventDisplay();
    GameTest::TearDown();
  }
  // Writes straight into the table, so a test picks the index and the mask itself and may leave
  // gaps.
  static void put(int index, uint8_t mask, const char* text) {
    EventQueue[index].mask = mask;
    copyText(EventQueue[index].text, text);
  }
  // Runs ticks of GameMode 4 until the walk is over; returns the texts shown, one dialog per
  // tick.
  std::vector<std::string> walk() {
    std::vector<std::string> shown;
    bool over = false;
    // The limit ends a walk that never reports its end; the check after the loop then fails
    // instead of the test hanging.
    for (int tick = 0; tick < 2000 && !over; ++tick) {
      const size_t before = host.dialogsRun.size();
      over = showEvents();
      EXPECT_EQ(EventDisplay.busy, 0);
      // lastText has to be read right after the tick, because the next message replaces it and the
      // end of the walk clears it.
      if (host.dialogsRun.size() > before) shown.push_back(EventDisplay.lastText);
      EXPECT_LE(host.dialogsRun.size(), before + 1);
      // The tick that finds no message left shows nothing.
      if (over) {
        EXPECT_EQ(host.dialogsRun.size(), before);
      }
    }
    EXPECT_TRUE(over);
    return shown;
  }
  ScriptedHost host;
};

TEST_F(EventDisplayTest, ShowsTheSlotsMessagesOneByOneAndReturns) {
  // Slot 1 has the bit value 2. Mask 6 (4 + 2) contains it, mask 13 (8 + 4 + 1) does not.
  currentPlayer = 1;
  put(0, 2, "A");
  put(1, 1, "B");             // not for slot 1
  put(2, 2, "");              // empty
  // Entries 1 and 2 were passed over without touching lastText, so this A still counts as a repeat
  // of entry 0.
  put(3, 6, "A");             // the text shown last
  put(4, 0xFF, "C");          // read as a signed byte: every bit
  put(5, 2, "A");             // a different text came between: shown again
  put(1001, 13, "Farewell");  // (1 << 1) XOR 15: for the others
  put(1002, 2, "Gone");
  put(1023, 2, "Last");
  EXPECT_EQ(walk(), (std::vector<std::string>{"A", "C", "A", "Gone", "Last"}));
  // The last tick clears place and text, so the next walk starts at the front and may open with a
  // text shown before.
  EXPECT_EQ(EventDisplay.nextIndex, 0);
  EXPECT_EQ(EventDisplay.lastText[0], '\0');
}

TEST_F(EventDisplayTest, ARunOfEqualMessagesIsShownOnce) {
  currentPlayer = 0;
  put(0, 1, "Player1 gets reinforcements on Vulcan.");
  put(1, 1, "Player1 gets reinforcements on Vulcan.");
  put(2, 1, "Planet Vulcan builded a new destroyer!");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Player1 gets reinforcements on Vulcan.",
                                              "Planet Vulcan builded a new destroyer!"}));
}

TEST_F(EventDisplayTest, EachTickShowsOneMessageAndKeepsItsPlace) {
  currentPlayer = 3;
  // Slot 3 has the bit value 1 << 3 = 8.
  put(10, 8, "first");
  put(20, 8, "second");
  std::string seen;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    // busy is 1 only while the dialog is up; after the tick it is 0 again.
    EXPECT_EQ(EventDisplay.busy, 1);
    seen = d.text(EventsDialog::kTextId);
    h.click(d, kIdOk);
  });
  EXPECT_FALSE(showEvents());
  EXPECT_EQ(seen, "first");
  EXPECT_EQ(EventDisplay.busy, 0);
  EXPECT_EQ(host.dialogsRun, (std::vector<std::string>{"Events"}));
  // The place kept is one past the entry shown: 10 gives 11, and later 20 gives 21.
  EXPECT_EQ(EventDisplay.nextIndex, 11);
  EXPECT_STREQ(EventDisplay.lastText, "first");
  EXPECT_FALSE(showEvents());  // closed with Escape: the walk goes on all the same
  EXPECT_EQ(EventDisplay.nextIndex, 21);
  EXPECT_STREQ(EventDisplay.lastText, "second");
  // Nothing is left after index 20, yet that tick returned false: the end is reported by a later
  // tick that finds no message.
  EXPECT_EQ(host.dialogsRun.size(), 2u);
}

TEST_F(EventDisplayTest, NothingHappensWhileTheDialogIsOpen) {
  put(0, 1, "x");
  // Stands for a dialog still open. The tick must return false, not true, or the caller would take
  // the walk for finished.
  EventDisplay.busy = 1;
  EXPECT_FALSE(showEvents());
  EXPECT_TRUE(host.dialogsRun.empty());
  EXPECT_EQ(EventDisplay.nextIndex, 0);
}

TEST_F(EventDisplayTest, WithoutMessagesTheFirstTickReturns) {
  put(0, 2, "for slot 1");
  currentPlayer = 0;
  EXPECT_TRUE(showEvents());
  EXPECT_TRUE(host.dialogsRun.empty());
}

TEST_F(EventDisplayTest, ASlotOutsideTheTableReadsNothing) {
  put(0, 0xFF, "x");
  // Slot -1 has no bit, so even a mask of 0xFF does not match, and the walk ends at once.
  currentPlayer = -1;
  EXPECT_TRUE(showEvents());
  EXPECT_TRUE(host.dialogsRun.empty());
}

TEST_F(EventDisplayTest, ATextWithoutItsNulIsShownCut) {
  EventQueue[0].mask = 1;
  // Fills the whole field, leaving no end mark. The text shown loses its last character to the
  // terminator and does not run on into the next entry.
  std::memset(EventQueue[0].text, 'z', sizeof EventQueue[0].text);
  EventQueue[1].mask = 1;
  copyText(EventQueue[1].text, "next");
  std::vector<std::string> shown = walk();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], std::string(kEventTextSize - 1, 'z'));
  EXPECT_EQ(shown[1], "next");
}

TEST_F(EventDisplayTest, TheDialogShowsTheTextReadOnlyWithOk) {
  EventsDialog dialog("Superb Moral on Hoth!\nCombatrate increases to 40");
  EXPECT_EQ(dialog.caption(), "Events");
  // The parts add up to the size: 7 + 172 + 7 = 186 across for the text, 79 + 28 + 79 = 186 for
  // the centred button, and 7 + 61 + 7 + 14 + 7 = 96 down.
  EXPECT_EQ(dialog.width(), 186);
  EXPECT_EQ(dialog.height(), 96);
  const ControlSpec* box = dialog.declaration(EventsDialog::kTextId);
  // An ASSERT, because the lines below follow the pointer.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kind, ControlKind::RichText);
  EXPECT_EQ(box->rect.x, 7);
  EXPECT_EQ(box->rect.y, 7);
  EXPECT_EQ(box->rect.w, 172);
  EXPECT_EQ(box->rect.h, 61);
  EXPECT_TRUE(box->readOnly);
  EXPECT_TRUE(box->centered);
  EXPECT_TRUE(box->menuBackground);  // the menu colour behind the text, not white
  EXPECT_TRUE(dialog.hasCaption());
  EXPECT_EQ(dialog.fontPoints(), kDialogFontPoints);
  EXPECT_FALSE(dialog.enabled(EventsDialog::kTextId));
  EXPECT_EQ(dialog.text(EventsDialog::kTextId),
            "Superb Moral on Hoth!\nCombatrate increases to 40");
  const ControlSpec* ok = dialog.declaration(kIdOk);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->kind, ControlKind::PushButton);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_TRUE(ok->isDefault);
  EXPECT_EQ(ok->rect.x, 79);
  EXPECT_EQ(ok->rect.y, 75);
  EXPECT_EQ(ok->rect.w, 28);
  EXPECT_EQ(ok->rect.h, 14);
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  EXPECT_EQ(dialog.run(), kIdOk);
}

// One row of the rule: the setting of a turn and whether its events are due.
struct DueCase {
  int8_t current;
  uint8_t currentType;
  uint8_t otherType;  // type of slot 2
  uint8_t fog;
  bool due;
};

class EventsDueTest : public GameTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(EventsDueTest, HumansOrSlotZeroForEveryoneWithoutFog) {
  const DueCase& c = GetParam();
  currentPlayer = c.current;
  // The slot -1 of the last case must not index PlayerType.
  if (isPlayerSlot(c.current)) PlayerType[c.current] = c.currentType;
  // When slot 2 itself is current, otherType would overwrite the type just set.
  if (c.current != 2) PlayerType[2] = c.otherType;
  Options.unknownTeritory = c.fog;
  EXPECT_EQ(eventsDueForCurrentTurn(), c.due);
}

// A human's turn is due with or without fog. Slot 0 played by the computer is due only without fog
// and with a human elsewhere; slot 3 in the same position is not.
INSTANTIATE_TEST_SUITE_P(Cases, EventsDueTest,
                         ::testing::Values(DueCase{1, kHumanPlayer, kNoPlayer, 1, true},
                                           DueCase{1, kHumanPlayer, kNoPlayer, 0, true},
                                           DueCase{0, kBlade, kHumanPlayer, 0, true},
                                           DueCase{0, kBlade, kHumanPlayer, 1, false},
                                           DueCase{0, kBlade, kAzrael, 0, false},
                                           DueCase{3, kBlade, kHumanPlayer, 0, false},
                                           DueCase{2, kNoPlayer, kNoPlayer, 0, false},
                                           DueCase{-1, kNoPlayer, kHumanPlayer, 0, false}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return caseName("current", int(c.current), "type", int(c.currentType),
                                           "other", int(c.otherType), "fog", int(c.fog));
                         });

}  // namespace
