/*
 * Drives the production dialog with a scripted user and checks which plan receives the values on
 * screen. A plan holds four shares, five category codes and a flag for totals instead of
 * percentages; it belongs either to a player, in defaultPlans, or to a planet, in Galaxy. The
 * dialog edits one target at a time: the default plan, the selected planet or all of the player's
 * planets. Switching the target or pressing OK stores the fields to the target active until then,
 * and Cancel does not take back an earlier store. Tests set up the state, queue a step through
 * run() and compare the plans afterwards.
 */
#include "dialogs/production_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "state/view_changes.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

using D = ProductionDialog;

// Must stay the sector number of the coordinates in SetUp, 1 * 100 + 2 * 10 + 3, because the tests
// index Galaxy with it directly.
constexpr int kOwn = 123;  // sector 1, 2, 3

// Values must lie within 0 to 255: the cast to a byte would turn 256 into 0 without a word.
ProductionPlan makePlan(std::array<int, 4> shares, std::array<int, 5> order, int absolute) {
  ProductionPlan p{};
  for (int i = 0; i < 4; ++i) p.shares[i] = static_cast<uint8_t>(shares[i]);
  for (int i = 0; i < 5; ++i) p.order[i] = static_cast<uint8_t>(order[i]);
  p.absolute = static_cast<uint8_t>(absolute);
  return p;
}

void expectPlan(const ProductionPlan& p, std::array<int, 4> shares, std::array<int, 5> order,
                int absolute) {
  // EXPECT lets the loop go on after a mismatch, so one run reports every share and code that
  // differs.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.shares[i], shares[i]) << "share " << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.order[i], order[i]) << "order " << i;
  EXPECT_EQ(p.absolute, absolute);
}

void typeShares(Dialog& d, ScriptedHost& h, std::array<int, 4> shares) {
  // The four share fields have consecutive ids, so row i is the first id plus i. Nothing is
  // limited while typing; that happens when the plan is stored.
  for (int i = 0; i < 4; ++i) h.type(d, D::kFirstShareId + i, std::to_string(shares[i]));
}

class ProductionDialogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Session.gameRunning = 1;  // the command runs the dialog during a game
    currentPlayer = 0;
    ownPlanet(1, 2, 3, 0);
    // The planet's plan and the default plan differ in every share, so a look at one field tells
    // which of them is shown.
    Galaxy[kOwn][0].plan = makePlan({10, 20, 30, 40}, {4, 3, 2, 1, 0}, 0);
    defaultPlans[0] = makePlan({50, 25, 10, 5}, {0, 1, 2, 3, 4}, 0);
    source_ = {1, 2, 3};
  }

  static void ownPlanet(int x, int y, int z, int owner) {
    // Only the true state is written. What a player believes about the sector is in Intel and must
    // be set separately.
    SectorView& v = Galaxy[sectorNumber(x, y, z)][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
  }

  bool run(ScriptedHost::Step step) {
    host_.onNextDialog(std::move(step));
    // True after OK and false after Cancel. The player and source_ are read here, so a test that
    // changes them must do so before calling run().
    return runProductionDialog(currentPlayer, source_.x, source_.y, source_.z);
  }
  struct {
    int x, y, z;
  } source_;  // the map screen's selected source

  ScriptedHost host_;
};

