#include "screen_fixture.h"

#include <gtest/gtest.h>

ScreenRecord ThisScreen;

namespace {

class ResetScreenAtStart : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    resetScreenRecord(ThisScreen);
    ShowScreen(ThisScreen);
  }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetScreenAtStart);
  return true;
}();

}  // namespace
