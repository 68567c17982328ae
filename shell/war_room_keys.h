// The function keys of the added windows: F1 help, F2 overview, F3 messages, F4 battles. The
// window's callback only records the key; the map screen opens the window at its next frame (in a
// human's turn, in a computer's turn and without a game alike), for the human whose turn it
// is. The windows change nothing of the game.
#pragma once

// Function keys as GLUT numbers them (GLUT_KEY_F1 ... GLUT_KEY_F4).
constexpr int kKeyF1 = 1;
constexpr int kKeyF2 = 2;
constexpr int kKeyF3 = 3;
constexpr int kKeyF4 = 4;

enum class WarRoomWindow { kNone, kHelp, kOverview, kMessages, kBattles };

// The window callback's part: a later key replaces an earlier one not yet served; other keys
// are ignored, and so is a function key held with Alt: Alt+F4 is the window manager's close,
// which reaches the game when no window manager takes it (or before one has the window).
void recordFunctionKey(int key, bool altHeld = false);
// The window asked for and not yet opened.
WarRoomWindow requestedWindow();
// Opens the window asked for, if any, and clears the request. True when one was opened.
bool openRequestedWindow();

// The human the windows are for: the local player when it is human, else the first human
// slot, else the current slot's settings slot.
int warRoomViewer();
