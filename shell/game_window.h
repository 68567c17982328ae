// The one GLUT window of the game.
#pragma once

// The GLUT window id, set when the window is created.
extern int gameWindowHandle;

// The end of the "Quit" command: destroys the window and ends the program with exit code 0
// (on Linux there are no display settings to restore).
[[noreturn]] void quitProgram();