TEST(ClampPlanShares, KeepsSharesWithinTheirLimits) {
  struct Case {
    std::array<int, 4> in;
    bool absolute;
    std::array<int, 4> out;
  };
  // Percentages share 100 from the top down: 80 leaves 20, so 50 is cut to 20 and the rows below
  // get 0. With totals the rows do not affect each other, and each is held within 0 to 128.
  // Negative values become 0 in both modes.
  const Case cases[] = {
      {{80, 50, 30, 10}, false, {80, 20, 0, 0}},   {{200, 0, 0, 0}, false, {100, 0, 0, 0}},
      {{30, 30, 30, 30}, false, {30, 30, 30, 10}}, {{-5, 120, 1, 0}, false, {0, 100, 0, 0}},
      {{200, 128, 0, 5}, true, {128, 128, 0, 5}},  {{-1, 129, 90, 90}, true, {0, 128, 90, 90}},
  };
  for (const Case& c : cases) {
    // The shares are limited in place, so a copy is passed and c.in stays intact for the failure
    // message.
    int s[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    clampPlanShares(s, c.absolute);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(s[i], c.out[i]) << "case " << c.in[0] << "," << c.in[1] << "," << c.in[2] << ","
                                << c.in[3] << " absolute " << c.absolute << " row " << i;
  }
}

TEST_F(ProductionDialogTest, OpensOnTheDefaultPlan) {
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.caption(), "Production");
    EXPECT_TRUE(d.checked(D::kDefaultId));
    EXPECT_FALSE(d.checked(D::kPlanetId));
    EXPECT_FALSE(d.checked(D::kGlobalId));
    EXPECT_EQ(d.text(D::kFirstShareId), "50");
    EXPECT_EQ(d.text(D::kFirstShareId + 3), "5");
    EXPECT_EQ(d.selection(D::kFirstCategoryId + 4), 4);
    EXPECT_FALSE(d.checked(D::kTotalsId));
    // SetUp made the source a planet of player 0, so the choice is offered although the dialog
    // opens on the default plan.
    EXPECT_TRUE(d.enabled(D::kPlanetId));
  });
}

TEST_F(ProductionDialogTest, PercentSharesAreCutToWhatTheRowsAboveLeave) {
  EXPECT_TRUE(run([](Dialog& d, ScriptedHost& h) {
    typeShares(d, h, {80, 50, 30, 10});
    h.click(d, kIdOk);
  }));
  expectPlan(defaultPlans[0], {80, 20, 0, 0}, {0, 1, 2, 3, 4}, 0);
}

TEST_F(ProductionDialogTest, TheDefaultPlanStoredIsThePlayersOwn) {
  currentPlayer = 2;
  // The neighbouring slots get plans of their own, so a store that lands one slot off would be
  // noticed.
  defaultPlans[1] = makePlan({40, 30, 20, 10}, {1, 2, 3, 4, 0}, 1);
  defaultPlans[2] = makePlan({5, 5, 5, 5}, {4, 4, 4, 4, 4}, 0);
  defaultPlans[3] = makePlan({1, 2, 3, 4}, {3, 3, 3, 3, 3}, 1);
  EXPECT_TRUE(run([](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.text(D::kFirstShareId), "5");  // player 2's plan is shown
    typeShares(d, h, {60, 20, 10, 10});
    h.click(d, kIdOk);
  }));
  expectPlan(defaultPlans[2], {60, 20, 10, 10}, {4, 4, 4, 4, 4}, 0);
  expectPlan(defaultPlans[1], {40, 30, 20, 10}, {1, 2, 3, 4, 0}, 1);
  expectPlan(defaultPlans[3], {1, 2, 3, 4}, {3, 3, 3, 3, 3}, 1);
  expectPlan(defaultPlans[0], {50, 25, 10, 5}, {0, 1, 2, 3, 4}, 0);
}

TEST_F(ProductionDialogTest, AfterStoringTheFieldsShowWhatWasStored) {
  // "Global" keeps the values shown, so they are what the default plan got.
  struct Case {
    bool totals;
    std::array<int, 4> typed, stored;
  };
  // The cases share defaultPlans[0], so the one with totals comes last: it leaves the flag at 1,
  // while the others expect 0 without touching the box.
  const Case cases[] = {{false, {80, 50, 30, 10}, {80, 20, 0, 0}},
                        {false, {20, 30, 40, 10}, {20, 30, 40, 10}},
                        {true, {129, 128, 0, 500}, {128, 128, 0, 128}}};
  for (const Case& c : cases) {
    run([&](Dialog& d, ScriptedHost& h) {
      if (c.totals) h.click(d, D::kTotalsId);
      typeShares(d, h, c.typed);
      // Leaving the default plan stores it, with the shares limited, and the fields must then show
      // the limited numbers instead of the typed ones.
      h.click(d, D::kGlobalId);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.text(D::kFirstShareId + i), std::to_string(c.stored[i]))
            << "typed " << c.typed[i] << " in row " << i;
      // Cancel drops the pending write to the planets, but the default plan stored by the switch
      // remains.
      h.click(d, kIdCancel);
    });
    expectPlan(defaultPlans[0], c.stored, {0, 1, 2, 3, 4}, c.totals ? 1 : 0);
  }
}

