/*
 * Runs the planet list window under a scripted user and checks which planets it lists, how the
 * cells read, and how sorting, filter, search and picking a row behave. A test that opens the list
 * first writes knowledge into slot 1's entries of Intel, then queues a step on the host, then
 * calls showPlanetList, which runs the step while the dialog is open. Rows are read inside the
 * step, and the values collected there are compared after the call returns. Galaxy holds the true
 * state of a sector, and tests set it differently from Intel to show that the list ignores it. The
 * closing test calls the cell comparison directly, without a window.
 */
#include "dialogs/planet_list_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

using D = PlanetListDialog;

class PlanetListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Must agree with the slot that known() writes to; with another player here the list would
    // look at views the tests never fill.
    currentPlayer = 1;
    // A name sits at twice its slot number, so owner 3 is read from PlayerNames[6] and shows as
    // "Player4".
    for (int p = 0; p < kPlayerSlots; ++p) copyText(PlayerNames[2 * p], kDefaultPlayerNames[2 * p]);
  }

  // Slot 1's knowledge of a planet at (x, y, z).
  SectorView& known(int x, int y, int z, const char* name, int owner, double tl = 1.0,
                    double production = 5.0) {
    // The second index is the player who holds the knowledge, here slot 1, and not the owner of
    // the planet.
    SectorView& v = Intel[sectorNumber(x, y, z)][1];
    v.hasPlanet = 1;
    copyText(v.name, name);
    v.owner = static_cast<int8_t>(owner);
    v.techLevel = tl;
    v.production = production;
    v.combatRate = 30;
    // The reference points into Intel itself, so a caller can still change the view after this
    // returns, for example to add ships or to clear hasPlanet.
    return v;
  }

  // Opens the list, lets `act` play the user, and returns column `column` of every row as it
  // was when `act` finished.
  std::vector<std::string> column(int column, const ScriptedHost::Step& act = nullptr) {
    std::vector<std::string> cells;
    // The step holds references to locals of this function, which works because showPlanetList
    // runs it before returning.
    host_.onNextDialog([&](Dialog& d, ScriptedHost& h) {
      // Without an action the argument is null and must not be called; the rows are then read in
      // their opening order.
      if (act) act(d, h);
      for (int r = 0; r < d.rowCount(D::kListId); ++r)
        cells.push_back(d.cell(D::kListId, r, column));
      // Close is clicked unconditionally, so an action passed here must leave the dialog open.
      // Actions that may end it go through openList instead.
      h.click(d, D::kCloseId);
    });
    showPlanetList(currentPlayer);
    return cells;
  }

  static ScriptedHost::Step clickOn(int c) {
    // The column is captured by value because the returned step runs after this function has
    // finished.
    return [c](Dialog& d, ScriptedHost& h) { h.clickColumn(d, D::kListId, c); };
  }

  ScriptedHost host_;
};

TEST_F(PlanetListTest, TheWindowCanBeEnlargedAndTheListGrowsWithIt) {
  // Built but never run: size, anchors and the other declarations can be read from the object
  // alone, so no step is queued.
  D d(0);
  EXPECT_TRUE(d.resizable());
  EXPECT_EQ(d.width(), 430);  // the size at opening stays
  EXPECT_EQ(d.height(), 214);
  EXPECT_EQ(d.declaration(D::kListId)->anchor, ControlAnchor::Fill);
  EXPECT_EQ(d.declaration(D::kCloseId)->anchor, ControlAnchor::BottomCentre);
}

TEST_F(PlanetListTest, PlayerWhoKnowsNoPlanetSeesAnEmptyTable) {
  Galaxy[5][0].hasPlanet = 1;  // the truth is not shown
  Intel[5][0].hasPlanet = 1;   // nor another player's knowledge
  // One cell is returned for each row, so an empty vector means that there are no rows, not that
  // the names are blank.
  EXPECT_TRUE(column(0).empty());
}

