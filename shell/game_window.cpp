#include "shell/game_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "shell/settings.h"

int gameWindowHandle = 0;
int windowScale = 1;

void quitProgram() {
  if (gameWindowHandle) glutDestroyWindow(gameWindowHandle);
  gameWindowHandle = 0;
  std::exit(0);
}

void toggleFullScreen() {
  if (!gameWindowHandle) return;
  const bool on = !settings().fullScreen;
  // Set first: the reshape that follows must not take the screen's size as the window's.
  setFullScreen(on);
  if (on) {
    glutFullScreen();
  } else {
    glutLeaveFullScreen();
    glutReshapeWindow(settings().windowWidth * windowScale, settings().windowHeight * windowScale);
  }
}
