/*
 * Exercises appendEvent, which formats a text into the EventQueue entry a caller's counter points
 * at and then moves that counter on. The counter is the only cursor, so each test picks its own
 * start, including starts at and beyond the ends of the queue. The last two tests turn to the
 * masks: setEventMask writes one ahead of any text, worldMask computes one.
 */
#include "rules/event_queue.h"

#include <cstring>
#include <string>

#include "support/game_fixture.h"

namespace {

class AppendEventTest : public GameTest {};

TEST_F(AppendEventTest, WritesMaskAndFormattedTextAndAdvances) {
  int counter = 7;
  appendEvent(counter, 4, "%s gets reinforcements on %s.", "Player3", "Vulcan");
  EXPECT_EQ(counter, 8);
  EXPECT_EQ(EventQueue[7].mask, 4);
  EXPECT_STREQ(EventQueue[7].text, "Player3 gets reinforcements on Vulcan.");
}

TEST_F(AppendEventTest, CutsLongTextsToTheEntry) {
  int counter = 0;
  std::string longText(500, 'x');
  // Marks the neighbour, so that a write running past entry 0 would show.
  EventQueue[1].mask = 9;
  EventQueue[1].text[0] = 'k';
  appendEvent(counter, 1, "%s", longText.c_str());
  EXPECT_EQ(counter, 1);
  // 299 characters and the terminator fill 300 bytes.
  EXPECT_EQ(std::strlen(EventQueue[0].text), 299u);
  // The next entry is untouched.
  EXPECT_EQ(EventQueue[1].mask, 9);
  EXPECT_EQ(EventQueue[1].text[0], 'k');
}

TEST_F(AppendEventTest, DropsMessagesPastEntry999AndKeepsTheFarewells) {
  copyText(EventQueue[kFarewellEntry].text, "The empire of A has been shattered!");
  EventQueue[kFarewellEntry].mask = 14;
  // Entry 999 is the last one appendEvent fills; after it the counter stays at 1000.
  int counter = 999;
  appendEvent(counter, 1, "last %d", 999);
  EXPECT_EQ(counter, 1000);
  EXPECT_STREQ(EventQueue[999].text, "last 999");
  appendEvent(counter, 2, "dropped");
  appendEvent(counter, 2, "dropped");
  EXPECT_EQ(counter, 1000);
  EXPECT_EQ(EventQueue[kFarewellEntry].mask, 14);
  EXPECT_STREQ(EventQueue[kFarewellEntry].text, "The empire of A has been shattered!");
}

TEST_F(AppendEventTest, ACounterBeyondTheQueueWritesNothing) {
  int counter = 5000;
  appendEvent(counter, 1, "x");
  EXPECT_EQ(counter, 1000);
  int negative = -3;
  appendEvent(negative, 1, "x");
  EXPECT_EQ(negative, -3);
  for (const EventMessage& e : EventQueue) EXPECT_EQ(e.text[0], '\0');
}

TEST_F(AppendEventTest, EarlyMaskIsBoundedToo) {
  setEventMask(3, 8);
  EXPECT_EQ(EventQueue[3].mask, 8);
  setEventMask(1000, 8);
  setEventMask(-1, 8);
  EXPECT_EQ(EventQueue[1000].mask, 0);
}

TEST_F(AppendEventTest, WorldMaskFollowsUnknownTeritory) {
  EXPECT_EQ(worldMask(1 << 3), 1);
  EXPECT_EQ(worldMask(0), 1);
  // With the option set the argument passes through, so 0 stays 0 instead of becoming 1.
  Options.unknownTeritory = 1;
  EXPECT_EQ(worldMask(1 << 3), 8);
  EXPECT_EQ(worldMask(0), 0);
}

}  // namespace
