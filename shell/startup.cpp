#include "shell/startup.h"

#include "ai/alliance_policy.h"
#include "dialogs/alerts_dialog.h"
#include "dialogs/alliance_dialog.h"
#include "dialogs/events_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "rules/alliances.h"
#include "rules/battle_log.h"
#include "rules/event_queue.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/preferences.h"

void initialiseProgramState() {
  resetEventDisplay();
  resetSendFleetRequest();
  initGameSession();
  resetScreen();
  seedGameRand();
  loadPreferences();
  loadSettings();
  ThisScreen.colourSafePalette = colourSafePalette() ? 1 : 0;
  ThisScreen.legendShown = legendShown() ? 1 : 0;
  // The Events dialog reads and the Messages window writes the one-report setting here.
  useOneReportSetting(showRoundMessagesInOneReport, setShowRoundMessagesInOneReport);
  // The alerts list and the Messages window read and write the alerts setting here.
  useAlertsSetting(showAlertsAtTurnStart, setShowAlertsAtTurnStart);
  setHumanAllianceAnswer(askHumanPartner);
  installComputerAllianceAnswer();
  // The game keeps every battle a player may know of for the battle window and the save.
  setBattleSink(&gameBattleLogSink());
}
