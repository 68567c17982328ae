/*
 * Shows what one player knows of the game: fleets in flight, standings and history graphs. The
 * fleet list is fetched once when the dialog is shown and kept, so a click on a column header
 * merely sorts and refills the rows. One list of slots, chosen from the players in play and those
 * the viewer has knowledge of, feeds both the standings and the graphs, so they cover the same
 * players. Colours are worked out from the viewer's side, which means the same slot can look
 * different to another player.
 */
#include "dialogs/overview_dialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "rules/end_turn.h"
#include "state/round_history.h"

namespace {

constexpr uint32_t kOwnColour = 0xFFFFFF;
constexpr uint32_t kAllyColour = 0xFFFF33;
constexpr uint32_t kAlienColour = 0xFF80FF;
constexpr uint32_t kRobotColour = 0x5070FF;
// The map's enemy red first, then two shades beside it for a second and third enemy.
constexpr uint32_t kEnemyColours[] = {0xFF8080, 0xFFA040, 0xC05050};

constexpr int kCellSize = 64;

std::string number(int64_t v) {
  char cell[kCellSize];
  std::snprintf(cell, sizeof cell, "%lld", static_cast<long long>(v));
  return cell;
}

// Pads to three digits, so sector 7 reads 007.
std::string sectorText(int s) {
  char cell[kCellSize];
  std::snprintf(cell, sizeof cell, "%03d", s);
  return cell;
}

template <typename T>
int compare(T a, T b) {
  // A three-way result lets the caller reverse the order by testing the other sign.
  return a < b ? -1 : (a > b ? 1 : 0);
}

int compareFleets(const FleetInFlight& a, const FleetInFlight& b, int column) {
  switch (column) {
    case OverviewDialog::kDestination:
      return compare(a.destinationName, b.destinationName);
    case OverviewDialog::kFighters:
      return compare(a.fighters, b.fighters);
    case OverviewDialog::kDestroyers:
      return compare(a.destroyers, b.destroyers);
    case OverviewDialog::kTechLevel:
      return compare(a.techLevel, b.techLevel);
    // The cast turns a negative round into a very large number, -1 into 4294967295, which sorts
    // after real rounds. In a descending sort such fleets therefore come first.
    case OverviewDialog::kArrival:
      // A fleet that never arrives comes last.
      return compare(static_cast<uint32_t>(a.arrivalRound), static_cast<uint32_t>(b.arrivalRound));
    // The sector column, and any column without a case of its own, sorts by sector number.
    default:
      return compare(a.destination, b.destination);
  }
}

using Figure = std::function<double(const SlotFigures&)>;

std::vector<GraphSeries> historySeries(int viewer, const std::vector<int>& slots,
                                       const Figure& figure) {
  const std::vector<HistorySample> samples = samplesOf(viewer);
  std::vector<GraphSeries> series;
  // Makes one line per slot in the order given, with one point per sample, so the lines of a graph
  // share the same rounds. Without samples the lines exist but have no points.
  for (int slot : slots) {
    GraphSeries line{playerName(slot), slotColour(viewer, slot), {}};
    for (const HistorySample& s : samples)
      line.points.push_back({double(s.round), figure(s.slots[slot])});
    series.push_back(std::move(line));
  }
  return series;
}

}  // namespace

uint32_t slotColour(int viewer, int slot) {
  // The viewer and the ally are tested before the fixed slots and the enemy count, so the closest
  // relation decides the colour.
  if (slot == viewer) return kOwnColour;
  if (slot == allyOf(viewer)) return kAllyColour;
  if (slot == kAlienSlot) return kAlienColour;
  if (slot == kRobotSlot) return kRobotColour;
  // Enemies by their order among the configurable slots other than the viewer.
  int order = 0;
  // Counts the lower slots that are neither viewer nor ally. For viewer 0 with ally 2, slot 1 gets
  // shade 0 and slot 3 gets shade 1. The shade depends on slot numbers alone, so it does not shift
  // when a player drops out.
  for (int p = 0; p < slot; ++p)
    if (p != viewer && p != allyOf(viewer)) ++order;
  // The remainder keeps the index inside the table and reuses the shades if there are more enemies
  // than colours.
  return kEnemyColours[order % std::size(kEnemyColours)];
}

std::vector<int> overviewSlots(int viewer) {
  std::vector<int> slots;
  const std::vector<HistorySample> samples = samplesOf(viewer);
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    bool shown = PlayerType[slot] != kNoPlayer || knownStanding(viewer, slot).seen;
    // Any earlier sample with figures keeps a slot in the list, so a player who is no longer in
    // play still has a row and a history line.
    for (const HistorySample& s : samples) shown = shown || s.slots[slot] != SlotFigures{};
    if (shown) slots.push_back(slot);
  }
  return slots;
}

