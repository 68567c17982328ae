// "Planet Infos": every planet the current player knows of, with what the player knows about
// it (its Intel view, never the true state), sortable by any column, with its distance from a
// chosen sector, narrowed by owner and by name. A double-click or Enter on a row picks the
// planet and closes the list; the caller decides what the pick does. Changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/dialog.h"

class PlanetListDialog : public Dialog {
 public:
  static constexpr int kListId = 1032;
  static constexpr int kCloseId = 2;
  static constexpr int kFilterId = 1033;  // drop-down of PlanetFilter, in its order
  static constexpr int kSearchId = 1034;  // a part of the name, in any case
  // name, coords, distance, owner, TL, production, CR, 7 sides
  static constexpr int kColumnCount = 14;
  static constexpr int kDistanceColumn = 2;

  // Which planets the list shows, by their owner as the slot knows it.
  enum class PlanetFilter { All, Mine, Allys, Enemies, Neutral, Unknown };

  // The list of what `slot` knows, with distances from sector `origin` (none when it is not a
  // sector number: the column stays empty).
  explicit PlanetListDialog(int slot, int origin = -1);

  // Fills the table from the slot's Intel view and sorts it by column 0.
  void onInit() override;
  // A click on a column header sorts by that column, always ascending; the column stays the
  // sort of the list while the filter or the search changes.
  void onColumnClick(int listId, int column) override;
  // The filter chosen: the rows are filled again.
  void onSelectionChanged(int id) override;
  // The search typed: the rows are filled again.
  void onEditChanged(int id) override;
  // A row double-clicked or entered: its planet is picked and the list closes.
  void onRowActivated(int listId, int row) override;

  // The sector of the planet picked, -1 when the list closed without a pick.
  int picked() const { return picked_; }

  // Sets every row's item value to its row index, then sorts the rows by `column`.
  void sortByColumn(int column);
  // The comparison of the sort: rows `a` and `b` (item values) in `column`; -1, 0 or 1.
  int compareRows(intptr_t a, intptr_t b, int column) const;

 private:
  // Fills the rows with the planets that pass the filter and the search, sorted.
  void fillRows();

  int slot_;
  int origin_;
  int sortColumn_ = 0;
  int picked_ = -1;
};

// Whether a planet that `slot` knows as owned by `owner` passes `filter`.
bool planetPassesFilter(PlanetListDialog::PlanetFilter filter, int slot, int owner);

// How two cells of `column` compare: as text (name, coords, owner: columns 0, 1 and 3), as
// floating point numbers (the distance and TL, columns 2 and 4, as atof reads them; an empty
// distance last) or as integers (column 5 on, as atoi reads them, so the fleet columns compare
// by fighters). -1, 0 or 1.
int comparePlanetCells(const std::string& a, const std::string& b, int column);

// The "Planet Infos" command: shows the list for `slot` with distances from `origin` (a sector
// number, or -1 for none) and returns the sector of the planet picked, or -1.
int showPlanetList(int slot, int origin = -1);