TEST_F(ProductionDialogTest, AnEmptyShareIsStoredAndShownAsZero) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kFirstShareId + 1, "");
    h.click(d, D::kGlobalId);
    EXPECT_EQ(d.text(D::kFirstShareId + 1), "0");
    h.click(d, kIdCancel);
  });
  expectPlan(defaultPlans[0], {50, 0, 10, 5}, {0, 1, 2, 3, 4}, 0);
}

TEST_F(ProductionDialogTest, TotalsAllowEachShareUpTo128) {
  run([](Dialog& d, ScriptedHost& h) {
    h.click(d, D::kTotalsId);
    typeShares(d, h, {300, 128, 100, 7});
    h.choose(d, D::kFirstCategoryId, 4);
    h.choose(d, D::kFirstCategoryId + 1, 4);  // a category may repeat
    h.click(d, kIdOk);
  });
  // Only 300 is cut. The sum of 363 is no concern with totals, and category 4 stays in both rows.
  expectPlan(defaultPlans[0], {128, 128, 100, 7}, {4, 4, 2, 3, 4}, 1);
}

TEST_F(ProductionDialogTest, PlanetIsDisabledWithoutASource) {
  // A negative x is enough to mean that no source is selected, even though y and z still hold
  // valid values.
  source_.x = -1;
  run([](Dialog& d, ScriptedHost&) { EXPECT_FALSE(d.enabled(D::kPlanetId)); });
}

TEST_F(ProductionDialogTest, ARefusedPlanetClickStoresNothing) {
  Galaxy[kOwn][0].owner = 2;  // the source belongs to another player
  const ProductionPlan before = Galaxy[kOwn][0].plan;
  run([](Dialog& d, ScriptedHost& h) {
    EXPECT_FALSE(d.enabled(D::kPlanetId));
    typeShares(d, h, {1, 2, 3, 4});
    d.onCommand(D::kPlanetId);  // even if the click reached the handler
    EXPECT_TRUE(d.checked(D::kDefaultId));
    EXPECT_FALSE(d.checked(D::kPlanetId));
    // A refused switch neither stores the fields nor loads the planet's plan over them.
    EXPECT_EQ(d.text(D::kFirstShareId), "1");
    h.click(d, kIdCancel);
  });
  expectPlan(defaultPlans[0], {50, 25, 10, 5}, {0, 1, 2, 3, 4}, 0);
  EXPECT_EQ(std::memcmp(&Galaxy[kOwn][0].plan, &before, sizeof before), 0);
}

TEST_F(ProductionDialogTest, SwitchingStoresToTheTargetThatWasActive) {
  run([](Dialog& d, ScriptedHost& h) {
    typeShares(d, h, {40, 30, 20, 10});
    h.click(d, D::kPlanetId);
    EXPECT_TRUE(d.checked(D::kPlanetId));
    EXPECT_FALSE(d.checked(D::kDefaultId));
    EXPECT_EQ(d.text(D::kFirstShareId), "10");  // the planet's plan is shown
    EXPECT_EQ(d.selection(D::kFirstCategoryId), 4);
    h.type(d, D::kFirstShareId, "60");
    h.click(d, kIdOk);
  });
  expectPlan(defaultPlans[0], {40, 30, 20, 10}, {0, 1, 2, 3, 4}, 0);
  // The new 60 leaves 40 for the rows below: 20 fits, 30 is cut to the remaining 20, and 40
  // becomes 0.
  expectPlan(Galaxy[kOwn][0].plan, {60, 20, 20, 0}, {4, 3, 2, 1, 0}, 0);
}

TEST_F(ProductionDialogTest, CancelKeepsWhatAnEarlierSwitchStored) {
  EXPECT_FALSE(run([](Dialog& d, ScriptedHost& h) {
    typeShares(d, h, {70, 10, 10, 10});
    h.click(d, D::kPlanetId);
    // Typed while the planet is the target, so Cancel must discard it; the shares typed before the
    // switch have already gone to the default plan.
    h.type(d, D::kFirstShareId, "99");
    h.click(d, kIdCancel);
  }));
  expectPlan(defaultPlans[0], {70, 10, 10, 10}, {0, 1, 2, 3, 4}, 0);
  expectPlan(Galaxy[kOwn][0].plan, {10, 20, 30, 40}, {4, 3, 2, 1, 0}, 0);
}

