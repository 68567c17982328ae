#include "rules/fleet_forecast.h"

#include <cmath>
#include <random>

#include "rules/battle.h"
#include "rules/fleets.h"
#include "state/game_state.h"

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
  if (fighters <= 0 && destroyers <= 0) return forecast;

  // The target as the sender knows it once the fleet has arrived: the ships join the
  // sender's side with the launch's tech level and combat rate, then the arrival step's
  // garrison sync and tech-level floor.
  FleetSlot arriving{};
  arriving.fighters = fighters;
  arriving.destroyers = destroyers;
  arriving.combatRate = own.combatRate;
  arriving.techLevel = own.techLevel < 1.0 ? 1.0 : own.techLevel;
  arriving.owner = static_cast<int8_t>(sender);
  SectorView arrived = known;
  joinArrivingShips(arrived.fleets[sender + 1], arriving);
  syncGarrison(arrived);
  floorFleetTechLevels(arrived);

  PrivateBattleRandom random;
  int taken = 0;
  for (int i = 0; i < kForecastBattles; ++i) {
    SectorView battle = arrived;
    fightBattle(battle, known, random);
    if (battle.owner == sender) ++taken;
  }
  forecast.chancePercent = chancePercentOf(taken, kForecastBattles);
  return forecast;
}
