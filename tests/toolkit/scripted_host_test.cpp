// The scripted host plays a user on a sample dialog with every kind of control.
#include "support/scripted_host.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/sample_dialog.h"

namespace {

using Action = std::function<void(SampleDialog&, ScriptedHost&)>;

// Runs a fresh sample dialog with `action` as the user's step; returns its result.
int runSample(ScriptedHost& host, SampleDialog& d, Action action) {
  // The cast holds only if `d` is the dialog that takes this step. A step still queued from before
  // would go to `d` instead, and this one to a later dialog, so call it with an empty queue.
  host.onNextDialog(
      [action](Dialog& dialog, ScriptedHost& h) { action(static_cast<SampleDialog&>(dialog), h); });
  return d.run();
}

TEST(ScriptedHost, InstallsItselfAndRestoresTheQuietHost) {
  {
    ScriptedHost h;
    EXPECT_EQ(&host(), &h);
  }
  // The default here is Yes, so the No can only come from the quiet host, not from a scripted host
  // that is still installed.
  EXPECT_EQ(messageBox("q", "c", MessageButtons::YesNo, true), kIdNo);
  EXPECT_EQ(chooseFile({}), std::nullopt);
}

// `changes` is how often the edit's change handler must have run.
struct TypeCase {
  int id;
  std::string typed;
  std::string expected;
  int changes;
};

TEST(ScriptedHost, TypingKeepsLimitsDigitsAndReadOnly) {
  const TypeCase cases[] = {
      {kSampleName, "123", "123", 1},
      {kSampleName, "1234567", "12345", 1},  // five characters at most
      {kSampleName, "1a2-b3", "123", 1},     // digits only
      {kSampleName, "", "", 1},
      {kSampleCount, "-4x", "-4x", 1},       // a free edit takes anything
      {kSampleNote, "changed", "fixed", 0},  // read-only ignores the user
  };
  // A fresh host and dialog for each row, so the change counts start from nothing. Typing a whole
  // text counts as one change, however many characters are kept: "1a2-b3" loses its letters and
  // the dash and is still reported once.
  for (const TypeCase& c : cases) {
    ScriptedHost host;
    SampleDialog d;
    runSample(host, d, [&](SampleDialog& s, ScriptedHost& h) {
      h.type(s, c.id, c.typed);
      EXPECT_EQ(s.text(c.id), c.expected) << c.typed;
      EXPECT_EQ(s.editChanges[c.id], c.changes) << c.typed;
    });
  }
}

// Follows the focus from its place on opening through typing and a click, checking after each move
// that keys reach the focused control and no other.
TEST(ScriptedHost, KeysGoWhereTheFocusIs) {
  ScriptedHost host;
  SampleDialog d;
  const int result = runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // Nothing named: the top row's leftmost edit, its (empty) text selected.
    EXPECT_EQ(h.focused(s), kSampleName);
    // The letter is dropped, leaving "12", and the selection is gone after this, so the next key
    // makes "123" instead of replacing the text.
    h.typeKeys(s, "1a2");
    h.typeKeys(s, "3");  // no longer selected: appended
    EXPECT_EQ(s.text(kSampleName), "123");
    // type() replaces the declared "3" and leaves the text unselected, so the following key is
    // appended and gives "45".
    h.type(s, kSampleCount, "4");
    EXPECT_EQ(h.focused(s), kSampleCount);
    h.typeKeys(s, "5");
    EXPECT_EQ(s.text(kSampleCount), "45");
    h.click(s, kSampleCheck);
    EXPECT_EQ(h.focused(s), kSampleCheck);
    h.typeKeys(s, "6");  // a check box takes no text
    EXPECT_EQ(s.text(kSampleName), "123");
    EXPECT_EQ(s.text(kSampleCount), "45");
    h.pressReturn(s);  // the default button: OK, which accepts the number
  });
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(d.commands[kIdOk], 1);
}

// The two answers differ on purpose: the queued No serves the click, and the empty queue then
// gives Yes. A last answer of Yes therefore proves that Return asked a second time, and the count
// for OK proves that the default button was not pressed instead.
TEST(ScriptedHost, ReturnOnAFocusedButtonPressesIt) {
  ScriptedHost host;
  host.answerMessage(kIdNo);
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    h.click(s, kSampleAsk);  // the click moves the focus; the question is answered
    h.pressReturn(s);        // asks again, answered by default (Yes)
    EXPECT_EQ(s.commands[kSampleAsk], 2);
    EXPECT_EQ(s.lastAnswer, kIdYes);
    EXPECT_EQ(s.commands[kIdOk], 0);
  });
}

