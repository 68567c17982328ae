// Which windows grow with their contents: the ones that show a text of any length (the events,
// the round's report, the messages) can be enlarged, their text filling the window; the
// dialogs with a fixed layout keep their size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs/about_dialog.h"
#include "dialogs/events_dialog.h"
#include "dialogs/messages_dialog.h"
#include "dialogs/new_game_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "support/case_names.h"
#include "support/game_fixture.h"

namespace {

struct Case {
  const char* name;
  std::function<std::unique_ptr<Dialog>()> make;
  int textId;  // the text that grows with the window; -1 for a fixed layout
};

class WindowSizesTest : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WindowSizesTest, OnlyWindowsOfAnyLengthOfTextGrow) {
  const Case& c = GetParam();
  std::unique_ptr<Dialog> d = c.make();
  EXPECT_EQ(d->resizable(), c.textId >= 0);
  if (c.textId >= 0) {
    ASSERT_NE(d->declaration(c.textId), nullptr);
    EXPECT_EQ(d->declaration(c.textId)->anchor, ControlAnchor::Fill);
    // No control of a growing window is left where the text would grow over it.
    for (const ControlSpec& sp : d->controls()) {
      if (sp.id != c.textId && sp.id >= 0) {
        EXPECT_NE(sp.anchor, ControlAnchor::Fixed) << sp.id;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, WindowSizesTest,
    ::testing::Values(
        Case{"Events", [] { return std::make_unique<EventsDialog>("A long message"); },
             EventsDialog::kTextId},
        Case{"RoundReport",
             [] {
               return std::make_unique<RoundReportDialog>(std::vector<std::string>{"a", "b"});
             },
             RoundReportDialog::kTextId},
        Case{"Messages", [] { return std::make_unique<MessagesDialog>(0, 0); },
             MessagesDialog::kLogId},
        Case{"SendFleet", [] { return std::make_unique<SendFleetDialog>("Dirt", "Sand", 5, 1); },
             -1},
        Case{"NewGame", [] { return std::make_unique<NewGameDialog>(); }, -1},
        Case{"About", [] { return std::make_unique<AboutDialog>("1.0.0"); }, -1}),
    [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param.name); });

}  // namespace
