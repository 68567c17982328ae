#include "render/gl_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

namespace {

void perspective(int w, int h, double nearPlane, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(w) / static_cast<double>(h), nearPlane, farPlane);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void InitOpenGl(int w, int h) {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDisable(GL_DITHER);
  perspective(w, h > 0 ? h : 1, static_cast<double>(0.1f), 100.0);
}

void ReshapeProjection(int w, int h) {
  glViewport(0, 0, w, h);
  perspective(w, h, 479.0, 500.0);
}

void EnableDepthTest() {
  glEnable(GL_DEPTH_TEST);
}

const char* RendererName() {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

void CurrentGlWindow(void** xDisplay, unsigned long* xWindow) {
  *xDisplay = glXGetCurrentDisplay();
  *xWindow = glXGetCurrentDrawable();
}
