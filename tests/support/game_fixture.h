// Every test of the game starts from the start-up state of the tables and an unscripted
// random generator.
#pragma once

#include <gtest/gtest.h>

#include "state/game_rand.h"
#include "state/game_state.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    clearGameRandScript();
  }
  void TearDown() override { clearGameRandScript(); }
};
