/*
 * Checks the about box: its look, its credit lines, its layout and the ways to close it. Tests
 * that run a dialog queue a step on the scripted host first, because the call returns only once
 * the dialog is closed; the host then records the look and name of what ran. The layout test
 * builds the dialog without running it and reads its control declarations.
 */
#include "dialogs/about_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/events_dialog.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

class AboutDialogTest : public GameTest {
 protected:
  ScriptedHost host;
};

// The texts of the labels in declaration order.
std::vector<std::string> labelTexts(const Dialog& d) {
  std::vector<std::string> texts;
  for (const ControlSpec& c : d.controls())
    if (c.kind == ControlKind::Label) texts.push_back(c.text);
  return texts;
}

TEST_F(AboutDialogTest, ACaptionLessBoxInTenPointsThatOkCloses) {
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(labelTexts(d).front(), "VORQUENDALITHSAR");
    h.click(d, kIdOk);
  });
  showAbout("1.2.3");
  ASSERT_EQ(host.dialogLooks.size(), 1u);
  const ScriptedHost::Look& look = host.dialogLooks[0];
  EXPECT_FALSE(look.hasCaption);
  EXPECT_EQ(look.fontPoints, 10);
  EXPECT_EQ(look.width, 207);
  EXPECT_EQ(look.height, 235);
}

TEST_F(AboutDialogTest, ShowsEveryLineOfTheCreditsInOrderWithinTheBox) {
  AboutDialog d("1.2.3");
  std::vector<std::string> shown;
  // Empty lines in the credits get no label, so they are dropped before the two lists are
  // compared.
  for (const std::string& line : aboutLines("1.2.3"))
    if (!line.empty()) shown.push_back(line);
  EXPECT_EQ(labelTexts(d), shown);
  EXPECT_EQ(shown.back(), "Version 1.2.3");
  // Starting at -1 allows a first control at y = 0. The strict comparison then demands that each
  // control begins lower than the one declared before it.
  int lastTop = -1;
  for (const ControlSpec& c : d.controls()) {
    EXPECT_GE(c.rect.x, 0);
    EXPECT_LE(c.rect.x + c.rect.w, d.width());
    EXPECT_LE(c.rect.y + c.rect.h, d.height());
    EXPECT_GT(c.rect.y, lastTop) << c.text;  // stacked from the top, the button last
    lastTop = c.rect.y;
  }
  const ControlSpec* ok = d.declaration(kIdOk);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text, "OK");
  EXPECT_TRUE(ok->isDefault);
}

TEST_F(AboutDialogTest, EscapeClosesItToo) {
  showAbout("1.2.3");  // no step: the user presses Escape
  EXPECT_EQ(host.dialogsRun.size(), 1u);
}

TEST_F(AboutDialogTest, OtherDialogsKeepTheirCaptionAndTheCommonFont) {
  host.onNextDialog([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  EventsDialog events("A message.");
  events.run();
  ASSERT_EQ(host.dialogLooks.size(), 1u);
  EXPECT_TRUE(host.dialogLooks[0].hasCaption);
  EXPECT_EQ(host.dialogLooks[0].fontPoints, kDialogFontPoints);
}

}  // namespace
