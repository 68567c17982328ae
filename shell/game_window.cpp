#include "shell/game_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

int gameWindowHandle = 0;

void quitProgram() {
  if (gameWindowHandle) glutDestroyWindow(gameWindowHandle);
  gameWindowHandle = 0;
  std::exit(0);
}
