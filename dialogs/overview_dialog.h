// "Overview" (F2), for one human: its fleets in flight (sortable), the standings of every slot
// as the human knows them, and line graphs of the history of those standings, one sample per
// round. Everything comes from what the human knows (rules/standings.h); nothing changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/standings.h"
#include "toolkit/dialog.h"

class OverviewDialog : public Dialog {
 public:
  static constexpr int kFleetsId = 10;
  static constexpr int kStandingsId = 11;
  static constexpr int kPlanetsGraphId = 12;
  static constexpr int kProductionGraphId = 13;
  static constexpr int kShipsGraphId = 14;
  static constexpr int kRoundsLeftId = 15;  // "Rounds left: N" under a round limit, else empty
  // Columns of the fleets list.
  enum FleetColumn { kSector, kDestination, kFighters, kDestroyers, kTechLevel, kArrival };
  static constexpr int kFleetColumns = 6;

  explicit OverviewDialog(int viewer);
  void onInit() override;
  // A click on a column sorts the fleets by it; a second click on the same column reverses.
  void onColumnClick(int listId, int column) override;

  int sortColumn() const { return sortColumn_; }
  bool sortDescending() const { return descending_; }

 private:
  void fillFleets();
  int viewer_;
  std::vector<FleetInFlight> fleets_;
  int sortColumn_ = kArrival;
  bool descending_ = false;
};

// The colour a slot has for `viewer` on the map, as 0xRRGGBB: its own white, its ally's
// yellow, the aliens pink, the robots blue, other players shades of the map's enemy red.
uint32_t slotColour(int viewer, int slot);
// The slots the overview shows for `viewer`: those in the game, and those the viewer still
// knows of or has a history of.
std::vector<int> overviewSlots(int viewer);
// The text of the standings' last column: how the figures are known.
std::string knowledgeText(int viewer, const KnownStanding& known, int slot);

// The F2 window for `viewer`.
void showOverview(int viewer);
