/*
 * Runs the dialog for sending a fleet with a scripted user and checks both what its controls show
 * and what it leaves in the global SendFleet request. The fixture fills the request with two names
 * and the available counts; run() queues one user step and then starts the game's own step, which
 * opens the dialog on that request and writes the numbers to send, pending and cancelled back into
 * it. The later tests are about the forecast lines: first the text functions alone, then a dialog
 * with an injected forecast, and last the game step working from Intel and TransitTable. Sector
 * contents have to be in place before the dialog runs.
 */
#include "dialogs/send_fleet_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

using D = SendFleetDialog;

class SendFleetDialogTest : public GameTest {
 protected:
  void SetUp() override {
    // The base fixture and the reset come first, so that nothing from an earlier test stays in the
    // global request. The counts 12 and 3 set below are the limits that most tests expect back,
    // for instance when 999 becomes 12.
    GameTest::SetUp();
    resetSendFleetRequest();
    copyText(SendFleet.fromName, "Dirt");
    copyText(SendFleet.toName, "Deep Space");
    SendFleet.fightersAvailable = 12;
    SendFleet.destroyersAvailable = 3;
  }

  // A running game in which the source of the request holds the ships it offers to `slot`.
  static void runningGameFor(int slot) {
    Session.gameRunning = 1;
    // A sector's fleets are indexed by slot + 1, so slot 1 owns fleets[2]. The sector is found
    // from the source coordinates in the request, which must therefore be set before this is
    // called.
    Fleet& own = Galaxy[sectorNumber(SendFleet.sourceX, SendFleet.sourceY, SendFleet.sourceZ)][0]
                     .fleets[slot + 1];
    // The counts are copied at this moment; a test that changes the available counts afterwards
    // has to call this again.
    own.fighters = SendFleet.fightersAvailable;
    own.destroyers = SendFleet.destroyersAvailable;
  }

  // Runs the GameMode 7 step with `step` playing the user.
  void run(ScriptedHost::Step step) {
    // The step has to be queued before the dialog starts, because the dialog is over when
    // runSendFleetDialog returns and the tests read SendFleet straight after.
    host_.onNextDialog(std::move(step));
    runSendFleetDialog();
  }

  // Kept as a member so that the messages shown during a run can still be read after it. They add
  // up over several runs in one test.
  ScriptedHost host_;
};

TEST_F(SendFleetDialogTest, ShowsTheRequestAndStartsAtZero) {
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.caption(), "Send Fleet");
    EXPECT_EQ(d.text(D::kFromId), "Dirt");
    EXPECT_EQ(d.text(D::kToId), "Deep Space");
    EXPECT_EQ(d.text(D::kFightersAvailableId), "12");
    EXPECT_EQ(d.text(D::kDestroyersAvailableId), "3");
    EXPECT_EQ(d.text(D::kFightersId), "0");
    EXPECT_EQ(d.text(D::kDestroyersId), "0");
    // What is shown cannot be typed over and has no frame; the two numbers to send can.
    for (int id : {D::kFromId, D::kToId, D::kFightersAvailableId, D::kDestroyersAvailableId}) {
      EXPECT_TRUE(d.declaration(id)->readOnly) << id;
      EXPECT_TRUE(d.declaration(id)->borderless) << id;
    }
    for (int id : {D::kFightersId, D::kDestroyersId}) {
      EXPECT_FALSE(d.declaration(id)->readOnly) << id;
      EXPECT_FALSE(d.declaration(id)->borderless) << id;
    }
    d.onCommand(kIdOk);
  });
  // Sending nothing is accepted without a message box.
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(SendFleetDialogTest, OpensTypingIntoFightersToSend) {
  // "5" typed at once replaces the selected 0; Return (OK) and Escape both send it.
  for (bool escape : {false, true}) {
    run([escape](Dialog& d, ScriptedHost& h) {
      // The key is sent to whatever has the focus, so the focus is checked before anything is
      // typed.
      EXPECT_EQ(h.focused(d), D::kFightersId);
      h.typeKeys(d, "5");
      EXPECT_EQ(d.text(D::kFightersId), "5");
      if (escape)
        h.pressEscape(d);
      else
        h.pressReturn(d);
    });
    EXPECT_EQ(SendFleet.fightersToSend, 5) << (escape ? "Escape" : "Return");
    EXPECT_EQ(SendFleet.destroyersToSend, 0);
    EXPECT_TRUE(host_.messages.empty());
  }
}