TEST_F(PlanetListTest, RowShowsTheViewInTheColumnsFormats) {
  // The values are chosen to show the rounding: the tech level 2.345 reads "2.35", while the
  // production of 17.9 is cut to "17".
  SectorView& v = known(2, 7, 4, "Vulcan", 3, 2.345, 17.9);
  v.combatRate = 44;
  // Index k of fleets appears in column 7 + k, so index 0 is the Neutral column and index 4 is
  // Player4's. Fighters are padded to three digits, 7 giving "007", but 1234 keeps its four.
  v.fleets[0] = Fleet{};
  v.fleets[0].fighters = 7;
  v.fleets[0].destroyers = 2;
  v.fleets[0].techLevel = 1.5;
  v.fleets[0].combatRate = 12;
  v.fleets[4].fighters = 1234;
  v.fleets[4].techLevel = 3.0;
  v.fleets[4].combatRate = 40;
  std::vector<std::string> cells;
  std::vector<std::string> headings;
  host_.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.caption(), "");
    // A failed ASSERT leaves this step at once, so row 0 is not read when it does not exist.
    ASSERT_EQ(d.rowCount(D::kListId), 1);
    for (int c = 0; c < D::kColumnCount; ++c) cells.push_back(d.cell(D::kListId, 0, c));
    for (const ListColumn& col : d.declaration(D::kListId)->columns) headings.push_back(col.title);
    h.click(d, D::kCloseId);
  });
  // From (0, 4, 0) to (2, 7, 4): sqrt(4 + 9 + 16) = 5.385.
  showPlanetList(currentPlayer, sectorNumber(0, 4, 0));
  std::vector<std::string> expected = {"Vulcan",
                                       "2 7 4",
                                       "5.39",
                                       "Player4",
                                       "2.35",
                                       "17",
                                       "44",
                                       "007 (2) / TL: 1.50 / CR: 12",
                                       "000 (0) / TL: 0.00 / CR: 0",
                                       "000 (0) / TL: 0.00 / CR: 0",
                                       "000 (0) / TL: 0.00 / CR: 0",
                                       "1234 (0) / TL: 3.00 / CR: 40",
                                       "000 (0) / TL: 0.00 / CR: 0",
                                       "000 (0) / TL: 0.00 / CR: 0"};
  EXPECT_EQ(cells, expected);
  std::vector<std::string> titles = {"Planetnames", "Coords",  "Distance",  "Owner",     "TL",
                                     "Production",  "CR",      "Neutral",   "Player1",   "Player2",
                                     "Player3",     "Player4", "Doraperem", "1010011010"};
  EXPECT_EQ(headings, titles);
}

TEST_F(PlanetListTest, ShowsOnlyTheCurrentPlayersKnowledge) {
  known(1, 1, 1, "Bajor", 0);
  SectorView& truth = Galaxy[sectorNumber(1, 1, 1)][0];
  truth.hasPlanet = 1;
  truth.owner = 2;                                 // conquered since slot 1 last looked
  Galaxy[sectorNumber(3, 3, 3)][0].hasPlanet = 1;  // never seen by slot 1
  known(4, 4, 4, "Hoth", -1).hasPlanet = 0;        // known to be destroyed
  // A single row also proves that neither the planet slot 1 never saw nor the one it knows to be
  // destroyed is listed.
  EXPECT_EQ(column(0), std::vector<std::string>{"Bajor"});
  EXPECT_EQ(column(3), std::vector<std::string>{"Player1"});
}

TEST_F(PlanetListTest, OpensSortedByNameAndCoordsSortInSectorOrder) {
  known(9, 0, 0, "Alderan", -1);
  known(0, 9, 9, "Yavin", -1);
  known(0, 0, 5, "Coruscant", -1);
  known(5, 1, 0, "Bakura", -1);
  // No header is clicked here, so this is the order in which the list opens.
  EXPECT_EQ(column(0), (std::vector<std::string>{"Alderan", "Bakura", "Coruscant", "Yavin"}));
  // With one digit per coordinate, comparing the text gives the order of the sector numbers: 5,
  // 99, 510, 900.
  EXPECT_EQ(column(1, clickOn(1)), (std::vector<std::string>{"0 0 5", "0 9 9", "5 1 0", "9 0 0"}));
}

