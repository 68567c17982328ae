#include "shell/command_menu.h"

#include "dialogs/about_dialog.h"
#include "dialogs/alliance_dialog.h"
#include "dialogs/new_game_dialog.h"
#include "dialogs/planet_list_dialog.h"
#include "dialogs/production_dialog.h"
#include "render/camera.h"
#include "render/frame.h"
#include "rules/commands.h"
#include "rules/new_game.h"
#include "shell/game_window.h"
#include "shell/map_screen.h"
#include "shell/mode_loop.h"
#include "shell/panel_controls.h"
#include "shell/save_load_commands.h"
#include "shell/screen.h"
#include "shell/turn_start.h"
#include "shell/version.h"
#include "state/game_state.h"
#include "toolkit/translate.h"

namespace {

constexpr int kMenuTimer = 1;
constexpr int kMenuButtons[] = {kCmdNew,         kCmdLoad,         kCmdSave,
                                kCmdPlanetInfos, kCmdMakeAlliance, kCmdProduction,
                                kCmdEndTurn,     kCmdAbout,        kCmdQuit};
constexpr const char* kMenuTexts[] = {
    trMark("New"),          trMark("Load"),         trMark("Save"),
    trMark("Planet Infos"), trMark("Make Aliance"), trMark("Production"),
    trMark("End Turn"),     trMark("About"),        trMark("Quit")};

void stepLevel(int32_t& level, int delta, int low, int high) {
  const int next = level + delta;
  if (next >= low && next <= high) {
    level = next;
    ThisScreen.redrawRequested = 1;
  }
  drawScreen();
}

int pendingCameraKey = 0;

// The quarter turn of arrow `arrow` that keeps its on-screen direction at slot p's roll; at a
// roll that is not a whole quarter it asks for nothing.
void requestQuarterTurn(int p, RotateArrow arrow) {
  const int command = rotateCommandForArrow(arrow, ThisScreen.roll[p]);
  if (command != 0) ThisScreen.rotateCommand = command;
}

// A rotation arrow asks for the quarter turn that keeps its on-screen direction; at a roll
// that is not a whole quarter it sets nothing.
void rotationArrows(int p) {
  struct Arrow {
    const ScreenBox* box;
    RotateArrow arrow;
  } arrows[] = {{&kRotateUp, RotateArrow::Up},
                {&kRotateDown, RotateArrow::Down},
                {&kRotateLeft, RotateArrow::Left},
                {&kRotateRight, RotateArrow::Right}};
  for (const Arrow& a : arrows)
    if (mouseIn(*a.box)) requestQuarterTurn(p, a.arrow);
}

}  // namespace

// quitCommand ends the program only through this pointer, so assigning another function replaces
// what quitting does.
void (*quitAction)() = [] { quitProgram(); };

CommandMenu::CommandMenu(bool gameRunning, int slot)
    : Dialog("", 127, 142), gameRunning_(gameRunning), slot_(slot) {
  setPopup(true);
  for (int i = 0; i < 9; ++i)
    add(ControlKind::PushButton, kMenuButtons[i], commandMenuText(kMenuButtons[i]),
        {7, 7 + 14 * i + i, 112, 14});
}

bool commandEnabled(int command, bool gameRunning, int slot) {
  if (!isPlayerSlot(slot)) slot = 0;
  const bool ownTurn = slot == currentPlayer;
  switch (command) {
    case kCmdProduction:
      return gameRunning && ownTurn && !Options.simpleRules;
    case kCmdEndTurn:
      return gameRunning && ownTurn;
    case kCmdPlanetInfos:
    case kCmdSave:
      return gameRunning;
    case kCmdMakeAlliance: {
      int inPlay = 0;
      for (int p = 0; p < kPlayerSlots; ++p) inPlay += PlayerType[p] > 0;
      return gameRunning && ownTurn && allianceAllowed[slot] && inPlay >= 3;
    }
    default:
      return true;
  }
}

int shortcutCommand(unsigned char key) {
  for (const Shortcut& s : kShortcuts)
    if (s.key == key) return s.command;
  return 0;
}

std::string commandMenuText(int command) {
  std::string text;
  for (size_t i = 0; i < std::size(kMenuButtons); ++i)
    if (kMenuButtons[i] == command) text = tr(kMenuTexts[i]);
  for (const Shortcut& s : kShortcuts)
    if (s.command == command) text = text + "   " + s.name;
  return text;
}

bool runShortcut(int command, int slot) {
  if (command == 0 || !commandEnabled(command, Session.gameRunning != 0, slot)) return false;
  ThisScreen.fullRedraw = 1;
  MarkPickingImageStale();
  return runCommand(command, slot);
}

void CommandMenu::onInit() {
  setTimer(kMenuTimer, 100);
  for (int id : kMenuButtons) enable(id, commandEnabled(id, gameRunning_, slot_));
}

void CommandMenu::onCommand(int id) {
  // Only the menu's own buttons close it with their id; the command itself runs later, from the
  // result. Other ids keep the base dialog's handling.
  for (int b : kMenuButtons) {
    if (b == id) {
      endDialog(id);
      return;
    }
  }
  Dialog::onCommand(id);
}

