#include "rules/new_game.h"

#include <cstring>

#include "rules/battle_log.h"
#include "rules/end_turn.h"
#include "rules/world_support.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/round_history.h"

namespace {

constexpr int kHistoryViewsSet = 5;  // views 0..4 get the empty-space values; view 5 stays zero
constexpr int kCornerSide = 3;       // each corner region is 3 x 3 sectors wide
constexpr int kFarCorner = 7;
constexpr int kHomeTextureBase = 41;  // texture entry 41 + n: home planet of slot n

// Names for neutral planets once the name table is used up (possible only with fewer than
// three home planets and the default home names). They take the planet images 42..44 in turn.
constexpr const char* kExtraPlanetNames[] = {"Nerevos", "Kalidor",  "Umbrana",  "Ostrakis",
                                             "Velmora", "Zandrith", "Corvayne", "Ishkara"};
constexpr int kExtraPlanetNameCount = sizeof kExtraPlanetNames / sizeof kExtraPlanetNames[0];
constexpr int kPlanetTextureCount = 44;

constexpr ProductionPlan kPlayerDefaultPlan = {{50, 25, 10, 5}, {0, 3, 1, 4, 2}, 0};
constexpr ProductionPlan kAlienDefaultPlan = {{5, 5, 5, 1}, {2, 0, 3, 1, 0}, 1};
constexpr ProductionPlan kRobotDefaultPlan = {{5, 10, 10, 1}, {2, 0, 1, 3, 0}, 1};
constexpr ProductionPlan kHomePlan = {{50, 25, 10, 10}, {2, 3, 0, 1, 4}, 0};
constexpr ProductionPlan kNeutralPlan = {{5, 5, 5, 0}, {0, 1, 3, 4, 2}, 1};

int32_t textureIdOf(int entry) {
  return TextureNames[entry];
}

// The names that neutral planets never take: the home planet names of slots 0..3.
bool isHomeName(const char* name) {
  for (int p = 0; p < kConfigurableSlots; ++p) {
    if (std::strncmp(name, PlayerNames[2 * p + 1], kNameSize) == 0) return true;
  }
  return false;
}

// Hands out the names of neutral planets in table order, skipping the home planet names;
// past the table it hands out names of its own.
class NeutralNames {
 public:
  // Stores the next name into `name` and returns the texture entry that goes with it.
  int next(char (&name)[23]) {
    while (index_ < kPlanetNameCount) {
      int taken = index_++;
      if (isHomeName(Session.PlanetNameTable[taken])) continue;
      copyText(name, sizeof name, Session.PlanetNameTable[taken]);
      return taken + 1;
    }
    while (extra_ < kExtraPlanetNameCount && isHomeName(kExtraPlanetNames[extra_])) ++extra_;
    int k = extra_++;
    copyText(name, kExtraPlanetNames[k % kExtraPlanetNameCount]);
    return (kHomeTextureBase + k) % kPlanetTextureCount + 1;
  }