TEST_F(PlanetListTest, SortsOnlyWithinTheExtents) {
  known(1, 1, 0, "Flat", -1);
  known(1, 1, 3, "Raised", -1);
  // The extent is the highest index still on the map, so 0 keeps the layer z = 0 and drops
  // "Raised" at z = 3.
  maxZ = 0;
  EXPECT_EQ(column(0), std::vector<std::string>{"Flat"});
}

TEST_F(PlanetListTest, TechLevelSortsAsNumbers) {
  known(0, 0, 1, "A", -1, 10.0);
  known(0, 0, 2, "B", -1, 9.5);
  known(0, 0, 3, "C", -1, 1.25);
  known(0, 0, 4, "D", -1, 9.25);  // opens after "B": only its fraction puts it first
  // As text "10.00" would come before "9.25", since "1" sorts before "9".
  EXPECT_EQ(column(4, clickOn(4)), (std::vector<std::string>{"1.25", "9.25", "9.50", "10.00"}));
}

TEST_F(PlanetListTest, OwnerSortsAsTextWithNeutralAmongTheNames) {
  copyText(PlayerNames[0], "Zed");
  copyText(PlayerNames[2], "Anna");
  known(0, 0, 1, "A", 0);
  known(0, 0, 2, "B", -1);
  known(0, 0, 3, "C", 1);
  known(0, 0, 4, "D", 5);
  // The displayed names are compared, not the owner numbers: 5, 1, -1, 0 is the resulting order of
  // owners. Digits sort before letters, which puts "1010011010" first.
  EXPECT_EQ(column(3, clickOn(3)),
            (std::vector<std::string>{"1010011010", "Anna", "Neutral", "Zed"}));
}

TEST_F(PlanetListTest, NumberColumnsSortByTheirLeadingNumber) {
  // Index 2 of fleets is column 9, clicked below. As text the padded "030" would be followed by
  // "1500" and then "999", giving C, A, B instead of C, B, A.
  known(0, 0, 1, "A", -1, 1.0, 100.0).fleets[2].fighters = 1500;
  known(0, 0, 2, "B", -1, 1.0, 20.0).fleets[2].fighters = 999;
  known(0, 0, 3, "C", -1, 1.0, 3.0).fleets[2].fighters = 30;
  EXPECT_EQ(column(5, clickOn(5)), (std::vector<std::string>{"3", "20", "100"}));
  // slot 1's ships: the column of the second player, sorted by fighters, not as text
  EXPECT_EQ(column(0, clickOn(9)), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(PlanetListTest, EverySortStartsFromTheRowsAsTheyStand) {
  known(0, 0, 1, "Delta", -1, 3.0);
  known(0, 0, 2, "Alpha", -1, 4.0);
  known(0, 0, 3, "Charlie", -1, 1.0);
  known(0, 0, 4, "Bravo", -1, 2.0);
  // The coordinate sort in between rearranges the rows, so the second sort by tech level starts
  // from a different order and must still arrive at 1.0, 2.0, 3.0, 4.0.
  auto tlThenCoordsThenTl = [](Dialog& d, ScriptedHost& h) {
    h.clickColumn(d, D::kListId, 4);
    h.clickColumn(d, D::kListId, 1);
    h.clickColumn(d, D::kListId, 4);
    h.clickColumn(d, D::kListId, 4);  // the same header again sorts the same way
  };
  EXPECT_EQ(column(0, tlThenCoordsThenTl),
            (std::vector<std::string>{"Charlie", "Bravo", "Delta", "Alpha"}));
  auto coordsAfterName = [](Dialog& d, ScriptedHost& h) {
    h.clickColumn(d, D::kListId, 0);
    h.clickColumn(d, D::kListId, 1);
  };
  EXPECT_EQ(column(0, coordsAfterName),
            (std::vector<std::string>{"Delta", "Alpha", "Charlie", "Bravo"}));
}

// Opens the list with distances from `origin`, lets `act` play the user and returns the names
// of the rows as they stand then, and the sector picked.
struct ListResult {
  std::vector<std::string> names;
  // The sector number of the double-clicked row, or -1 when the list was closed without a pick.
  int picked;
};
ListResult openList(ScriptedHost& host, int origin, const ScriptedHost::Step& act) {
  ListResult result;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    if (act) act(d, h);
    for (int r = 0; r < d.rowCount(D::kListId); ++r)
      result.names.push_back(d.cell(D::kListId, r, 0));
    // A double-click has already ended the dialog, so Close is clicked only if it is still open.
    // The rows can be read in both cases.
    if (!d.ended()) h.click(d, D::kCloseId);
  });
  result.picked = showPlanetList(currentPlayer, origin);
  return result;
}

