// Fleets: launching them (the only way ships move during a turn) and their travel.
#pragma once

// Sends ships of currentPlayer from the source sector to the destination. Refuses (takes
// nothing) when all 150 transit slots of the destination are in use; the player's own Intel
// copy of its ships in the source is refreshed either way.
void launchFleet(int sx, int sy, int sz, int dx, int dy, int dz, int fighters, int destroyers);
// Round step: counts fleets down, merges arrivals, syncs garrisons. Appends its messages.
void moveFleets(int& messageCounter);
