#include "gl_window.h"

#include <GL/freeglut.h>

#include <cstdlib>

namespace {
int testWindow = 0;
void drawNothing() {}
}  // namespace

bool MakeTestGlContextCurrent() {
  if (testWindow != 0) {
    glutSetWindow(testWindow);
    return true;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  // Another test of this program may have started GLUT already; it must not start twice.
  if (!glutGet(GLUT_INIT_STATE)) {
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
  }
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
  glutInitWindowSize(kTestWindowWidth, kTestWindowHeight);
  testWindow = glutCreateWindow("test_render");
  if (testWindow != 0) glutDisplayFunc(drawNothing);
  return testWindow != 0;
}
