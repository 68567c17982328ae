// Every test of the game starts from the start-up state of the tables, an unscripted random
// generator and no answer hooks for alliance proposals (every partner refuses).
#pragma once

#include <gtest/gtest.h>

#include "rules/alliances.h"
#include "state/game_rand.h"
#include "state/game_state.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    clearGameRandScript();
    clearAnswerHooks();
  }
  void TearDown() override {
    clearGameRandScript();
    clearAnswerHooks();
  }

 private:
  static void clearAnswerHooks() {
    setHumanAllianceAnswer(nullptr);
    setComputerAllianceAnswer(nullptr);
  }
};
