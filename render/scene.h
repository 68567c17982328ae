// The objects of the map: planets as textured lit spheres tinted by owner, fleets in empty
// sectors as a small ship model, wire markers (cursor, source, threat, fleet on the way), the
// flat-map grid, and the flat-colour picking image of the same sectors. Everything is drawn
// from the knowledge of the slot whose turn it is (Intel view of that slot).
#pragma once

#include <cstdint>

#include "state/game_state.h"

// The five ways of laying out the map.
enum class MapLayout { WholeGalaxy, FlatMap, Zoom1, Zoom2, Zoom3 };

// The layout the current options, zoom level and "Send from" text choose.
MapLayout currentMapLayout();

// The Intel view index used for drawing: the local player, or slot 0 while it is not a slot.
int drawingSlot();

// A sector is shown when its view holds a planet or the owner's ships were seen there.
bool sectorShown(const SectorView& view);

struct Rgb {
  float r, g, b;
};
// Colour of a shown sector for slot p: the owner's tint (Intel view p of sector s).
Rgb sectorColour(int sector, int p);
// Ships in sector s that threaten slot p or its ally, or that p has there as a foreigner.
int64_t threatSum(int sector, int p);
// True when slot p has ships in flight towards sector s.
bool fleetOnTheWay(int sector, int p);

// Compiles the planet spheres, the ship models and the wire cube (lists 0..5 and 9).
void CompilePlanetLists();
void CompileShipLists();
void CompileCubeList();

// Visible drawers: the camera and the galaxy frame are set up, lighting and colour material
// on, depth test on.
void DrawWholeGalaxy();
void DrawFlatMap();
void DrawZoom1();
void DrawZoom2();
void DrawZoom3();
// Picking drawers: the same sectors in flat colours, lighting and texturing off.
void PickWholeGalaxy();
void PickFlatMap();
void PickZoom1();
void PickZoom2();
void PickZoom3();

// The visible and the picking drawer of the current layout.
void DrawMapObjects();
void DrawPickingObjects();
