// What the send-fleet screen tells the sender about a fleet before it leaves: the round it
// arrives in and, at a planet of someone else, the chance that it takes the planet. Both come
// from the sender's own knowledge; nothing of the game changes and the game's random numbers
// are not touched.
#pragma once

#include <cstdint>

// Battles fought for one estimate.
constexpr int kForecastBattles = 400;

struct FleetForecast {
  int32_t arrivalRound = 0;
  bool hasChance =
      false;  // the target is a known planet that is neither the sender's nor its ally's
  int chancePercent = 0;  // 0..100 rounded; 0 and 100 only when no or every battle was won
};

// The share of `fought` battles won, in whole percent: 0 and 100 only when none or all were won.
int chancePercentOf(int won, int fought);

// The forecast for `fighters` and `destroyers` of slot `sender` sent from sector `source` to
// sector `target` (sector numbers). The chance runs the game's battle on a copy of what the
// sender knows of the target, with the fleet merged in as it would arrive, kForecastBattles
// times with a private random generator of a fixed seed (the same numbers give the same
// chance).
FleetForecast forecastFleet(int sender, int source, int target, int fighters, int destroyers);
