// The state the program starts from.
#include "shell/startup.h"

#include <cstring>
#include <fstream>

#include "dialogs/send_fleet_dialog.h"
#include "rules/alliances.h"
#include "rules/event_queue.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "state/preferences.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

// Checks what initialiseProgramState leaves behind: cleared dialog and screen state, preferences
// and settings read from the current folder, and alliance proposals answered by the right party.
// The tests first dirty the globals or write a file, then make that one call and look at the
// result. A temporary working folder ensures that the files found are those the test wrote.
class StartupTest : public GameTest {
 protected:
  TempWorkingDir dir;
};

TEST_F(StartupTest, ClearsTheModeStatesAndReadsThePreferences) {
  EventDisplay.busy = 1;
  EventDisplay.nextIndex = 17;
  SendFleet.pending = 1;
  SendFleet.fightersToSend = 9;
  ThisScreen.pitch[2] = 0.0f;
  ThisScreen.fullRedraw = 0;
  {
    // Names as the new game dialog last saved them, every option on.
    resetPreferenceDefaults();
    copyText(PlayerNames[0], "Zed");
    unpackOptionFlags(0x7F, true);
    // The reset that follows puts the names and options in memory back to their defaults, so "Zed"
    // and 0x7F can later come from the saved file alone.
    savePreferences();
    resetPreferenceDefaults();
  }
  initialiseProgramState();
  EXPECT_EQ(EventDisplay.busy, 0);
  EXPECT_EQ(EventDisplay.nextIndex, 0);
  EXPECT_EQ(SendFleet.pending, 0);
  EXPECT_EQ(SendFleet.fightersToSend, 0);
  EXPECT_EQ(ThisScreen.pitch[2], 270.0f);
  EXPECT_EQ(ThisScreen.fullRedraw, 1);
  EXPECT_STREQ(Session.PlanetNameTable[40], "Tatooine");
  EXPECT_STREQ(PlayerNames[0], "Zed");
  EXPECT_EQ(packOptionFlags(), 0x7F);
}

TEST_F(StartupTest, WithoutAPreferencesFileTheDefaultsHold) {
  initialiseProgramState();
  EXPECT_STREQ(PlayerNames[8], "Doraperem");
  EXPECT_EQ(PlayerType[0], 1);
  EXPECT_EQ(packOptionFlags(), 0);
}

TEST_F(StartupTest, ReadsTheSettingsFile) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(kSettingsFile) << "[Autosave]\nEnabled=false\n";
  initialiseProgramState();
  EXPECT_FALSE(autosaveEnabled());
  resetSettings();
}

TEST_F(StartupTest, HumanPartnersAreAskedAndComputerPartnersDecideByTheirPolicy) {
  initialiseProgramState();
  ScriptedHost host;
  PlayerType[0] = PlayerType[2] = kHumanPlayer;
  PlayerType[1] = kBlade;
  for (uint8_t& allowed : allianceAllowed) allowed = 1;
  currentPlayer = 0;
  // Queued beforehand, because the proposal opens its box and needs the answer before it returns.
  host.answerMessage(kIdNo);
  // The partner argument is one above the slot: 3 asks the human in slot 2, and 2 below asks the
  // computer in slot 1.
  EXPECT_EQ(proposeAlliance(3, 10, 10), ProposalOutcome::kRefused);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);

  // The computer slot 1 knows a rich planet of slot 0: its policy accepts 50 % of it.
  Intel[5][1].hasPlanet = 1;
  Intel[5][1].owner = 0;
  Intel[5][1].production = 100.0;
  Intel[5][1].techLevel = 1.0;
  EXPECT_EQ(proposeAlliance(2, 50, 0), ProposalOutcome::kAccepted);
  EXPECT_EQ(host.messages.size(), 1u);  // no box for a computer partner
}

}  // namespace