TEST_F(PlanetListTest, DistancesFromTheOriginSortAsNumbers) {
  known(1, 0, 0, "One", -1);     // 1
  known(2, 2, 0, "Eight", -1);   // sqrt(8) = 2.83
  known(2, 1, 0, "Five", -1);    // sqrt(5) = 2.24: the same integer part as sqrt(8)
  known(9, 9, 9, "Far", -1);     // sqrt(243) = 15.59: before "2" as text
  known(0, 0, 3, "Three", -1);   // 3
  known(0, 0, 0, "Origin", -1);  // 0
  std::vector<std::string> distances;
  const ListResult r = openList(host_, sectorNumber(0, 0, 0), [&](Dialog& d, ScriptedHost& h) {
    h.clickColumn(d, D::kListId, D::kDistanceColumn);
    for (int row = 0; row < d.rowCount(D::kListId); ++row)
      distances.push_back(d.cell(D::kListId, row, D::kDistanceColumn));
  });
  // The list opens by name with "Eight" ahead of "Five". Comparing whole numbers would see 2 and 2
  // and have no reason to swap them.
  EXPECT_EQ(r.names, (std::vector<std::string>{"Origin", "One", "Five", "Eight", "Three", "Far"}));
  EXPECT_EQ(distances, (std::vector<std::string>{"0.00", "1.00", "2.24", "2.83", "3.00", "15.59"}));
  // Without an origin the column is empty.
  EXPECT_EQ(column(D::kDistanceColumn), std::vector<std::string>(6, ""));
}

TEST_F(PlanetListTest, TheFilterShowsThePlanetsOfOneKindOfOwner) {
  // Slot 1 is allied with slot 2.
  Alliance[1].partner = 2 + 1;
  // A partner is stored as slot plus one, which leaves 0 to mean no alliance. The pact is entered
  // on both sides.
  Alliance[2].partner = 1 + 1;
  known(0, 0, 1, "Mine", 1);
  known(0, 0, 2, "Allied", 2);
  known(0, 0, 3, "Hostile", 0);
  known(0, 0, 4, "Rival", 3);
  known(0, 0, 5, "Free", kOwnerNeutral);
  known(0, 0, 6, "Unseen", kOwnerNone);
  struct Case {
    D::PlanetFilter filter;
    std::vector<std::string> expected;
  };
  // An enemy is a player who is neither slot 1 nor its ally, here owners 0 and 3. Neutral and
  // unknown owners are not enemies, and each has a filter of its own. Names are listed in the
  // opening sort order.
  const Case cases[] = {
      {D::PlanetFilter::All, {"Allied", "Free", "Hostile", "Mine", "Rival", "Unseen"}},
      {D::PlanetFilter::Mine, {"Mine"}},
      {D::PlanetFilter::Allys, {"Allied"}},
      {D::PlanetFilter::Enemies, {"Hostile", "Rival"}},
      {D::PlanetFilter::Neutral, {"Free"}},
      {D::PlanetFilter::Unknown, {"Unseen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter));
    const ListResult r = openList(host_, -1, [&](Dialog& d, ScriptedHost& h) {
      // The number behind the filter value is also the position of the entry in the filter
      // control, so the two orders must stay the same.
      h.choose(d, D::kFilterId, static_cast<int>(c.filter));
    });
    EXPECT_EQ(r.names, c.expected);
  }
}

TEST_F(PlanetListTest, TheSearchFindsAPartOfTheNameInAnyCaseAndKeepsTheSort) {
  known(0, 0, 1, "Coruscant", -1, 3.0);
  known(0, 0, 2, "Orion", 1, 1.0);
  known(0, 0, 3, "Hoth", -1, 2.0);
  known(0, 0, 4, "Dagobah", -1, 4.0);
  struct Case {
    const char* typed;
    std::vector<std::string> expected;  // sorted by TL
  };
  const Case cases[] = {
      {"or", {"Orion", "Coruscant"}},
      {"OR", {"Orion", "Coruscant"}},
      {"", {"Orion", "Hoth", "Coruscant", "Dagobah"}},
      {"x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ListResult r = openList(host_, -1, [&](Dialog& d, ScriptedHost& h) {
      h.clickColumn(d, D::kListId, 4);
      // No name contains "zz", so the list is emptied first. The next search must therefore look
      // through all known planets again and not through the rows left over.
      h.type(d, D::kSearchId, "zz");
      h.type(d, D::kSearchId, c.typed);
    });
    EXPECT_EQ(r.names, c.expected);
  }
  // The search and the filter together: slot 1's own planets whose names hold "o".
  const ListResult mine = openList(host_, -1, [](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kSearchId, "o");
    // All four names hold an "o", so the search alone would leave every row; it is the filter that
    // cuts them down to Orion.
    h.choose(d, D::kFilterId, static_cast<int>(D::PlanetFilter::Mine));
  });
  EXPECT_EQ(mine.names, std::vector<std::string>{"Orion"});
}

