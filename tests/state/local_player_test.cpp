// The local player (whom this screen shows) beside the current player (whose turn it is).
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

class LocalPlayerTest : public GameTest {};

TEST_F(LocalPlayerTest, InHotSeatTheLocalPlayerIsWhoseTurnItIs) {
  for (int8_t slot : {int8_t{-1}, int8_t{0}, int8_t{3}, int8_t{kAlienSlot}, int8_t{kRobotSlot}}) {
    currentPlayer = slot;
    EXPECT_EQ(localPlayer(), slot);
  }
}

// A seat of its own is shown while the others move; the camera settings follow it, and the
// slots without settings of their own use slot 0's.
TEST_F(LocalPlayerTest, ASeatOfItsOwnStaysWhileTheOthersMove) {
  struct Case {
    int8_t seat, current;
    int shown, settings;
  };
  const Case cases[] = {
      {2, 0, 2, 2}, {3, 1, 3, 3}, {kAlienSlot, 3, kAlienSlot, 0}, {0, 3, 0, 0}, {-1, 2, -1, 0}};
  for (const Case& c : cases) {
    Seat = LocalSeat{0, c.seat};
    currentPlayer = c.current;
    EXPECT_EQ(localPlayer(), c.shown) << int{c.seat};
    EXPECT_EQ(sessionSlot(), c.settings) << int{c.seat};
  }
}

TEST_F(LocalPlayerTest, TheResetSeatsTheScreenForHotSeat) {
  Seat = LocalSeat{0, 2};
  resetGameState();
  currentPlayer = 1;
  EXPECT_EQ(localPlayer(), 1);
  EXPECT_EQ(sessionSlot(), 1);
}

}  // namespace
