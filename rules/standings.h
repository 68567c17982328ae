// The standings and fleets a human can know of: for its own empire and its ally's the true
// figures, for every other slot what its knowledge of the galaxy (Intel) shows, with the age
// of that knowledge. A sector the viewer has no copy of counts for nobody. Reads the tables
// only: nothing here changes the game or draws a random number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/round_history.h"

// What slot `slot` holds in the true state, within the extents: its planets, their
// production, and its ships in sectors and in flight.
SlotFigures trueFigures(int slot);

// Slot `slot` as human `viewer` knows it.
struct KnownStanding {
  SlotFigures figures;
  bool exact = false;  // the viewer's own empire or its ally's: the true figures
  bool seen = false;   // some planet or ship of the slot shows in what the viewer knows
  int newestAge = 0;   // rounds since the freshest and the stalest copy that shows the slot
  int oldestAge = 0;
};
KnownStanding knownStanding(int viewer, int slot);

// The standings of every slot as `viewer` knows them now, stamped with roundNumber.
HistorySample sampleFor(int viewer);
// One sample for every human slot; called at the end of each round step.
void recordRoundSamples();

// One fleet of the viewer's on its way.
struct FleetInFlight {
  int destination = 0;          // sector number
  std::string destinationName;  // as the viewer knows it, "" when it has no copy
  int32_t fighters = 0;
  int32_t destroyers = 0;
  double techLevel = 0.0;
  int32_t arrivalRound = 0;  // the round in whose round step it arrives; -1 never
};
// The viewer's fleets in flight, by destination sector and slot.
std::vector<FleetInFlight> fleetsInFlight(int viewer);
// The round in whose round step a fleet now `turnsLeft` steps away arrives (-1 for a count
// that the countdown never brings to 0).
int32_t arrivalRoundOf(uint8_t turnsLeft);