TEST_F(PlanetListTest, ADoubleClickedRowPicksItsPlanetAndCloses) {
  known(2, 7, 4, "Vulcan", -1);
  known(0, 0, 1, "Bajor", -1);
  const ListResult picked = openList(host_, -1, [](Dialog& d, ScriptedHost& h) {
    h.clickColumn(d, D::kListId, 1);  // "0 0 1", then "2 7 4"
    // Rows count from 0, so this is the second row, Vulcan in sector 274.
    h.activateRow(d, D::kListId, 1);
    EXPECT_TRUE(d.ended());
  });
  EXPECT_EQ(picked.picked, sectorNumber(2, 7, 4));
  // A row only chosen, and the list closed: nothing picked.
  const ListResult closed =
      openList(host_, -1, [](Dialog& d, ScriptedHost& h) { h.chooseRow(d, D::kListId, 0); });
  // No pick cannot be 0, because that is the number of a real sector, (0, 0, 0).
  EXPECT_EQ(closed.picked, -1);
}

TEST(PlanetCellCompareTest, ComparesByTheColumnsKind) {
  struct Case {
    const char* a;
    const char* b;
    int column;
    int result;
  };
  // The same pair "10.00" and "9.50" gives opposite results as text and as numbers. Reading a
  // fleet cell stops after the fighters, so "020 (9)" equals "20 (1)" whatever the destroyers. An
  // empty distance would count as 0 and come first if it were converted, so it has to be treated
  // apart to sort last.
  const Case cases[] = {
      {"10.00", "9.50", 0, -1},  // text
      {"10.00", "9.50", 4, 1},   // atof
      {"9.5", "9.50", 4, 0},
      {"9.50", "9.25", 4, 1},                   // the same integer part
      {"1500 (0) / TL", "999 (2) / TL", 8, 1},  // atoi: the fighters
      {"020 (9)", "20 (1)", 13, 0},
      {"Neutral", "Neutral", 3, 0},
      {"b", "B", 1, 1},
      {"-3", "2", 6, -1},
      {"15.59", "2.24", D::kDistanceColumn, 1},  // atof
      {"", "2.24", D::kDistanceColumn, 1},       // no distance last
  };
  for (const Case& c : cases)
    EXPECT_EQ(comparePlanetCells(c.a, c.b, c.column), c.result)
        << c.a << " vs " << c.b << " in column " << c.column;
}

}  // namespace