TEST_F(SendFleetDialogTest, ClosingUntouchedIsStillPendingWithNoShips) {
  SendFleet.fightersToSend = 7;  // whatever was left must not survive the run
  run([](Dialog& d, ScriptedHost& h) { h.pressEscape(d); });
  EXPECT_EQ(SendFleet.fightersToSend, 0);
  EXPECT_EQ(SendFleet.destroyersToSend, 0);
  // pending is raised even with no ships to send, and also after Cancel, so it tells that the
  // dialog has been answered and not that ships will leave.
  EXPECT_EQ(SendFleet.pending, 1);
}

TEST_F(SendFleetDialogTest, ANumberAboveTheAvailableCountIsReplacedAtOnce) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kFightersId, "999");
    EXPECT_EQ(d.text(D::kFightersId), "12");
    // One above the limit of 3 is the smallest number that has to be cut.
    h.type(d, D::kDestroyersId, "4");
    EXPECT_EQ(d.text(D::kDestroyersId), "3");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 12);
  EXPECT_EQ(SendFleet.destroyersToSend, 3);
}

TEST_F(SendFleetDialogTest, DestroyersOfASectorWithoutFightersAreKept) {
  // Each field has its own limit. If the destroyers were measured against the fighters available,
  // the 5 typed here would become 0.
  SendFleet.fightersAvailable = 0;
  SendFleet.destroyersAvailable = 5;
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kDestroyersId, "5");
    EXPECT_EQ(d.text(D::kDestroyersId), "5");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 0);
  EXPECT_EQ(SendFleet.destroyersToSend, 5);
}

TEST_F(SendFleetDialogTest, TextThatIsNotANumberIsRefusedAndTheFieldKeepsItsValue) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kFightersId, "5");
    h.type(d, D::kFightersId, "5x");
    // ASSERT because messages[0] is read next. Inside the lambda it only leaves the lambda; the
    // test itself goes on after run().
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].caption, "Send Fleet");
    EXPECT_EQ(h.messages[0].buttons, MessageButtons::Ok);
    // The refused "5x" is replaced by the last number accepted, not by 0 and not by the readable
    // part of some other text.
    EXPECT_EQ(d.text(D::kFightersId), "5");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 5);
}

TEST_F(SendFleetDialogTest, ANegativeNumberIsTakenAsZero) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kDestroyersId, "2");
    // "-2" is a number, so it is brought into the range and not refused like "5x". The 2 typed
    // first tells the two apart: a refusal would leave 2 in the field.
    h.type(d, D::kDestroyersId, "-2");
    EXPECT_EQ(d.text(D::kDestroyersId), "0");
    h.click(d, kIdOk);
  });
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(SendFleet.destroyersToSend, 0);
}

TEST_F(SendFleetDialogTest, AnEmptiedFieldCountsAsZeroWithoutAMessage) {
  run([](Dialog& d, ScriptedHost& h) {
    // Typing 4 first shows that the 0 at the end comes from emptying the field and not from its
    // starting value.
    h.type(d, D::kFightersId, "4");
    h.type(d, D::kFightersId, "");
    h.click(d, kIdOk);
  });
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(SendFleet.fightersToSend, 0);
}

