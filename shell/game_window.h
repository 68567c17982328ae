// The one GLUT window of the game.
#pragma once

// The GLUT window id, set when the window is created.
extern int gameWindowHandle;
// The desktop's scale factor: the window is this many times the size the settings keep, so
// that its picture stays as large as the dialogs GTK scales alike.
extern int windowScale;

// The end of the "Quit" command: destroys the window and ends the program with exit code 0
// (on Linux there are no display settings to restore).
[[noreturn]] void quitProgram();

// F11: the window fills the screen, or goes back to its size; the setting follows. The
// picture scales through the reshape, as when the window is resized by hand.
void toggleFullScreen();

// GLUT's number of the F11 key.
constexpr int kFullScreenKey = 11;
