// The game window as the window manager and the X server see it. Left to freeglut, the close
// box would end the program at once, and a window destroyed from outside would leave the
// program running without one. Here the close box becomes a request that the game answers
// at its next tick, and the end of the window is noticed so that the program can end too.
#pragma once

// Watches the GLUT window `xWindow` on GLUT's own X connection `xDisplay` (a Display*): from
// now on freeglut no longer sees the close box's message.
void watchGameWindow(void* xDisplay, unsigned long xWindow);
// True once for each press of the close box since the last call.
bool takeCloseRequest();
// True once the window has been destroyed.
bool gameWindowGone();
