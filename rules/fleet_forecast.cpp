#include "rules/fleet_forecast.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "rules/battle.h"
#include "rules/fleets.h"
#include "state/game_state.h"
#include "state/queries.h"

namespace {

constexpr unsigned kForecastSeed = 20261218;

// A private generator with the range of the game's: 0..32767.
class PrivateBattleRandom : public BattleRandom {
 public:
  int draw() override { return static_cast<int>(engine_() % 32768); }

 private:
  std::minstd_rand engine_{kForecastSeed};
};

bool validSector(int sector) {
  return sector >= 0 && sector < kSectorCount;
}

// The sender's own planet or its ally's: nothing to take.
bool ownOrAllied(int sender, int owner) {
  return owner == sender || (owner >= 0 && owner == allyOf(sender));
}

}  // namespace

int chancePercentOf(int won, int fought) {
  if (won <= 0) return 0;
  if (won >= fought) return 100;
  const int percent = static_cast<int>(std::lround(100.0 * won / fought));
  return percent < 1 ? 1 : (percent > 99 ? 99 : percent);
}

namespace {

// The share of kForecastBattles battles at `known` that the sender wins once `arriving` (in
// the order of their slots) have joined its side there, with the arrival step's garrison sync
// and tech-level floor after them.
int chanceWith(int sender, const SectorView& known, const std::vector<FleetSlot>& arriving) {
  SectorView arrived = known;
  for (const FleetSlot& slot : arriving) joinArrivingShips(arrived.fleets[sender + 1], slot);
  syncGarrison(arrived);
  floorFleetTechLevels(arrived);

  PrivateBattleRandom random;
  int taken = 0;
  for (int i = 0; i < kForecastBattles; ++i) {
    SectorView battle = arrived;
    fightBattle(battle, known, random);
    if (battle.owner == sender) ++taken;
  }
  return chancePercentOf(taken, kForecastBattles);
}

// The sender's fleets in flight towards `target` that arrive in round `round`, with the new
// fleet `launched` put where the launch would put it (the first free slot), in slot order:
// the order in which the round step lets them arrive.
std::vector<FleetSlot> arrivingTogether(int sender, int target, int32_t round,
                                        const FleetSlot& launched, int* joined) {
  std::vector<FleetSlot> arriving;
  bool placed = false;
  *joined = 0;
  for (const FleetSlot& slot : TransitTable[target]) {
    if (!placed && isEmptyFleet(slot)) {
      arriving.push_back(launched);
      placed = true;
      continue;
    }
    const int turns = static_cast<int8_t>(slot.turnsLeft);
    if (slot.owner != sender || strengthOf(slot) == 0 || turns < 0) continue;
    if (arrivalRound(turns) != round) continue;
    arriving.push_back(slot);
    ++*joined;
  }
  if (!placed) arriving.push_back(launched);
  return arriving;
}

}  // namespace

FleetForecast forecastFleet(int sender, int source, int target, int fighters, int destroyers) {
  FleetForecast forecast;
  if (!isPlayerSlot(sender) || !validSector(source) || !validSector(target)) return forecast;
  const Fleet& own = Intel[source][sender].fleets[sender + 1];
  forecast.arrivalRound = arrivalRound(
      travelTurnsBetween(sectorX(source), sectorY(source), sectorZ(source), sectorX(target),
                         sectorY(target), sectorZ(target), own.techLevel));

  const SectorView& known = Intel[target][sender];
  if (!known.hasPlanet || ownOrAllied(sender, known.owner)) return forecast;
  forecast.hasChance = true;

  // The ships as they would arrive: the launch's tech level (at least 1.0) and combat rate.
  FleetSlot launched{};
  launched.fighters = std::max(fighters, 0);
  launched.destroyers = std::max(destroyers, 0);
  launched.combatRate = own.combatRate;
  launched.techLevel = own.techLevel < 1.0 ? 1.0 : own.techLevel;
  launched.owner = static_cast<int8_t>(sender);

  const std::vector<FleetSlot> together =
      arrivingTogether(sender, target, forecast.arrivalRound, launched, &forecast.jointFleets);
  if (forecast.jointFleets > 0) forecast.jointChancePercent = chanceWith(sender, known, together);
  if (fighters <= 0 && destroyers <= 0) return forecast;
  forecast.chancePercent = chanceWith(sender, known, {launched});
  return forecast;
}
