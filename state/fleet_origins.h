// Where each fleet in flight left from, kept beside the TransitTable in memory only: a slot
// has no room for it and the saved game keeps its layout. The launch notes the source with
// the slot's ships; the origin is believed only while the slot still holds exactly those
// ships of that owner at that tech level (nothing changes a fleet in flight), so a slot that
// arrived, was loaded from a file or was written by anything else simply has no known origin.
#pragma once

#include "state/game_state.h"

// Notes that the fleet just written to TransitTable[destination][slot] left from `source`.
void noteFleetOrigin(int destination, int slot, int source);
// The sector the fleet in TransitTable[destination][slot] left from, or -1 when not known.
int fleetOrigin(int destination, int slot);
// Forgets every origin (a new galaxy, a load).
void clearFleetOrigins();
