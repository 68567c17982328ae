// "Planet Infos": every planet the current player knows of, with what the player knows about
// it (its Intel view, never the true state), sortable by any column. Changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/dialog.h"

class PlanetListDialog : public Dialog {
 public:
  static constexpr int kListId = 1032;
  static constexpr int kCloseId = 2;
  static constexpr int kColumnCount = 13;  // name, coords, owner, TL, production, CR, 7 sides

  // The list of what `slot` knows.
  explicit PlanetListDialog(int slot);

  // Fills the table from the slot's Intel view and sorts it by column 0.
  void onInit() override;
  // A click on a column header sorts by that column, always ascending.
  void onColumnClick(int listId, int column) override;

  // Sets every row's item value to its row index, then sorts the rows by `column`.
  void sortByColumn(int column);
  // The comparison of the sort: rows `a` and `b` (item values) in `column`; -1, 0 or 1.
  int compareRows(intptr_t a, intptr_t b, int column) const;

 private:
  int slot_;
};

// How two cells of `column` compare: as text (columns 0..2), as floating point numbers
// (column 3, as atof reads them) or as integers (column 4 on, as atoi reads them, so the
// fleet columns compare by fighters). -1, 0 or 1.
int comparePlanetCells(const std::string& a, const std::string& b, int column);

// The "Planet Infos" command: shows the list for `slot`.
void showPlanetList(int slot);
