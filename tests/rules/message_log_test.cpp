// The message log keeps what each human was shown by the event walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/event_queue.h"
#include "state/round_history.h"
#include "support/game_fixture.h"

namespace {

class MessageLogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clearRoundHistory();
    resetEventDisplay();
    roundNumber = 9;
  }
  void TearDown() override {
    clearRoundHistory();
    resetEventDisplay();
    GameTest::TearDown();
  }
  static void put(int index, uint8_t mask, const char* text) {
    EventQueue[index].mask = mask;
    copyText(EventQueue[index].text, text);
  }
  // The walk of GameMode 4 for slot `slot`, as the Events dialog drives it.
  static void walkFor(int slot) {
    currentPlayer = static_cast<int8_t>(slot);
    while (takeNextEvent()) {
    }
  }
  static std::vector<std::string> logOf(int viewer) {
    std::vector<std::string> texts;
    for (const LoggedMessage& m : messagesOf(viewer)) {
      EXPECT_EQ(m.round, 9);
      texts.push_back(m.text);
    }
    return texts;
  }
};

TEST_F(MessageLogTest, WithTheFogEachHumanKeepsWhatItWasShown) {
  Options.unknownTeritory = 1;
  PlayerType[1] = kHumanPlayer;
  PlayerType[2] = kBlade;
  put(0, 2, "A");
  put(1, 2, "A");  // shown once, kept once
  put(2, 4, "for slot 2");
  put(3, 6, "B");
  put(kFarewellEntry, 14, "Farewell");
  walkFor(1);
  walkFor(2);  // a computer reads nothing into a log
  EXPECT_EQ(logOf(1), (std::vector<std::string>{"A", "B", "Farewell"}));
  EXPECT_TRUE(logOf(2).empty());
  EXPECT_TRUE(logOf(0).empty());
}

TEST_F(MessageLogTest, WithoutTheFogTheReportAtSlotZerosTurnIsEveryHumansOnce) {
  Options.unknownTeritory = 0;
  PlayerType[0] = kBlade;
  PlayerType[1] = kHumanPlayer;
  PlayerType[2] = kHumanPlayer;
  PlayerType[3] = kBlade;
  put(0, 1, "Player2 gets reinforcements on Vulcan.");
  put(1, 1, "Planet Vulcan builded a new destroyer!");
  // The farewell of slot 3 is shown at slot 0's turn and again at the turns of 1 and 2.
  put(kFarewellEntry + 3, (1 << 3) ^ 15, "The empire of X has been shattered!");
  walkFor(0);
  walkFor(1);
  walkFor(2);
  walkFor(3);
  const std::vector<std::string> expected = {"Player2 gets reinforcements on Vulcan.",
                                             "Planet Vulcan builded a new destroyer!",
                                             "The empire of X has been shattered!"};
  EXPECT_EQ(logOf(1), expected);
  EXPECT_EQ(logOf(2), expected);
  EXPECT_TRUE(logOf(0).empty());
  EXPECT_TRUE(logOf(3).empty());
}

TEST_F(MessageLogTest, WithoutTheFogAHumanSlotZeroKeepsTheReportOnce) {
  Options.unknownTeritory = 0;
  PlayerType[0] = kHumanPlayer;
  PlayerType[2] = kHumanPlayer;
  put(0, 1, "report");
  walkFor(0);
  walkFor(2);
  EXPECT_EQ(logOf(0), std::vector<std::string>{"report"});
  EXPECT_EQ(logOf(2), std::vector<std::string>{"report"});
}

// The walk shows and logs what the local player may read, whoever's turn it is.
TEST_F(MessageLogTest, TheWalkIsForTheLocalPlayer) {
  Options.unknownTeritory = 1;
  PlayerType[1] = kHumanPlayer;
  PlayerType[2] = kHumanPlayer;
  put(0, 2, "for slot 1");
  put(1, 4, "for slot 2");
  Seat = LocalSeat{0, 2};
  currentPlayer = 1;
  std::vector<std::string> shown;
  while (const char* text = takeNextEvent()) shown.push_back(text);
  EXPECT_EQ(shown, std::vector<std::string>{"for slot 2"});
  EXPECT_EQ(logOf(2), std::vector<std::string>{"for slot 2"});
  EXPECT_TRUE(logOf(1).empty());
}

}  // namespace
