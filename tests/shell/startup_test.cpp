// The state the program starts from.
#include "shell/startup.h"

#include <cstring>
#include <fstream>

#include "dialogs/send_fleet_dialog.h"
#include "rules/event_queue.h"
#include "shell/settings.h"
#include "state/preferences.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

class StartupTest : public GameTest {
 protected:
  TempWorkingDir dir;
};

TEST_F(StartupTest, ClearsTheModeStatesAndReadsThePreferences) {
  EventDisplay.busy = 1;
  EventDisplay.nextIndex = 17;
  SendFleet.pending = 1;
  SendFleet.fightersToSend = 9;
  Session.pitch[2] = 0.0f;
  Session.fullRedraw = 0;
  {
    // Names as the new game dialog last saved them, every option on.
    resetPreferenceDefaults();
    copyText(PlayerNames[0], "Zed");
    unpackOptionFlags(0x7F, true);
    savePreferences();
    resetPreferenceDefaults();
  }
  initialiseProgramState();
  EXPECT_EQ(EventDisplay.busy, 0);
  EXPECT_EQ(EventDisplay.nextIndex, 0);
  EXPECT_EQ(SendFleet.pending, 0);
  EXPECT_EQ(SendFleet.fightersToSend, 0);
  EXPECT_EQ(Session.pitch[2], 270.0f);
  EXPECT_EQ(Session.fullRedraw, 1);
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
  std::ofstream(kSettingsFile) << "[Autosave]\nEnabled=false\n";
  initialiseProgramState();
  EXPECT_FALSE(autosaveEnabled());
  resetSettings();
}

}  // namespace
