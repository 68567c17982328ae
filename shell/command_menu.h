// The side panel's click handler: the "Commands" menu and the camera arrows.
#pragma once

#include <string>

#include "toolkit/dialog.h"

// Command ids of the menu; each button closes the menu with its id as the result.
constexpr int kCmdNew = 1040;
constexpr int kCmdLoad = 1021;
constexpr int kCmdSave = 1022;
constexpr int kCmdPlanetInfos = 1023;
constexpr int kCmdMakeAlliance = 1024;
constexpr int kCmdProduction = 1025;
constexpr int kCmdEndTurn = 1028;
constexpr int kCmdAbout = 1026;
constexpr int kCmdQuit = 1027;

// Whether the menu lets `slot` choose `command`: without a game there is no "Make Aliance",
// "End Turn", "Planet Infos", "Save" or "Production"; those orders and "Production" need the
// slot's own turn, "Production" the full rules; "Make Aliance" needs the slot's permission and
// three slots in play.
bool commandEnabled(int command, bool gameRunning, int slot);

// The keys that choose a command without the menu: Ctrl+N New, Ctrl+O Load, Ctrl+S Save,
// Ctrl+P Planet Infos, Ctrl+E End Turn, Ctrl+Q Quit (GLUT hands a Ctrl+letter over as its
// control character).
struct Shortcut {
  unsigned char key;
  int command;
  const char* name;  // as the menu and the help show it
};
constexpr unsigned char kCtrlN = 'N' - '@';
constexpr unsigned char kCtrlO = 'O' - '@';
constexpr unsigned char kCtrlS = 'S' - '@';
constexpr unsigned char kCtrlP = 'P' - '@';
constexpr unsigned char kCtrlE = 'E' - '@';
constexpr unsigned char kCtrlQ = 'Q' - '@';
constexpr Shortcut kShortcuts[] = {
    {kCtrlN, kCmdNew, "Ctrl+N"},     {kCtrlO, kCmdLoad, "Ctrl+O"},
    {kCtrlS, kCmdSave, "Ctrl+S"},    {kCtrlP, kCmdPlanetInfos, "Ctrl+P"},
    {kCtrlE, kCmdEndTurn, "Ctrl+E"}, {kCtrlQ, kCmdQuit, "Ctrl+Q"}};
// The command of a shortcut key, 0 for any other key.
int shortcutCommand(unsigned char key);
// The text of the menu's button for `command`: its name, with its key beside it when it has
// one ("New   Ctrl+N").
std::string commandMenuText(int command);
// Runs a shortcut's command for `slot` as the menu would (0 or a disabled command does
// nothing). Returns true as runCommand does.
bool runShortcut(int command, int slot);

// The caption-less pop-up with the nine commands. Closes with 0 when it loses the focus.
class CommandMenu : public Dialog {
 public:
  CommandMenu(bool gameRunning, int slot);
  void onInit() override;
  void onCommand(int id) override;
  void onCancel() override { endDialog(0); }
  void onTimer(int timerId) override;

 private:
  bool gameRunning_;
  int slot_;
};

// Handles a left click on the side panel of the screen of `slot` (the current player in a
// human's turn, slot 0 while the computers play). Returns true when the command chosen started
// a new game, loaded one or ended the turn.
bool sidePanelClick(int slot);

// Keys that move the camera as its arrows on the panel do, as GLUT numbers them: the arrow
// keys turn the cube a quarter turn, PageUp and PageDown change the view level.
constexpr int kKeyLeft = 100;
constexpr int kKeyUp = 101;
constexpr int kKeyRight = 102;
constexpr int kKeyDown = 103;
constexpr int kKeyPageUp = 104;
constexpr int kKeyPageDown = 105;
// The window callback's part: keeps the last camera key until the map screen takes it; other
// keys are ignored.
void recordCameraKey(int key);
// Applies the camera key kept, if any, to `slot`'s camera and forgets it.
void applyCameraKey(int slot);
// Performs a command of the menu for `slot` (0 = nothing). Returns true as sidePanelClick does.
bool runCommand(int command, int slot);
// The "New" command: asks, runs the new game dialog, generates the galaxy. True when a new
// game started.
bool newGameCommand();

// "Quit": asks "Do you really want to quit the game?" when `ask` and ends the program through
// quitAction() on Yes; without asking it ends the program at once.
void quitCommand(bool ask);
// The game window's close box: while a game runs it asks as "Quit" does ("No" keeps the game
// and its window); without a game it ends the program at once.
void closeBoxCommand();

// What "Quit" does once confirmed: quitProgram() (the window destroyed, exit code 0). Tests
// replace it to see it called.
extern void (*quitAction)();