 private:
  int index_ = 0;
  int extra_ = 0;
};

void clearTables() {
  clearGameTables();
  currentPlayer = -1;

  for (int s = 0; s < kSectorCount; ++s) {
    for (int k = 0; k < kHistoryViewsSet; ++k) {
      SectorView& v = Galaxy[s][k];
      v.owner = kOwnerNone;
      v.techLevel = 1.0;
      copyText(v.name, "Deep Space");
      Intel[s][k].owner = kOwnerNeutral;
      Intel[s][k].infoAge = kHistoryViewsSet;
    }
    Galaxy[s][0].ownerFleetCopy.owner = -1;
    for (FleetSlot& slot : TransitTable[s]) slot.owner = -1;
  }
}

void setDefaultPlans() {
  for (int p = 0; p < kConfigurableSlots; ++p) defaultPlans[p] = kPlayerDefaultPlan;
  defaultPlans[kAlienSlot] = kAlienDefaultPlan;
  defaultPlans[kRobotSlot] = kRobotDefaultPlan;
}

// Draws the sector of candidate n: anywhere, and for n < 4 again inside its corner region.
int drawCandidateSector(int n, int& x, int& y, int& z) {
  x = gameRand() % (gridExtent(maxX) + 1);
  y = gameRand() % (gridExtent(maxY) + 1);
  z = gameRand() % (gridExtent(maxZ) + 1);
  if (n < kConfigurableSlots) {
    const int baseX = (n % 2 == 1) ? kFarCorner : 0;
    const int baseY = (n >= 2) ? kFarCorner : 0;
    x = gameRand() % kCornerSide + baseX;
    y = gameRand() % kCornerSide + baseY;
    z = gameRand() % (gridExtent(maxZ) + 1);
  }
  return sectorNumber(x, y, z);
}

// Name and texture of a planet in every Galaxy view; the texture also in every Intel view.
void markPlanet(int s, const char* name, int textureEntry) {
  for (int k = 0; k < kViewsPerSector; ++k) {
    Galaxy[s][k].hasPlanet = 1;
    copyText(Galaxy[s][k].name, name);
    Galaxy[s][k].textureId = textureIdOf(textureEntry);
    Intel[s][k].textureId = textureIdOf(textureEntry);
  }
}

void placeHomePlanet(int n, int x, int y, int z) {
  const int s = sectorNumber(x, y, z);
  homeX[n] = x;
  homeY[n] = y;
  homeZ[n] = z;
  markPlanet(s, PlayerNames[2 * n + 1], kHomeTextureBase + n);
  for (int k = 0; k < kViewsPerSector; ++k) Galaxy[s][k].owner = static_cast<int8_t>(n);

  SectorView& v = Galaxy[s][0];
  v.techLevel = Options.simpleRules ? 1.0 : 2.0;
  v.production = 20.0;
  v.defenses = 0;
  v.combatRate = 40;
  v.plan = kHomePlan;
  Fleet& garrison = v.fleets[n + 1];
  garrison.fighters = 18;
  garrison.combatRate = 40;
  garrison.techLevel = 1.0;

  Intel[s][n].owner = static_cast<int8_t>(n);
  Intel[s][n].infoAge = 0;
}

void placeNeutralPlanet(int s, NeutralNames& names) {
  char name[23];
  int textureEntry = names.next(name);
  markPlanet(s, name, textureEntry);

  SectorView& v = Galaxy[s][0];
  v.owner = kOwnerNeutral;
  v.techLevel = 1.0;
  v.defenses = 0;
  v.production = gameRand() % 10 + 1;
  int rate = gameRand() % 20;
  rate += gameRand() % 20;
  v.combatRate = static_cast<int8_t>(rate + 12);
  v.plan = kNeutralPlan;
  Fleet& garrison = v.fleets[0];
  garrison.fighters = Options.neutralProduceShips ? 0 : gameRand() % 10 + 1;
  garrison.combatRate = v.combatRate;
  garrison.techLevel = 1.0;
}

void placePlanets() {
  NeutralNames names;
  for (int n = 0; n < kPlanetCount; ++n) {
    int x, y, z, s;
    do {
      s = drawCandidateSector(n, x, y, z);
    } while (Galaxy[s][0].owner != kOwnerNone);

    if (n < kPlayerSlots && PlayerType[n] != kNoPlayer)
      placeHomePlanet(n, x, y, z);
    else
      placeNeutralPlanet(s, names);
  }
}

char digitChar(int digit) {
  return (digit >= 0 && digit < kGridSide) ? static_cast<char>('0' + digit) : '0';
}

void setAutoMoveDefaults() {
  for (int p = 0; p < kConfigurableSlots; ++p) {
    Session.autoMoveFighters[p] = 25;
    Session.autoMoveDestroyers[p] = 0;
    char* target = Session.autoMoveTarget[p];
    target[0] = digitChar(homeX[p]);
    target[1] = digitChar(homeY[p]);
    target[2] = digitChar(homeZ[p]);
    target[3] = '\0';
  }
}

}  // namespace

GameSetUp gameSetUpOfTables() {
  GameSetUp setUp;
  std::memcpy(setUp.names, PlayerNames, sizeof setUp.names);
  std::memcpy(setUp.types, PlayerType, sizeof setUp.types);
  setUp.options = Options;
  return setUp;
}

void storeGameSetUp(const GameSetUp& setUp) {
  Options = setUp.options;
  std::memcpy(PlayerType, setUp.types, sizeof PlayerType);
  std::memcpy(PlayerNames, setUp.names, sizeof PlayerNames);
}

void setExtentsForOptions() {
  maxX = kGridSide - 1;
  maxY = kGridSide - 1;
  maxZ = Options.plain2DMap ? 0 : kGridSide - 1;
}

TurnOutcome generateGalaxy() {
  roundNumber = 0;
  Session.gameRunning = 1;
  clearTables();
  clearRoundHistory();
  clearBattleLog();
  setDefaultPlans();
  placePlanets();
  setAutoMoveDefaults();
  for (auto& views : Galaxy) views[1] = views[0];
  return endTurn();
}