// shown() reads the host's own record, not the dialog, so a value that the dialog changes without
// reporting it would still look old here.
TEST(ScriptedHost, ShowsWhatTheDialogReported) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // A failed ASSERT leaves only this lambda. It stands first because the lines below use the
    // pointer without a check.
    ASSERT_NE(h.shown(s, kSampleCount), nullptr);
    EXPECT_EQ(h.shown(s, kSampleCount)->text, "3");   // the declared text
    EXPECT_TRUE(h.shown(s, kSampleRadioA)->checked);  // written in onInit
    s.setLeftMargin(kSampleNote, 12);
    EXPECT_EQ(h.shown(s, kSampleNote)->leftMargin, 12);
    EXPECT_EQ(h.shown(s, 4242), nullptr);
  });
  // The record goes with the run, so pointers from shown() are of use only inside a step.
  EXPECT_EQ(host.shown(d, kSampleCount), nullptr);  // closed
}

// Each kind of action is tried on a disabled control. The actions themselves must not fail the
// test, as a user may click a grey control; they must simply have no effect and call no handler.
TEST(ScriptedHost, DisabledControlsIgnoreTheUser) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // The braces turn the sample ids into plain int, so that the list has a single element type
    // together with kIdOk.
    for (int id : {int{kSampleName}, int{kSampleCheck}, int{kSampleRadioB}, int{kSampleKind},
                   int{kSampleSpin}, kIdOk})
      s.enable(id, false);
    h.type(s, kSampleName, "12");
    h.click(s, kSampleCheck);
    h.click(s, kSampleRadioB);
    h.choose(s, kSampleKind, 2);
    h.spin(s, kSampleSpin, 1);
    h.click(s, kIdOk);
    EXPECT_EQ(s.text(kSampleName), "");
    EXPECT_FALSE(s.checked(kSampleCheck));
    EXPECT_TRUE(s.checked(kSampleRadioA));
    EXPECT_EQ(s.selection(kSampleKind), 0);
    EXPECT_EQ(s.text(kSampleCount), "3");
    EXPECT_TRUE(s.commands.empty());
    EXPECT_FALSE(s.ended());
  });
  // The click on the disabled OK did not end the dialog, so the host ended it with Escape after
  // the step.
  EXPECT_EQ(d.result(), kIdCancel);
}

// Both clicks reach the command handler, the one that clears the box as well as the one that
// checks it.
TEST(ScriptedHost, CheckBoxTogglesAndReportsTheClick) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    h.click(s, kSampleCheck);
    EXPECT_TRUE(s.checked(kSampleCheck));
    h.click(s, kSampleCheck);
    EXPECT_FALSE(s.checked(kSampleCheck));
    EXPECT_EQ(s.commands[kSampleCheck], 2);
  });
}

// Starts with A and X checked, each in its own group. Clicking C must clear A but leave X alone.
TEST(ScriptedHost, RadioClickSelectsWithinItsGroupOnly) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    h.click(s, kSampleRadioC);
    EXPECT_FALSE(s.checked(kSampleRadioA));
    EXPECT_FALSE(s.checked(kSampleRadioB));
    EXPECT_TRUE(s.checked(kSampleRadioC));
    EXPECT_TRUE(s.checked(kSampleRadioX));  // the other group keeps its choice
    h.click(s, kSampleRadioC);              // clicking the checked radio reports again
    EXPECT_TRUE(s.checked(kSampleRadioC));
    EXPECT_EQ(s.commands[kSampleRadioC], 2);
  });
}

TEST(ScriptedHost, RadioGroupsFollowTheDeclaration) {
  // The dialog is never run: the groups come from the declared controls alone. Asking for B, in
  // the middle, must give the whole group in declared order. An id that is no radio, or no control
  // at all, gives an empty list and not a failure.
  SampleDialog d;
  const std::vector<int> letters = {kSampleRadioA, kSampleRadioB, kSampleRadioC};
  const std::vector<int> xy = {kSampleRadioX, kSampleRadioY};
  EXPECT_EQ(d.radioGroup(kSampleRadioB), letters);
  EXPECT_EQ(d.radioGroup(kSampleRadioX), xy);
  EXPECT_TRUE(d.radioGroup(kSampleCheck).empty());
  EXPECT_TRUE(d.radioGroup(4242).empty());
}

