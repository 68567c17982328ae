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
  // The sender's fleets already in flight to the target that arrive in arrivalRound, and the
  // chance that all of them together with the new fleet take it (with hasChance only).
  int jointFleets = 0;
  int jointChancePercent = 0;
};

// The share of `fought` battles won, in whole percent: 0 and 100 only when none or all were won.
int chancePercentOf(int won, int fought);

// The forecast for `fighters` and `destroyers` of slot `sender` sent from sector `source` to
// sector `target` (sector numbers). The chance runs the game's battle on a copy of what the
// sender knows of the target, with the fleet merged in as it would arrive, kForecastBattles
// times with a private random generator of a fixed seed (the same numbers give the same
// chance). When own fleets in flight arrive at the target in the same round, the joint chance
// runs the same battles with all of them arriving in the order of their transit slots.
FleetForecast forecastFleet(int sender, int source, int target, int fighters, int destroyers);
