// What the map adds to the planets so that a player can read it: a ring in the owner's colour
// around every planet the local player knows (a wider one around the local player's home),
// the own fleets in flight as lines from where they left to their target with their arrival
// round, and a legend of the owners' colours. Colours come from the shown record's palette.
#pragma once

#include <cstdint>

#include "render/map_palette.h"
#include "state/game_state.h"

// The palette the shown record asks for.
MapPalette shownPalette();

// The owner ring of the planet in sector s as slot p knows it, around the current origin:
// `radius` is the planet's. `faceCamera` turns it towards the viewer (3-D layouts); the flat
// map draws it in the map's plane. `picking` draws it in the colour already set.
void drawOwnerRing(int sector, int p, float radius, bool faceCamera, bool picking);

// One line of the map for a group of own fleets in flight with the same origin and target.
struct FleetLine {
  int origin;  // sector the fleets left from, -1 when not known
  int target;
  int firstArrival;  // the earliest arrival round of the group
  int fleets;
  int64_t fighters, destroyers;
};
constexpr int kMaxFleetLines = 256;
// The lines of slot p's fleets in flight, grouped by origin and target, in target order; the
// number of lines (at most kMaxFleetLines, the rest folded into the last target's arrow).
int collectFleetLines(int p, FleetLine* lines, int capacity);

// Where a layout puts sector digits: centre = (digit - first) * spacing + offset (z negated).
struct FleetFrame {
  int x0, y0, z0;
  int spacing, offset;
  bool flat;  // the flat map: only layer 0
};
// The local player's fleets in flight as arrows over the scene just drawn (its matrices and
// viewport current), each group's earliest arrival round ("R24") beside its target. Nothing
// while "Display Fleets" is off. The arrows drawn are kept for fleetLineAt.
void DrawFleetLines(const FleetFrame& frame);
// The index of the arrow drawn last frame within reach of map viewport pixel (x, y), its group
// copied to `line`; -1 when none is.
int fleetLineAt(float mapX, float mapY, FleetLine* line);
// The group of arrow `index` of the last frame; false when there is none.
bool fleetLineDrawn(int index, FleetLine* line);

// The legend, in panel units: a swatch and the name of every side, the local player and the
// ally marked, in the two free corners below the map (the players left of the camera controls,
// aliens, robots, neutral and unknown right of them). Nothing while hidden or without a game.
void DrawLegend();
