#include "dialogs/planet_list_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/fixed_text.h"
#include "state/game_state.h"

namespace {

// Column widths in pixels; the dialog template measures in dialog units (1.5 pixels across
// in the dialog's font), so the proportions stay.
constexpr int kWidthsInPixels[PlanetListDialog::kColumnCount] = {80, 50, 70, 50, 70, 50, 70,
                                                                 70, 70, 70, 70, 70, 70};
constexpr int kCellSize = 256;

int dialogUnits(int pixels) {
  return pixels * 2 / 3;
}

template <typename T>
int sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::string fleetCell(const Fleet& f) {
  char cell[kCellSize];
  std::snprintf(cell, sizeof cell, "%03d (%d) / TL: %#.2f / CR: %d", f.fighters, f.destroyers,
                f.techLevel, f.combatRate);
  return cell;
}

std::vector<std::string> rowOf(const SectorView& v, int x, int y, int z) {
  char cell[kCellSize];
  std::vector<std::string> row;
  row.push_back(fixedText(v.name));
  std::snprintf(cell, sizeof cell, "%d %d %d", x, y, z);
  row.push_back(cell);
  row.push_back(playerName(v.owner));
  std::snprintf(cell, sizeof cell, "%1.2f", v.techLevel);
  row.push_back(cell);
  std::snprintf(cell, sizeof cell, "%d", truncToInt(v.production));
  row.push_back(cell);
  std::snprintf(cell, sizeof cell, "%d", v.combatRate);
  row.push_back(cell);
  for (const Fleet& f : v.fleets) row.push_back(fleetCell(f));
  return row;
}

}  // namespace

int comparePlanetCells(const std::string& a, const std::string& b, int column) {
  if (column <= 2) {
    int c = std::strcmp(a.c_str(), b.c_str());
    return sign(c, 0);
  }
  if (column == 3) return sign(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
  return sign(std::strtol(a.c_str(), nullptr, 10), std::strtol(b.c_str(), nullptr, 10));
}

PlanetListDialog::PlanetListDialog(int slot) : Dialog("", 430, 214), slot_(slot) {
  std::vector<ListColumn> columns;
  const char* headings[] = {"Planetnames", "Coords", "Owner", "TL", "Production", "CR", "Neutral"};
  for (int c = 0; c < 7; ++c) columns.push_back({headings[c], dialogUnits(kWidthsInPixels[c])});
  for (int p = 0; p < kPlayerSlots; ++p)
    columns.push_back({fixedText(PlayerNames[2 * p]), dialogUnits(kWidthsInPixels[7 + p])});
  // The window opens at its declared size and can be enlarged: the list grows with it and
  // scrolls, "Close" stays centred below it.
  setResizable(true);
  ControlSpec& list = add(ControlKind::ReportList, kListId, "", {28, 28, 387, 154});
  list.columns = std::move(columns);
  list.anchor = ControlAnchor::Fill;
  add(ControlKind::PushButton, kCloseId, "Close", {190, 193, 50, 14}).anchor =
      ControlAnchor::BottomCentre;
}

void PlanetListDialog::onInit() {
  clearRows(kListId);
  const int p = slot_;
  if (isPlayerSlot(p)) {
    for (int x = 0; x <= maxX; ++x)
      for (int y = 0; y <= maxY; ++y)
        for (int z = 0; z <= maxZ; ++z) {
          const SectorView& v = Intel[sectorNumber(x, y, z)][p];
          if (v.hasPlanet != 0) addRow(kListId, rowOf(v, x, y, z), 0);
        }
  }
  sortByColumn(0);
}

void PlanetListDialog::onColumnClick(int listId, int column) {
  if (listId == kListId) sortByColumn(column);
}

void PlanetListDialog::sortByColumn(int column) {
  for (int row = 0; row < rowCount(kListId); ++row) setRowData(kListId, row, row);
  sortRows(kListId, [&](intptr_t a, intptr_t b) { return compareRows(a, b, column) < 0; });
}

int PlanetListDialog::compareRows(intptr_t a, intptr_t b, int column) const {
  return comparePlanetCells(cell(kListId, static_cast<int>(a), column),
                            cell(kListId, static_cast<int>(b), column), column);
}

void showPlanetList(int slot) {
  PlanetListDialog dialog(slot);
  dialog.run();
}