TEST_F(ProductionDialogTest, GlobalWritesThePlayersTruePlanetsWithinTheExtentsAtTheNextStore) {
  maxZ = 0;
  ownPlanet(0, 0, 0, 0);
  ownPlanet(9, 9, 0, 0);
  ownPlanet(5, 5, 0, 1);  // another player's
  ownPlanet(5, 6, 0, 1);  // the player believes it is his
  // Belief and truth disagree on purpose: the plan must follow the owner in Galaxy, so sector 560
  // is left alone.
  Intel[sectorNumber(5, 6, 0)][0].owner = 0;
  ownPlanet(4, 4, 4, 0);  // outside the flat map
  // One copy serves for all three sectors checked below, which works because none of them has been
  // given a plan.
  const ProductionPlan untouched = Galaxy[sectorNumber(5, 5, 0)][0].plan;
  run([](Dialog& d, ScriptedHost& h) {
    h.click(d, D::kGlobalId);
    EXPECT_TRUE(d.checked(D::kGlobalId));
    EXPECT_EQ(d.text(D::kFirstShareId), "50");  // the values shown stay
    // Nothing is written until the next store.
    EXPECT_EQ(Galaxy[0][0].plan.shares[0], 0);
    typeShares(d, h, {25, 25, 25, 25});
    h.click(d, kIdOk);
  });
  // Sector 0 is (0, 0, 0) and 990 is (9, 9, 0), the player's two planets in the layer that maxZ
  // leaves.
  for (int s : {0, 990}) expectPlan(Galaxy[s][0].plan, {25, 25, 25, 25}, {0, 1, 2, 3, 4}, 0);
  for (int s : {550, 560, 444})
    EXPECT_EQ(std::memcmp(&Galaxy[s][0].plan, &untouched, sizeof untouched), 0) << s;
  // Leaving Default for Global stored the unchanged default plan again.
  expectPlan(defaultPlans[0], {50, 25, 10, 5}, {0, 1, 2, 3, 4}, 0);
}

// A planet bombarded away keeps its owner byte, and its owner may still store a plan there:
// the round step must look at the sector again, which it passes over while it holds nothing.
TEST_F(ProductionDialogTest, APlanStoredInAnEmptySectorIsNoticed) {
  struct Case {
    int target;
    std::array<int, 5> order;  // the planet's own order, or the default plan's shown by Global
  };
  for (const Case& c : {Case{D::kPlanetId, {4, 3, 2, 1, 0}}, Case{D::kGlobalId, {0, 1, 2, 3, 4}}}) {
    // Run again for each target, so the second one does not start with the sector already marked
    // by the first.
    SetUp();
    SectorView& v = Galaxy[kOwn][0];
    v.hasPlanet = 0;        // destroyed; the owner stays
    noteSectorQuiet(kOwn);  // as the round step leaves a sector that holds nothing
    // Makes sure that the mark found after the dialog comes from the store and was not there
    // before.
    ASSERT_FALSE(sectorIsLively(kOwn));
    run([&c](Dialog& d, ScriptedHost& h) {
      h.click(d, c.target);
      typeShares(d, h, {5, 5, 5, 5});
      h.click(d, kIdOk);
    });
    // Choosing the planet loads its own category order, while Global keeps the order on screen, so
    // the two targets end with different orders.
    expectPlan(v.plan, {5, 5, 5, 5}, c.order, 0);
    EXPECT_TRUE(sectorIsLively(kOwn)) << c.target;
  }
}

TEST_F(ProductionDialogTest, ACategoryCodeTheListLacksIsKept) {
  defaultPlans[0].order[2] = 9;
  run([](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.selection(D::kFirstCategoryId + 2), -1);
    h.click(d, kIdOk);
  });
  // The row has no selection to store, so the code must be left as it was and not replaced by the
  // -1.
  EXPECT_EQ(defaultPlans[0].order[2], 9);
}

TEST_F(ProductionDialogTest, NoDialogForASlotOutsideTheTables) {
  currentPlayer = -1;
  // Called directly and not through run(), because no step may be left waiting for a dialog that
  // never opens.
  EXPECT_FALSE(runProductionDialog(currentPlayer, source_.x, source_.y, source_.z));
  EXPECT_TRUE(host_.dialogsRun.empty());
}

}  // namespace