// Item data and index are different numbers here: index 0 carries 10 and index 2 carries 30, so
// mixing them up would show.
TEST(ScriptedHost, DropDownChoiceGivesItsItemData) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    EXPECT_EQ(s.selectedData(kSampleKind), 10);
    h.choose(s, kSampleKind, 2);
    EXPECT_EQ(s.selection(kSampleKind), 2);
    EXPECT_EQ(s.selectedData(kSampleKind), 30);
    EXPECT_EQ(s.selectionChanges[kSampleKind], 1);
    // The last item has index 2. Choosing past it fails the test and leaves the selection where it
    // was.
    EXPECT_NONFATAL_FAILURE(h.choose(s, kSampleKind, 3), "no item 3");
    EXPECT_EQ(s.selection(kSampleKind), 2);
  });
}

struct SpinCase {
  std::string start;
  int steps;
  std::string expected;
  bool handled;            // the buddy's change handler ran
  int low = 0, high = 10;  // the spin's range
};

// The steps are added first and the sum is then cut to the range: "25" down one is 24, cut to 10,
// not 9. Text that is no number counts as the minimum, so "abc" up one in 3 to 9 gives 4. The
// change handler runs only if the text ends up different: "10" up one stays "10" and is silent,
// while "abc" down one becomes "0" and is reported.
TEST(ScriptedHost, SpinMovesItsBuddyWithinTheRange) {
  const SpinCase cases[] = {
      {"3", 1, "4", true},
      {"3", -2, "1", true},
      {"3", 20, "10", true},
      {"10", 1, "10", false},
      {"0", -1, "0", false},
      {"abc", 1, "1", true},
      {"abc", -1, "0", true},
      {"25", -1, "10", true},
      {"-5", 1, "0", true},
      // Text that is no number steps from the minimum, not from 0 or the maximum.
      {"abc", 1, "4", true, 3, 9},
      {"", 2, "5", true, 3, 9},
      {"x7", -1, "3", true, 3, 9},
  };
  for (const SpinCase& c : cases) {
    ScriptedHost host;
    SampleDialog d;
    runSample(host, d, [&](SampleDialog& s, ScriptedHost& h) {
      s.setRange(kSampleSpin, c.low, c.high);
      // Text written by code must not call the change handler, or the rows that expect no call
      // would count one. The range is set beforehand and does not cut this text, so "25" is still
      // there when the spin starts.
      s.setText(kSampleCount, c.start);
      h.spin(s, kSampleSpin, c.steps);
      EXPECT_EQ(s.text(kSampleCount), c.expected) << c.start << " " << c.steps;
      EXPECT_EQ(s.editChanges[kSampleCount], c.handled ? 1 : 0) << c.start << " " << c.steps;
    });
  }
}

// Values written by the dialog's code, not by a user. Text that is too long is cut to the limit,
// but an index without an item clears the selection instead of moving to the nearest item.
TEST(ScriptedHost, CodeWritesKeepTheLimitAndRefuseAMissingItem) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost&) {
    // The name field holds five characters.
    const std::pair<std::string, std::string> texts[] = {
        {"1234", "1234"}, {"12345", "12345"}, {"123456", "12345"}, {"", ""}};
    for (const auto& [written, kept] : texts) {
      s.setText(kSampleName, written);
      EXPECT_EQ(s.text(kSampleName), kept) << written;
    }
    // The drop-down has three items: index 2 is the last one, 3 and -1 are none.
    const std::pair<int, int> selections[] = {{2, 2}, {0, 0}, {3, -1}, {1, 1}, {-1, -1}};
    // The rows run on one dialog, so each starts from the selection before it. Index 3 follows a
    // valid 0 and must end at -1, which shows that the old choice is not kept; 1 is then chosen so
    // that the final -1 has something to clear.
    for (auto [index, kept] : selections) {
      s.setSelection(kSampleKind, index);
      EXPECT_EQ(s.selection(kSampleKind), kept) << index;
    }
  });
}

