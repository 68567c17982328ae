/*
 * Counts planets, production and ships per slot from two sources: view 0 of Galaxy, which holds
 * the true state, and the viewer's own Intel view. knownStanding picks the source, calling
 * trueFigures for the viewer and its ally; sampleFor asks it for each slot, and recordRoundSamples
 * hands the results to the round history. fleetsInFlight instead lists the viewer's fleets one by
 * one from TransitTable.
 */
#include "rules/standings.h"

#include <algorithm>
#include <cstring>

#include "rules/world_support.h"
#include "state/transit_index.h"

namespace {

void addShips(SlotFigures& f, const Fleet& fleet) {
  f.fighters += fleet.fighters;
  f.destroyers += fleet.destroyers;
}

// The viewer's own slot and its ally's: their figures are the truth.
bool knowsExactly(int viewer, int slot) {
  return slot == viewer || (allyOf(viewer) >= 0 && slot == allyOf(viewer));
}

}  // namespace

SlotFigures trueFigures(int slot) {
  SlotFigures f;
  if (!isPlayerSlot(slot)) return f;
  forEachSectorInExtents([&](int, int, int, int s) {
    const SectorView& v = Galaxy[s][0];
    if (v.hasPlanet && v.owner == slot) {
      ++f.planets;
      f.production += truncToInt(v.production);
    }
    // Ships count wherever they are, also over another slot's planet or in a sector without one.
    // Entry 0 is the neutral side, hence slot + 1.
    addShips(f, v.fleets[slot + 1]);
  });
  // A slot that is not in use holds no ships: only those in use can add anything.
  forEachTransitSlotInUse([&](int s, int i) {
    const FleetSlot& flight = TransitTable[s][i];
    if (flight.owner == slot && inExtents(sectorX(s), sectorY(s), sectorZ(s))) addShips(f, flight);
  });
  return f;
}

KnownStanding knownStanding(int viewer, int slot) {
  KnownStanding k;
  if (!isPlayerSlot(viewer) || !isPlayerSlot(slot)) return k;
  if (knowsExactly(viewer, slot)) {
    k.figures = trueFigures(slot);
    k.exact = true;
    k.seen = true;
    return k;
  }
  forEachSectorInExtents([&](int, int, int, int s) {
    const SectorView& v = Intel[s][viewer];
    const bool planet = v.hasPlanet && v.owner == slot;
    const Fleet& ships = v.fleets[slot + 1];
    if (!planet && !hasShips(ships)) return;
    if (planet) {
      ++k.figures.planets;
      k.figures.production += truncToInt(v.production);
    }
    addShips(k.figures, ships);
    const int age = v.infoAge;
    // The first copy sets both ages, since the starting 0 would otherwise stick as the minimum:
    // ages 3 and then 1 give newest 1 and oldest 3.
    k.newestAge = k.seen ? std::min(k.newestAge, age) : age;
    k.oldestAge = k.seen ? std::max(k.oldestAge, age) : age;
    k.seen = true;
  });
  return k;
}

HistorySample sampleFor(int viewer) {
  HistorySample sample;
  sample.round = roundNumber;
  sample.viewer = static_cast<int8_t>(viewer);
  for (int slot = 0; slot < kPlayerSlots; ++slot)
    sample.slots[slot] = knownStanding(viewer, slot).figures;
  return sample;
}

void recordRoundSamples() {
  for (int p = 0; p < kConfigurableSlots; ++p)
    if (PlayerType[p] == kHumanPlayer) recordHistorySample(sampleFor(p));
}

int32_t arrivalRoundOf(uint8_t turnsLeft) {
  // Read as signed, a byte of 255 is -1 and yields -1. In round 12 a count of 5 gives 17, and both
  // 0 and 1 give 13.
  const int steps = static_cast<int8_t>(turnsLeft);
  if (steps < 0) return -1;
  // A count of 0 arrives at the next round step, as a count of 1 does.
  return roundNumber + std::max(steps, 1);
}

std::vector<FleetInFlight> fleetsInFlight(int viewer) {
  std::vector<FleetInFlight> out;
  if (!isPlayerSlot(viewer)) return out;
  for (int s = 0; s < kSectorCount; ++s) {
    for (const FleetSlot& flight : TransitTable[s]) {
      if (flight.owner != viewer || !hasShips(flight)) continue;
      FleetInFlight f;
      f.destination = s;
      const SectorView& known = Intel[s][viewer];
      // strnlen stops at the end of the array, so a name that fills it without a terminator is not
      // read past.
      f.destinationName.assign(known.name, strnlen(known.name, sizeof known.name));
      f.fighters = flight.fighters;
      f.destroyers = flight.destroyers;
      f.techLevel = flight.techLevel;
      f.arrivalRound = arrivalRoundOf(flight.turnsLeft);
      out.push_back(f);
    }
  }
  return out;
}
