// Fleets: launching them (the only way ships move during a turn) and their travel.
#pragma once

#include "state/game_state.h"

// Sends ships of currentPlayer from the source sector to the destination. Refuses (takes
// nothing) when all 150 transit slots of the destination are in use; the player's own Intel
// copy of its ships in the source is refreshed either way.
void launchFleet(int sx, int sy, int sz, int dx, int dy, int dz, int fighters, int destroyers);
// Round step: counts fleets down, merges arrivals, syncs garrisons. Appends its messages.
void moveFleets(int& messageCounter);

// Turns of travel from one sector to another at tech level `techLevel` (below 1.0 counts as
// 1.0): ceil(distance / techLevel), 0 within one sector. The number launchFleet gives.
int travelTurnsBetween(int sx, int sy, int sz, int dx, int dy, int dz, double techLevel);
// The round of the round step in which a fleet launched now with `turns` to go arrives (a
// fleet of 0 turns arrives at the next round step, like one of 1).
inline int32_t arrivalRound(int turns) {
  return roundNumber + (turns > 1 ? turns : 1);
}

// The pieces of the arrival step, for one sector: ships arriving join their side `g` (counts
// added, tech level and combat rate averaged by strength); the planet's garrison takes the
// planet's combat rate, tech level and owner; no fleet keeps a tech level below 1.0.
void joinArrivingShips(Fleet& g, const FleetSlot& slot);
void syncGarrison(SectorView& here);
void floorFleetTechLevels(SectorView& here);
