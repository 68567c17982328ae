#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "state/game_rand.h"

namespace {

// A draw past the end of a scripted sequence fails the running test at once: the exception
// leaves the code under test, so a loop that keeps drawing cannot hang the test.
void failOnOverrun(int drawNumber) {
  throw std::logic_error("gameRand: draw " + std::to_string(drawNumber) +
                         " is past the end of the scripted draws");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setGameRandOverrunHandler(failOnOverrun);
  return RUN_ALL_TESTS();
}
