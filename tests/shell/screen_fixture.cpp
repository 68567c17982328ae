// Every test of the shell starts from the screen's start-up values, as every test of the game
// starts from the reset tables.
#include <gtest/gtest.h>

#include "shell/screen.h"

namespace {

class ResetScreenAtStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { resetScreen(); }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetScreenAtStart);
  return true;
}();

}  // namespace