// Every way out of the dialog after 5 fighters and 2 destroyers were typed: the Cancel button
// alone sends nothing; OK, Return and Escape (which the close box also is) send the numbers.
TEST_F(SendFleetDialogTest, OnlyTheCancelButtonSendsNothing) {
  enum class Way { kOkButton, kReturn, kEscape, kCancelButton };
  struct Case {
    Way way;
    const char* name;
    int fighters, destroyers;
    uint8_t cancelled;
  } cases[] = {{Way::kOkButton, "OK", 5, 2, 0},
               {Way::kReturn, "Return", 5, 2, 0},
               {Way::kEscape, "Escape", 5, 2, 0},
               {Way::kCancelButton, "Cancel", 0, 0, 1}};
  // Puts 12 fighters and 3 destroyers into the source sector, which the check that OK is enabled
  // relies on. Once is enough for all four passes.
  runningGameFor(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite of the expected flag, 1 for the three ways that send and 0 for
    // Cancel, so the check below holds only if the dialog writes the flag itself.
    SendFleet.cancelled = 1 - c.cancelled;  // what an earlier run left must not survive
    run([&c](Dialog& d, ScriptedHost& h) {
      EXPECT_EQ(d.text(D::kCancelId), "Cancel");
      h.type(d, D::kFightersId, "5");
      h.type(d, D::kDestroyersId, "2");
      ASSERT_TRUE(d.enabled(kIdOk));  // the source holds them: OK can be pressed
      switch (c.way) {
        case Way::kOkButton:
          h.click(d, kIdOk);
          break;
        case Way::kReturn:
          h.pressReturn(d);
          break;
        case Way::kEscape:
          h.pressEscape(d);
          break;
        case Way::kCancelButton:
          h.click(d, D::kCancelId);
          break;
      }
    });
    // For Cancel both numbers are 0 although 5 and 2 were typed, so the typed values must not
    // reach the request by that way.
    EXPECT_EQ(SendFleet.fightersToSend, c.fighters);
    EXPECT_EQ(SendFleet.destroyersToSend, c.destroyers);
    EXPECT_EQ(SendFleet.cancelled, c.cancelled);
    EXPECT_EQ(SendFleet.pending, 1);
  }
}

// Unlike the test above, this one does not call runningGameFor, so Escape sends the numbers
// without ships having been placed in the source.
TEST_F(SendFleetDialogTest, EscapeSendsTheNumbersTypedSoFar) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kFightersId, "5");
    h.type(d, D::kDestroyersId, "2");
    h.pressEscape(d);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 5);
  EXPECT_EQ(SendFleet.destroyersToSend, 2);
  EXPECT_EQ(SendFleet.pending, 1);
}

TEST_F(SendFleetDialogTest, EscapeKeepsTheLastValueReadNotRefusedText) {
  run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kFightersId, "6");
    // "six" is refused and the accepted 6 stays, which is what Escape then sends.
    h.type(d, D::kFightersId, "six");
    h.pressEscape(d);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 6);
}

TEST_F(SendFleetDialogTest, SpinRangesRunFromZeroToTheAvailableCounts) {
  run([](Dialog& d, ScriptedHost&) {
    const ControlSpec* f = d.declaration(D::kFightersSpinId);
    const ControlSpec* s = d.declaration(D::kDestroyersSpinId);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(s, nullptr);
    // The buddy is the number field that the spin control changes. With the two swapped, fighters
    // would be limited by the destroyers available.
    EXPECT_EQ(f->buddyId, D::kFightersId);
    EXPECT_EQ(f->minValue, 0);
    EXPECT_EQ(f->maxValue, 12);
    EXPECT_EQ(s->buddyId, D::kDestroyersId);
    EXPECT_EQ(s->minValue, 0);
    EXPECT_EQ(s->maxValue, 3);
  });
}

