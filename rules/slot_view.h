// What the client of one slot holds: only what that slot may know, as the game on one screen
// shows it to that player (the network layer builds it on the host and carries it). On the
// client the view becomes the tables themselves, so that the game's own code reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/standings.h"
#include "state/game_state.h"

// The grid the sectors of a message must lie on: the game's extents (a flat map has maxZ 0).
struct MapExtents {
  int maxX = kGridSide - 1;
  int maxY = kGridSide - 1;
  int maxZ = kGridSide - 1;
};
// The extents of the running game.
MapExtents currentExtents();
// True when `sector` is a sector number whose digits lie within `map`.
bool onMap(int sector, const MapExtents& map);
// One of the slot's own fleets in flight.
struct ViewFleet {
  int destination = 0;  // sector number
  Fleet fleet{};
};

// A player slot as the viewer sees it: its names, its type and its standing.
struct ViewPlayer {
  char name[kNameSize] = {};
  char homeName[kNameSize] = {};
  uint8_t type = kNoPlayer;
  KnownStanding standing;
};

struct SlotView {
  int slot = 0;  // 0..3, the viewer
  int32_t round = 0;
  int currentPlayer = -1;
  uint8_t optionFlags = 0;  // as packOptionFlags() gives them
  MapExtents map;
  AllianceRecord alliance{};
  uint8_t allianceAllowed = 0;
  ProductionPlan defaultPlan{};
  int homeSector = -1;  // -1 = none
  char autoMoveTarget[4] = {};
  int32_t autoMoveFighters = 0;
  int32_t autoMoveDestroyers = 0;
  // The slot's knowledge of every sector, by sector number; sectors off the map stay zero.
  std::vector<SectorView> sectors = std::vector<SectorView>(kSectorCount);
  std::vector<ViewFleet> fleets;      // destination order, then slot order
  std::vector<std::string> messages;  // in the order they are shown
  ViewPlayer players[kPlayerSlots];
};

// Replaces the game tables with what `view` holds, as a client's own tables: the slot's knowledge
// of every sector stands for the truth too (a client knows no other), its own fleets fill the
// transit table, the other slots' knowledge and fleets stay empty. The game runs with the
// view's round, current player, options, extents and players.
void adoptSlotView(const SlotView& view);