TEST(ScriptedHost, SpinRangeSetAtRunTime) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    s.setRange(kSampleSpin, 0, 4);
    // The declared 3 plus five steps is 8, cut to the new maximum of 4.
    h.spin(s, kSampleSpin, 5);
    EXPECT_EQ(s.text(kSampleCount), "4");
    s.setRange(kSampleSpin, 0, 0);  // nothing available: the arrows cannot leave 0
    h.spin(s, kSampleSpin, 1);
    EXPECT_EQ(s.text(kSampleCount), "0");
  });
}

// Rows must move as a whole, and the second column must sort by number: as text, "12" would come
// before "3". A second click on the same column turns the order round.
TEST(ScriptedHost, ColumnClickSortsTheReportList) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // Reads one column from top to bottom as the dialog holds it now, so call it again after each
    // click.
    auto column = [&](int c) {
      std::vector<std::string> v;
      for (int r = 0; r < s.rowCount(kSampleList); ++r) v.push_back(s.cell(kSampleList, r, c));
      return v;
    };
    h.clickColumn(s, kSampleList, 0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"apple", "fig", "pear"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"12", "7", "3"}));  // rows stay whole
    h.clickColumn(s, kSampleList, 1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"3", "7", "12"}));
    h.clickColumn(s, kSampleList, 1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"12", "7", "3"}));
    // The list has columns 0 and 1 only.
    EXPECT_NONFATAL_FAILURE(h.clickColumn(s, kSampleList, 2), "no column 2");
  });
}

TEST(ScriptedHost, TimersFireWhileArmedAndEndWithTheDialog) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // The timer is already armed when the step starts, because the dialog sets it while opening.
    EXPECT_EQ(h.timersArmed, std::vector<int>{kSampleTimer});
    EXPECT_EQ(h.timerPeriod(kSampleTimer), 100);
    h.fireTimer(s, kSampleTimer);
    h.fireTimer(s, kSampleTimer);
    h.fireTimer(s, kSampleTimer);  // the third tick kills the timer
    EXPECT_EQ(s.ticks, 3);
    EXPECT_TRUE(h.timersArmed.empty());
    // The refused tick must not reach the dialog either, so the count stays at 3.
    EXPECT_NONFATAL_FAILURE(h.fireTimer(s, kSampleTimer), "not armed");
    EXPECT_EQ(s.ticks, 3);
    // Armed again so that a timer is left for the closing dialog to clear; without it the check
    // after the run would pass on an empty list anyway.
    s.setTimer(kSampleTimer, 50);
  });
  EXPECT_TRUE(host.timersArmed.empty());  // a closed dialog has no timers
}

// onCancel ends the run here, but the opening still happens in full, as the filled list shows.
TEST(ScriptedHost, RunWithoutStepEndsLikeEscape) {
  ScriptedHost host;
  SampleDialog d;
  EXPECT_EQ(d.run(), kIdCancel);
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Sample"});
  EXPECT_EQ(d.rowCount(kSampleList), 3);  // onInit ran
}

TEST(ScriptedHost, OkWithBadInputShowsAMessageAndStaysOpen) {
  ScriptedHost host;
  SampleDialog d;
  // The first OK comes before anything is typed, so it shows the message and leaves the dialog
  // open. The second finds 42 and closes it. A single recorded message proves that the good input
  // raised none.
  int result = runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    h.click(s, kIdOk);
    EXPECT_FALSE(s.ended());
    h.type(s, kSampleName, "42");
    h.click(s, kIdOk);
    EXPECT_TRUE(s.ended());
  });
  EXPECT_EQ(result, kIdOk);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Please enter a number.");
  EXPECT_EQ(host.messages[0].caption, "Sample");
  EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
}

TEST(ScriptedHost, ActionsOnAClosedDialogFail) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    // Cancel ends the dialog while the step is still running, so the next two actions meet a
    // dialog that has ended but whose run has not yet returned.
    h.click(s, kIdCancel);
    EXPECT_NONFATAL_FAILURE(h.click(s, kSampleCheck), "not open");
    EXPECT_NONFATAL_FAILURE(h.pressEscape(s), "not open");
  });
  // Never run, so the host has no record of it at all; the refusal is the same as for a dialog
  // that has ended.
  SampleDialog idle;
  EXPECT_NONFATAL_FAILURE(host.type(idle, kSampleName, "1"), "not open");
}