TEST_F(SendFleetDialogTest, SpinningStopsAtTheAvailableCount) {
  run([](Dialog& d, ScriptedHost& h) {
    h.spin(d, D::kFightersSpinId, 20);
    EXPECT_EQ(d.text(D::kFightersId), "12");
    // Counted from the 12 at which the first spin stopped: 12 - 5 = 7. Had the 20 steps been
    // remembered, 20 - 5 = 15 would show as 12 again.
    h.spin(d, D::kFightersSpinId, -5);
    EXPECT_EQ(d.text(D::kFightersId), "7");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 7);
}

TEST_F(SendFleetDialogTest, WithoutDestroyersTheSecondSpinCannotLeaveZero) {
  // Leaves a range from 0 to 0, which has to hold for spinning and for typing alike.
  SendFleet.destroyersAvailable = 0;
  run([](Dialog& d, ScriptedHost& h) {
    h.spin(d, D::kDestroyersSpinId, 1);
    EXPECT_EQ(d.text(D::kDestroyersId), "0");
    h.type(d, D::kDestroyersId, "1");
    EXPECT_EQ(d.text(D::kDestroyersId), "0");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.destroyersToSend, 0);
}

TEST_F(SendFleetDialogTest, NegativeAvailableCountsAllowNothing) {
  SendFleet.fightersAvailable = -4;
  run([](Dialog& d, ScriptedHost& h) {
    // The negative count is raised to 0, otherwise the range would run from 0 down to -4 and have
    // its ends reversed.
    EXPECT_EQ(d.declaration(D::kFightersSpinId)->maxValue, 0);
    h.type(d, D::kFightersId, "3");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(SendFleet.fightersToSend, 0);
}

TEST_F(SendFleetDialogTest, NamesWithoutTerminatorAreCutToTheirField) {
  // Fills the whole array and leaves no terminating zero, so reading the name up to a terminator
  // would run past the field.
  std::memset(SendFleet.fromName, 'A', sizeof SendFleet.fromName);
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.text(D::kFromId), std::string(sizeof SendFleet.fromName, 'A'));
  });
}

// --- the arrival round and the chance to take the target ------------------------------------

TEST(SendFleetForecastText, ReadsAsTheLinesOfTheDialog) {
  FleetForecast f;
  f.arrivalRound = 12;
  EXPECT_EQ(arrivalText(f), "Arrives in round 12");
  // A fresh forecast has hasChance false, and that alone keeps the line empty.
  EXPECT_EQ(chanceText(f), "");  // nothing to take
  f.hasChance = true;
  f.chancePercent = 7;
  EXPECT_EQ(chanceText(f), "Chance to take it: 7 %");
  f.chancePercent = 100;
  EXPECT_EQ(chanceText(f), "Chance to take it: 100 %");
}

TEST(SendFleetForecastText, TheJointLineNamesTheFleetsAndTheirRound) {
  FleetForecast f;
  f.arrivalRound = 9;
  f.hasChance = true;
  // The fleet's own chance is 0 here, yet the joint line appears below: it depends on jointFleets
  // and hasChance, not on chancePercent.
  f.chancePercent = 0;
  EXPECT_EQ(jointText(f), "");  // nothing else in flight that round
  f.jointFleets = 1;
  f.jointChancePercent = 64;
  EXPECT_EQ(jointText(f), "Together with the fleet arriving in round 9: 64 %");
  // From two fleets on the line gives their number; a single fleet is named without one.
  f.jointFleets = 3;
  f.jointChancePercent = 100;
  EXPECT_EQ(jointText(f), "Together with the 3 fleets arriving in round 9: 100 %");
  f.hasChance = false;  // the sender's own planet: nothing to take together either
  EXPECT_EQ(jointText(f), "");
}

TEST_F(SendFleetDialogTest, TheForecastFollowsTheNumbersToSend) {
  // A stand-in forecast that shows which numbers it was asked about.
  std::vector<std::pair<int, int>> asked;
  // Each result carries its input: the round is 30 plus the destroyers and the percentage is the
  // fighters. A line that was not refreshed, or got the two numbers swapped, shows at once.
  auto forecast = [&asked](int fighters, int destroyers) {
    asked.emplace_back(fighters, destroyers);
    FleetForecast f;
    f.arrivalRound = 30 + destroyers;
    f.hasChance = true;
    f.chancePercent = fighters;
    return f;
  };
  // Built directly with its names and limits, so the global request plays no part in this test.
  SendFleetDialog dialog("Dirt", "Vulcan", 12, 3);
  dialog.setForecast(forecast);
  host_.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    for (int id : {D::kArrivalId, D::kChanceId})
      EXPECT_EQ(d.declaration(id)->kind, ControlKind::Label) << id;  // read-only lines
    EXPECT_EQ(d.text(D::kArrivalId), "Arrives in round 30");
    EXPECT_EQ(d.text(D::kChanceId), "Chance to take it: 0 %");
    h.type(d, D::kFightersId, "7");
    EXPECT_EQ(d.text(D::kChanceId), "Chance to take it: 7 %");
    // Spinning has to refresh the lines just as typing does: 2 destroyers give round 30 + 2 = 32.
    h.spin(d, D::kDestroyersSpinId, 2);
    EXPECT_EQ(d.text(D::kArrivalId), "Arrives in round 32");
    h.type(d, D::kFightersId, "999");  // clamped to the 12 available before the forecast
    EXPECT_EQ(d.text(D::kChanceId), "Chance to take it: 12 %");
    d.onCommand(kIdOk);
  });
  dialog.run();
  // front() and back() are undefined on an empty vector, hence ASSERT.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), std::make_pair(0, 0));
  // The last question is about the clamped 12 and not the typed 999. How often the forecast is
  // asked in between is left open.
  EXPECT_EQ(asked.back(), std::make_pair(12, 2));
}

