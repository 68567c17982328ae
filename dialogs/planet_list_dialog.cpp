/*
 * Builds a sortable table of the planets one slot knows of and returns the sector of the row the
 * user activates. fillRows walks the slot's Intel view, drops what the owner filter or the name
 * search excludes, turns the rest into text with rowOf and sorts it. The dialog keeps no row data
 * besides the cells: sorting parses numbers back out of them, and a pick reads its sector from the
 * Coords cell. A new cell format in rowOf must therefore be matched in comparePlanetCells and
 * onRowActivated.
 */
#include "dialogs/planet_list_dialog.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/fixed_text.h"
#include "state/game_state.h"

namespace {

// Column widths in pixels; the dialog template measures in dialog units (1.5 pixels across
// in the dialog's font), so the proportions stay.
constexpr int kWidthsInPixels[PlanetListDialog::kColumnCount] = {80, 50, 50, 70, 50, 70, 50,
                                                                 70, 70, 70, 70, 70, 70, 70};
// The filter's items, in the order of PlanetFilter.
const char* const kFilterNames[] = {"All planets", "Mine",    "Ally's",
                                    "Enemies'",    "Neutral", "Unknown"};
constexpr int kCellSize = 256;

// The integer division rounds down: 80 pixels become 53 units, 70 become 46.
int dialogUnits(int pixels) {
  return pixels * 2 / 3;
}

template <typename T>
int sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The fighters come first, padded to three digits, because comparePlanetCells sorts these columns
// by the leading number. Seven fighters and two destroyers start the cell as "007 (2)".
std::string fleetCell(const Fleet& f) {
  char cell[kCellSize];
  std::snprintf(cell, sizeof cell, "%03d (%d) / TL: %#.2f / CR: %d", f.fighters, f.destroyers,
                f.techLevel, f.combatRate);
  return cell;
}

// The straight distance between two sectors, in sectors.
double sectorDistance(int a, int b) {
  const int dx = sectorX(a) - sectorX(b), dy = sectorY(a) - sectorY(b),
            dz = sectorZ(a) - sectorZ(b);
  return std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
}

// The name contains `part`, ignoring case; an empty part is in every name.
bool nameContains(const std::string& name, const std::string& part) {
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  return lower(name).find(lower(part)) != std::string::npos;
}

// The cells must follow the order of the constructor's headings, with one cell per entry of
// v.fleets at the end.
std::vector<std::string> rowOf(const SectorView& v, int x, int y, int z, int origin) {
  char cell[kCellSize];
  std::vector<std::string> row;
  row.push_back(fixedText(v.name));
  std::snprintf(cell, sizeof cell, "%d %d %d", x, y, z);
  row.push_back(cell);
  // Without a valid origin the distance cell is empty but still added, so the later cells stay in
  // their columns.
  if (origin >= 0 && origin < kSectorCount) {
    std::snprintf(cell, sizeof cell, "%.2f", sectorDistance(origin, sectorNumber(x, y, z)));
    row.push_back(cell);
  } else {
    row.push_back("");
  }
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

// For a player slot, planets held by players fall under Mine, Allys or Enemies; Unknown takes each
// owner that is neither a player slot nor neutral.
bool planetPassesFilter(PlanetListDialog::PlanetFilter filter, int slot, int owner) {
  using F = PlanetListDialog::PlanetFilter;
  switch (filter) {
    case F::All:
      return true;
    case F::Mine:
      return owner == slot;
    case F::Allys:
      return isPlayerSlot(owner) && owner != slot && owner == allyOf(slot);
    case F::Enemies:
      return isPlayerSlot(owner) && owner != slot && owner != allyOf(slot);
    case F::Neutral:
      return owner == kOwnerNeutral;
    case F::Unknown:
      return !isPlayerSlot(owner) && owner != kOwnerNeutral;
  }
  return false;
}

int comparePlanetCells(const std::string& a, const std::string& b, int column) {
  if (column <= 1 || column == 3) {
    int c = std::strcmp(a.c_str(), b.c_str());
    return sign(c, 0);
  }
  // true counts as greater than false, so an empty distance sorts after a filled one, and two
  // empty ones are equal.
  if (column == PlanetListDialog::kDistanceColumn && (a.empty() || b.empty()))
    return sign(a.empty(), b.empty());
  if (column == 2 || column == 4)
    return sign(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
  // strtol stops at the first character that is no digit, so "012 (3)" counts as 12; base 10 keeps
  // the leading zero from meaning octal.
  return sign(std::strtol(a.c_str(), nullptr, 10), std::strtol(b.c_str(), nullptr, 10));
}

PlanetListDialog::PlanetListDialog(int slot, int origin)
    : Dialog("", 430, 214), slot_(slot), origin_(origin) {
  std::vector<ListColumn> columns;
  const char* headings[] = {"Planetnames", "Coords",     "Distance", "Owner",
                            "TL",          "Production", "CR",       "Neutral"};
  for (int c = 0; c < 8; ++c) columns.push_back({headings[c], dialogUnits(kWidthsInPixels[c])});
  // The player columns take their widths from index 8 on, so kWidthsInPixels needs one entry per
  // player slot after the eight fixed ones.
  for (int p = 0; p < kPlayerSlots; ++p)
    columns.push_back({fixedText(PlayerNames[2 * p]), dialogUnits(kWidthsInPixels[8 + p])});
  // The window opens at its declared size and can be enlarged: the list grows with it and
  // scrolls, "Close" stays centred below it.
  setResizable(true);
  add(ControlKind::Label, -1, "Show:", {28, 10, 22, 8});
  ControlSpec& filter = add(ControlKind::DropDown, kFilterId, "", {52, 8, 70, 60});
  filter.items.assign(std::begin(kFilterNames), std::end(kFilterNames));
  add(ControlKind::Label, -1, "Name:", {140, 10, 24, 8});
  add(ControlKind::Edit, kSearchId, "", {166, 8, 80, 14}).maxLength = kPlanetNameLength;
  ControlSpec& list = add(ControlKind::ReportList, kListId, "", {28, 28, 387, 154});
  list.columns = std::move(columns);
  list.anchor = ControlAnchor::Fill;
  add(ControlKind::PushButton, kCloseId, "Close", {190, 193, 50, 14}).anchor =
      ControlAnchor::BottomCentre;
}

void PlanetListDialog::onInit() {
  setSelection(kFilterId, 0);
  sortColumn_ = 0;
  fillRows();
}

// Rebuilds the whole table and sorts it by the column chosen last. A slot that is not a player
// slot leaves the table empty, since the slot indexes Intel.
void PlanetListDialog::fillRows() {
  clearRows(kListId);
  const int p = slot_;
  const int chosen = selection(kFilterId);
  const auto filter = chosen < 0 ? PlanetFilter::All : static_cast<PlanetFilter>(chosen);
  const std::string search = text(kSearchId);
  if (isPlayerSlot(p)) {
    for (int x = 0; x <= maxX; ++x)
      for (int y = 0; y <= maxY; ++y)
        for (int z = 0; z <= maxZ; ++z) {
          const SectorView& v = Intel[sectorNumber(x, y, z)][p];
          if (v.hasPlanet == 0 || !planetPassesFilter(filter, p, v.owner)) continue;
          if (!nameContains(fixedText(v.name), search)) continue;
          addRow(kListId, rowOf(v, x, y, z, origin_), 0);
        }
  }
  sortByColumn(sortColumn_);
}

void PlanetListDialog::onColumnClick(int listId, int column) {
  if (listId != kListId) return;
  sortColumn_ = column;
  sortByColumn(column);
}

void PlanetListDialog::onSelectionChanged(int id) {
  if (id == kFilterId) fillRows();
}

void PlanetListDialog::onEditChanged(int id) {
  if (id == kSearchId) fillRows();
}

void PlanetListDialog::onRowActivated(int listId, int row) {
  if (listId != kListId || row < 0 || row >= rowCount(kListId)) return;
  int x = -1, y = -1, z = -1;
  // The item value is only a row position from before the sort, so the sector is read back from
  // the Coords cell: "3 0 7" gives x 3, y 0, z 7.
  if (std::sscanf(cell(kListId, row, 1).c_str(), "%d %d %d", &x, &y, &z) != 3) return;
  if (x < 0 || x >= kGridSide || y < 0 || y >= kGridSide || z < 0 || z >= kGridSide) return;
  picked_ = sectorNumber(x, y, z);
  endDialog(kIdOk);
}

void PlanetListDialog::sortByColumn(int column) {
  // compareRows uses item values as row indexes, so they are renumbered before each sort; the 0
  // that fillRows gives each new row is only a placeholder.
  for (int row = 0; row < rowCount(kListId); ++row) setRowData(kListId, row, row);
  sortRows(kListId, [&](intptr_t a, intptr_t b) { return compareRows(a, b, column) < 0; });
}

int PlanetListDialog::compareRows(intptr_t a, intptr_t b, int column) const {
  return comparePlanetCells(cell(kListId, static_cast<int>(a), column),
                            cell(kListId, static_cast<int>(b), column), column);
}

// The result of run() is not needed: picked() stays -1 unless a row was activated.
int showPlanetList(int slot, int origin) {
  PlanetListDialog dialog(slot, origin);
  dialog.run();
  return dialog.picked();
}
