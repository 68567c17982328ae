// A running game for the host's tests: slot 0 is a human who plays from elsewhere, slot 1 the
// computer, slots 2 and 3 empty, and it is slot 0's turn.
#pragma once

#include <cstdlib>

#include "ai/headless_game.h"

constexpr int kRemoteSlot = 0;

inline void setUpRemoteGame(unsigned seed, bool fog) {
  std::srand(seed);
  HeadlessSettings settings;
  settings.personalities[kRemoteSlot] = kHumanPlayer;
  settings.personalities[1] = kBlade;
  settings.personalities[2] = kNoPlayer;
  settings.personalities[3] = kNoPlayer;
  settings.options.unknownTeritory = fog ? 1 : 0;
  setUpHeadlessGame(settings);
  currentPlayer = kRemoteSlot;
}