TEST_F(SendFleetDialogTest, WithoutAForecastTheLinesStayEmpty) {
  SendFleetDialog dialog("Dirt", "Vulcan", 12, 3);
  host_.onNextDialog([](Dialog& d, ScriptedHost& h) {
    // Changing a number must also work when there is no forecast to call.
    h.type(d, D::kFightersId, "5");
    EXPECT_EQ(d.text(D::kArrivalId), "");
    EXPECT_EQ(d.text(D::kChanceId), "");
    d.onCommand(kIdOk);
  });
  dialog.run();
  EXPECT_EQ(dialog.fightersToSend(), 5);
}

TEST_F(SendFleetDialogTest, TheGameStepForecastsTheSelectedFleetOfTheCurrentPlayer) {
  currentPlayer = 1;
  roundNumber = 4;
  // The source has to be set before runningGameFor, which looks up the sector by it. The
  // coordinates 1, 2, 3 and 1, 2, 5 are sectors 123 and 125 below.
  SendFleet.sourceX = 1, SendFleet.sourceY = 2, SendFleet.sourceZ = 3;
  runningGameFor(1);
  SendFleet.targetX = 1, SendFleet.targetY = 2, SendFleet.targetZ = 5;  // distance 2
  // The forecast reads the current player's own knowledge, so the tech level goes into that
  // player's Intel entry, at fleets[2] for slot 1.
  Intel[123][1].fleets[2].techLevel = 1.0;
  SectorView& known = Intel[125][1];
  known.hasPlanet = 1;
  known.owner = kOwnerNeutral;  // no ships there: any fleet takes it
  run([](Dialog& d, ScriptedHost& h) {
    // Round 4 plus a distance of 2 at tech level 1.0 gives round 6.
    EXPECT_EQ(d.text(D::kArrivalId), "Arrives in round 6");
    EXPECT_EQ(d.text(D::kChanceId), "Chance to take it: 0 %");
    EXPECT_EQ(d.text(D::kJointId), "");
    // No ships cannot take even an undefended planet; a single fighter is enough.
    h.type(d, D::kFightersId, "1");
    EXPECT_EQ(d.text(D::kChanceId), "Chance to take it: 100 %");
    d.onCommand(kIdOk);
  });
}

TEST_F(SendFleetDialogTest, TheGameStepAddsTheFleetsOfTheSameRoundInFlight) {
  currentPlayer = 1;
  roundNumber = 4;
  SendFleet.sourceX = 1, SendFleet.sourceY = 2, SendFleet.sourceZ = 3;
  runningGameFor(1);
  SendFleet.targetX = 1, SendFleet.targetY = 2, SendFleet.targetZ = 5;  // distance 2: round 6
  Intel[123][1].fleets[2].techLevel = 1.0;
  SectorView& known = Intel[125][1];
  known.hasPlanet = 1;
  known.owner = kOwnerNeutral;
  // Two fleets of the player arrive in round 6, one in round 7, one of slot 0 in round 6.
  const int turns[] = {2, 2, 3, 2};
  const int owners[] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    FleetSlot& slot = TransitTable[125][i];
    slot.fighters = 10;
    slot.techLevel = 1.0;
    slot.turnsLeft = static_cast<uint8_t>(turns[i]);
    slot.owner = static_cast<int8_t>(owners[i]);
  }
  run([](Dialog& d, ScriptedHost&) {
    // Nobody defends the neutral planet: the fleets in flight take it whatever is added.
    EXPECT_EQ(d.text(D::kJointId), "Together with the 2 fleets arriving in round 6: 100 %");
    d.onCommand(kIdOk);
  });
}

TEST_F(SendFleetDialogTest, WithoutASelectedSourceThereIsNoForecast) {
  currentPlayer = 0;
  // An x of -1 means that no source is selected, so the arrival line must stay empty instead of
  // being worked out from that coordinate.
  SendFleet.sourceX = -1;
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.text(D::kArrivalId), "");
    d.onCommand(kIdOk);
  });
}

}  // namespace