std::string knowledgeText(int viewer, const KnownStanding& known, int slot) {
  // Exact knowledge is tested first and ignores the ages; an exact slot other than the viewer's
  // own is described as the ally.
  if (known.exact) return slot == viewer ? "exact (you)" : "exact (ally)";
  if (!known.seen) return "never seen";
  char text[kCellSize];
  // The oldest age decides, so the text claims this round only if no part of the knowledge is
  // older. Ages 1 and 1 give "as seen 1 round ago", ages 0 and 3 give "as seen 0-3 rounds ago".
  if (known.oldestAge == 0)
    std::snprintf(text, sizeof text, "as seen this round");
  else if (known.newestAge == known.oldestAge)
    std::snprintf(text, sizeof text, "as seen %d round%s ago", known.oldestAge,
                  known.oldestAge == 1 ? "" : "s");
  else
    std::snprintf(text, sizeof text, "as seen %d-%d rounds ago", known.newestAge, known.oldestAge);
  return text;
}

OverviewDialog::OverviewDialog(int viewer) : Dialog("Overview", 420, 384), viewer_(viewer) {
  char title[64];
  std::snprintf(title, sizeof title, "Fleets in flight of %s (round %d)", playerName(viewer),
                roundNumber);
  add(ControlKind::Label, -1, title, {7, 5, 300, 8});
  add(ControlKind::ReportList, kFleetsId, "", {7, 15, 406, 84}).columns = {
      {"Sector", 40},     {"Destination", 110}, {"Fighters", 60},
      {"Destroyers", 60}, {"TL", 50},           {"Arrives in round", 78}};
  add(ControlKind::Label, -1, "Standings", {7, 104, 200, 8});
  char left[48] = "";
  // A negative count leaves the label empty.
  if (roundsLeft() >= 0) std::snprintf(left, sizeof left, "Rounds left: %d", roundsLeft());
  add(ControlKind::Label, kRoundsLeftId, left, {313, 104, 100, 8});
  add(ControlKind::ReportList, kStandingsId, "", {7, 114, 406, 74}).columns = {
      {"Player", 100},  {"Planets", 50},    {"Production", 60},
      {"Fighters", 60}, {"Destroyers", 60}, {"Known", 68}};
  add(ControlKind::Label, -1, "History, as known to you at each round", {7, 193, 300, 8});
  add(ControlKind::Graph, kPlanetsGraphId, "Planets", {7, 203, 132, 156});
  add(ControlKind::Graph, kProductionGraphId, "Production", {144, 203, 132, 156});
  add(ControlKind::Graph, kShipsGraphId, "Ships (fighters + 5 x destroyers)", {281, 203, 132, 156});
  add(ControlKind::PushButton, kIdOk, "Close", {363, 365, 50, 14}).isDefault = true;
}

void OverviewDialog::onInit() {
  // Must come before fillFleets(), which reads this stored list.
  fleets_ = fleetsInFlight(viewer_);
  fillFleets();

  const std::vector<int> slots = overviewSlots(viewer_);
  clearRows(kStandingsId);
  for (int slot : slots) {
    const KnownStanding k = knownStanding(viewer_, slot);
    // Without any knowledge the figures show as "-", so that they are not mistaken for a real
    // zero.
    const bool known = k.exact || k.seen;
    addRow(kStandingsId,
           {playerName(slot), known ? number(k.figures.planets) : "-",
            known ? number(k.figures.production) : "-", known ? number(k.figures.fighters) : "-",
            known ? number(k.figures.destroyers) : "-", knowledgeText(viewer_, k, slot)},
           slot);
  }
  setSeries(kPlanetsGraphId,
            historySeries(viewer_, slots, [](const SlotFigures& f) { return f.planets; }));
  setSeries(kProductionGraphId, historySeries(viewer_, slots, [](const SlotFigures& f) {
              return static_cast<double>(f.production);
            }));
  // A destroyer weighs as much as five fighters here: 10 fighters and 3 destroyers are drawn as
  // 25.
  setSeries(kShipsGraphId, historySeries(viewer_, slots, [](const SlotFigures& f) {
              return static_cast<double>(f.fighters + 5 * f.destroyers);
            }));
}

void OverviewDialog::onColumnClick(int listId, int column) {
  if (listId != kFleetsId || column < 0 || column >= kFleetColumns) return;
  // A click on the current sort column flips the direction, another column starts ascending. This
  // has to be worked out before sortColumn_ takes the new value, or each click would look like a
  // repeat.
  descending_ = column == sortColumn_ ? !descending_ : false;
  sortColumn_ = column;
  fillFleets();
}

void OverviewDialog::fillFleets() {
  // Sorts indices and leaves fleets_ in place, so the index attached to each row still finds its
  // fleet after any sort.
  std::vector<size_t> order(fleets_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = compareFleets(fleets_[a], fleets_[b], sortColumn_);
    // Both tests are strict, as std::stable_sort requires; negating the ascending test would make
    // equal fleets compare as less than each other. Equal fleets keep their order in fleets_ in
    // both directions.
    return descending_ ? c > 0 : c < 0;
  });
  clearRows(kFleetsId);
  char tl[kCellSize];
  for (size_t i : order) {
    const FleetInFlight& f = fleets_[i];
    std::snprintf(tl, sizeof tl, "%1.2f", f.techLevel);
    addRow(kFleetsId,
           {sectorText(f.destination), f.destinationName.empty() ? "?" : f.destinationName,
            number(f.fighters), number(f.destroyers), tl,
            f.arrivalRound < 0 ? "never" : number(f.arrivalRound)},
           static_cast<intptr_t>(i));
  }
}

void showOverview(int viewer) {
  OverviewDialog dialog(viewer);
  dialog.run();
}