TEST(ScriptedHost, UnknownIdsAndWrongKindsFail) {
  ScriptedHost host;
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    EXPECT_NONFATAL_FAILURE(h.click(s, 4242), "no control 4242");
    EXPECT_NONFATAL_FAILURE(h.type(s, kSampleCheck, "1"), "wrong kind");
    // The edit is the spin's buddy, yet spin() wants the id of the spin control itself.
    EXPECT_NONFATAL_FAILURE(h.spin(s, kSampleCount, 1), "wrong kind");
  });
}

// `queued` without a value leaves the answer queue empty, so the box falls back to its default.
struct AnswerCase {
  MessageButtons buttons;
  bool defaultYes;
  std::optional<int> queued;
  int expected;
};

TEST(ScriptedHost, MessageBoxAnswers) {
  const AnswerCase cases[] = {
      {MessageButtons::Ok, false, std::nullopt, kIdOk},
      {MessageButtons::YesNo, false, std::nullopt, kIdNo},
      {MessageButtons::YesNo, true, std::nullopt, kIdYes},
      {MessageButtons::YesNo, true, kIdNo, kIdNo},
      {MessageButtons::YesNo, false, kIdYes, kIdYes},
      {MessageButtons::Ok, false, kIdOk, kIdOk},
  };
  // Each row has its own host, so an answer that the box did not take is reported at the end of
  // that row and cannot slip into the next one.
  for (const AnswerCase& c : cases) {
    ScriptedHost host;
    if (c.queued) host.answerMessage(*c.queued);
    EXPECT_EQ(messageBox("text", "caption", c.buttons, c.defaultYes), c.expected);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].defaultYes, c.defaultYes);
  }
}

// A box with only an OK button cannot return Yes. The bad answer is still taken from the queue;
// left there, it would fail the test again when the host is destroyed.
TEST(ScriptedHost, ImpossibleAnswerFailsAndGivesTheDefault) {
  ScriptedHost host;
  host.answerMessage(kIdYes);
  int answer = 0;
  // The assignment sits inside the macro so that the failure is caught and the returned value can
  // still be checked afterwards.
  EXPECT_NONFATAL_FAILURE(answer = messageBox("Saved.", "Game"), "not a button");
  EXPECT_EQ(answer, kIdOk);
}

TEST(ScriptedHost, MessageBoxFromAHandlerTakesTheQueuedAnswer) {
  ScriptedHost host;
  // The sample's question defaults to Yes, so No here can only be the queued answer, and the Yes
  // that follows only the default.
  host.answerMessage(kIdNo);
  SampleDialog d;
  runSample(host, d, [](SampleDialog& s, ScriptedHost& h) {
    h.click(s, kSampleAsk);
    EXPECT_EQ(s.lastAnswer, kIdNo);
    h.click(s, kSampleAsk);
    EXPECT_EQ(s.lastAnswer, kIdYes);  // queue empty: the default Yes
  });
  EXPECT_EQ(host.messages.size(), 2u);
}

// Both steps are queued before the outer run starts. The outer run takes the first; the inner run,
// started inside that step, takes the second and finishes before the first goes on. If the inner
// step were queued after the outer run, the inner dialog would end as cancelled.
TEST(ScriptedHost, StepsGoToNestedDialogsInOrder) {
  ScriptedHost host;
  SampleDialog outer;
  SampleDialog inner(false);
  std::vector<std::string> order;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    order.push_back("outer");
    EXPECT_EQ(inner.run(), kIdOk);
    // Ending the inner dialog with OK must not end the outer one, which still takes the click
    // below.
    EXPECT_FALSE(d.ended());
    h.click(d, kIdCancel);
  });
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    order.push_back("inner");
    h.type(d, kSampleName, "7");
    h.click(d, kIdOk);
  });
  EXPECT_EQ(outer.run(), kIdCancel);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(host.dialogsRun.size(), 2u);
}

// Ends during onInit, before a step could act on it.
class ClosesAtOnce : public Dialog {
 public:
  ClosesAtOnce() : Dialog("Quick", 50, 20) {}
  void onInit() override { endDialog(kIdOk); }
};