void CommandMenu::onTimer(int timerId) {
  // Another window (the map) became active: the user clicked elsewhere.
  if (timerId == kMenuTimer && gameWindowActive()) endDialog(0);
}

namespace {

// True when no game runs or the player answers Yes to `question`: a command that replaces the
// game asks before it throws the running one away.
bool mayAbortRunningGame(const char* question) {
  return !Session.gameRunning || messageBox(tr(question), "", MessageButtons::YesNo) == kIdYes;
}

// A New or a Load replaced the game: the screen and the seat start from the new one.
void followReplacedGameAndSeat() {
  followReplacedGame();
  seatAfterReplacedGame();
}

}  // namespace

bool newGameCommand() {
  ThisScreen.logoSize = 0;
  ThisScreen.logoGrowing = 1;
  if (!mayAbortRunningGame(trMark("Really abort current game and start new one?"))) return false;
  if (!runNewGameDialog()) return false;
  followTurn(generateGalaxy());
  followReplacedGameAndSeat();
  return true;
}

void quitCommand(bool ask) {
  if (!ask ||
      messageBox(tr("Do you really want to quit the game?"), "", MessageButtons::YesNo) == kIdYes)
    quitAction();
}

void closeBoxCommand() {
  quitCommand(Session.gameRunning != 0);
}

bool runCommand(int command, int slot) {
  switch (command) {
    case 0:
      return false;
    case kCmdNew:
      return newGameCommand();
    case kCmdLoad:
      // No keeps the game and opens no chooser.
      if (!mayAbortRunningGame(trMark("Really abort current game?")) || !loadGameCommand())
        return false;
      followReplacedGameAndSeat();
      return true;
    case kCmdSave:
      saveGameCommand();
      return false;
    case kCmdPlanetInfos:
      selectPickedPlanet(slot, showPlanetList(slot, planetListOrigin(slot)));
      MarkPickingImageStale();
      return false;
    case kCmdMakeAlliance:
      runAllianceDialog(slot);
      return false;
    case kCmdProduction:
      drawScreen();
      runProductionDialog(slot, ThisScreen.sourceX, ThisScreen.sourceY, ThisScreen.sourceZ);
      return false;
    case kCmdEndTurn:
      endTurnAndFollow(slot);
      return true;
    case kCmdAbout:
      showAbout(VQ_VERSION);
      return false;
    case kCmdQuit:
      quitCommand(true);
      return false;
    default:
      messageBox(tr("Not implemented yet!"), "");
      return false;
  }
}

void recordCameraKey(int key) {
  for (int k : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyPageUp, kKeyPageDown})
    if (key == k) pendingCameraKey = key;
}

void applyCameraKey(int slot) {
  const int key = pendingCameraKey;
  pendingCameraKey = 0;
  if (key == 0) return;
  const int p = slot >= 0 && slot < kConfigurableSlots ? slot : 0;
  const struct {
    int key;
    RotateArrow arrow;
  } turns[] = {{kKeyUp, RotateArrow::Up},
               {kKeyDown, RotateArrow::Down},
               {kKeyLeft, RotateArrow::Left},
               {kKeyRight, RotateArrow::Right}};
  for (const auto& t : turns)
    if (key == t.key) requestQuarterTurn(p, t.arrow);
  if (key == kKeyPageUp) stepLevel(ThisScreen.viewLevel[p], +1, 0, 10);
  if (key == kKeyPageDown) stepLevel(ThisScreen.viewLevel[p], -1, 0, 10);
}

bool sidePanelClick(int slot) {
  GameSession& s = Session;
  bool replaced = false;
  const int heardX = ThisScreen.Input.mouseX, heardY = ThisScreen.Input.mouseY;
  bool menuShown = false;
  if (mouseIn(kCommandsBox)) {
    menuShown = true;
    ThisScreen.commandsPressed = 0;
    ThisScreen.fullRedraw = 1;
    MarkPickingImageStale();
    int result;
    {
      CommandMenu menu(s.gameRunning != 0, slot);
      result = menu.run();
    }
    replaced = runCommand(result, slot);
    // The game window heard no motion while the menu and the command's windows were open: the
    // arrows below go by where the pointer is now. The clicks made meanwhile stay dropped.
    int x = 0, y = 0;
    if (pointerInGameWindow(&x, &y)) recordMotion(x, y);
  }
  const int p = slot >= 0 && slot < kConfigurableSlots ? slot : 0;
  if (mouseIn(kViewUp)) stepLevel(ThisScreen.viewLevel[p], +1, 0, 10);
  if (mouseIn(kViewDown)) stepLevel(ThisScreen.viewLevel[p], -1, 0, 10);
  if (mouseIn(kZoomUp)) stepLevel(ThisScreen.zoomLevel[p], +1, 0, 3);
  if (mouseIn(kZoomDown)) stepLevel(ThisScreen.zoomLevel[p], -1, 0, 3);
  rotationArrows(p);
  // The rest of the tick keeps the position of the click that opened the menu, so that this
  // click reaches nothing else (no sector of the map the pointer went to); the next motion
  // the window hears moves the cursor as usual.
  if (menuShown) {
    ThisScreen.Input.mouseX = heardX;
    ThisScreen.Input.mouseY = heardY;
  }
  return replaced;
}