// The queue must still give up the step. Otherwise it would go to the next dialog, or fail the
// test as never run when the host is destroyed.
TEST(ScriptedHost, DialogClosedInInitTakesItsStepUncalled) {
  ScriptedHost host;
  bool called = false;
  host.onNextDialog([&](Dialog&, ScriptedHost&) { called = true; });
  ClosesAtOnce d;
  EXPECT_EQ(d.run(), kIdOk);
  EXPECT_FALSE(called);
}

// onCancel does nothing, so Escape leaves the dialog open.
class RefusesEscape : public Dialog {
 public:
  RefusesEscape() : Dialog("Stubborn", 50, 20) {}
  void onCancel() override {}
};

TEST(ScriptedHost, DialogThatIgnoresEscapeFailsAndCloses) {
  ScriptedHost host;
  RefusesEscape d;
  int result = 0;
  // The host reports the failure and then ends the run itself with Cancel; if it kept waiting, the
  // test would hang.
  EXPECT_NONFATAL_FAILURE(result = d.run(), "stayed open");
  EXPECT_EQ(result, kIdCancel);
}

TEST(ScriptedHost, UnusedScriptFailsTheTest) {
  // The failure comes from the host's destructor, so the host must live and die inside the macro's
  // block. Declared outside, it would be destroyed after the check and fail the real test.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedHost host;
        host.onNextDialog([](Dialog&, ScriptedHost&) {});
      },
      "never ran");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedHost host;
        host.answerMessage(kIdYes);
      },
      "answer(s) unused");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedHost host;
        host.answerFile("x.gam");
      },
      "file chooser");
}

TEST(ScriptedHost, FileChooserAnswersAndRecords) {
  ScriptedHost host;
  // The leading `true` makes it a save request. The copy below differs only in that flag, so any
  // difference in the results comes from saving or opening.
  FileChooserRequest save{true,           "Save Game", {{"Save Games (*.gam)", "*.gam"}},
                          "Vexalune.gam", ".gam",      true};
  FileChooserRequest open = save;
  open.save = false;
  host.answerFile("/tmp/mine");
  host.answerFile("/tmp/mine.old");
  host.answerFile("/tmp/other");
  host.answerFile(std::nullopt);
  // "/tmp/mine" has no extension and gets ".gam"; "/tmp/mine.old" has one and keeps it.
  EXPECT_EQ(chooseFile(save), "/tmp/mine.gam");  // the default extension is added
  EXPECT_EQ(chooseFile(save), "/tmp/mine.old");
  EXPECT_EQ(chooseFile(open), "/tmp/other");  // opening takes the name as it is
  EXPECT_EQ(chooseFile(open), std::nullopt);
  EXPECT_EQ(chooseFile(open), std::nullopt);  // nothing queued: Cancel
  // Cancelled choosers are recorded too: two saves and three openings.
  ASSERT_EQ(host.fileRequests.size(), 5u);
  EXPECT_EQ(host.fileRequests[0].defaultName, "Vexalune.gam");
  EXPECT_EQ(host.fileRequests[0].filters[0].pattern, "*.gam");
}

// Hiding a notice clears only the visible flag; its lines stay in the record for the checks below.
TEST(ScriptedHost, NoticeAndActiveWindow) {
  ScriptedHost host;
  EXPECT_TRUE(gameWindowActive());
  host.setGameWindowActive(false);
  EXPECT_FALSE(gameWindowActive());
  showNotice({"Computing...", "Please Wait."});
  EXPECT_TRUE(host.noticeVisible);
  hideNotice();
  EXPECT_FALSE(host.noticeVisible);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0][1], "Please Wait.");
}

struct ExtensionCase {
  std::string path, extension, expected;
};

// Only the part after the last slash decides. "/home/a.b/game" gets the extension in spite of the
// dot in its folder, and a path that ends in a slash has no name to extend and stays as it is.
TEST(DefaultExtension, AddedOnlyWhenTheNameHasNone) {
  const ExtensionCase cases[] = {
      {"game", ".gam", "game.gam"},
      {"game.gam", ".gam", "game.gam"},
      {"game.txt", ".gam", "game.txt"},
      {"/home/a.b/game", ".gam", "/home/a.b/game.gam"},  // a dot in a folder does not count
      {"/home/.hidden", ".gam", "/home/.hidden.gam"},    // a leading dot is no extension
      {"/home/dir/", ".gam", "/home/dir/"},
      {"game", "", "game"},
  };
  for (const ExtensionCase& c : cases)
    EXPECT_EQ(withDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

}  // namespace
