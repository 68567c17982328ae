/*
 * Sets the window's start-up GL state and questions GLX and Xlib about whichever context is
 * current at the time of the call. Callers pass in no display or window, so the questions have an
 * answer only while a context is current. The frame code uses the drawable's size and the buffer's
 * age to decide whether its static layer must be drawn again.
 */
#include "render/gl_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cstring>

namespace {

void perspective(int w, int h, double nearPlane, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(w) / static_cast<double>(h), nearPlane, farPlane);
  glMatrixMode(GL_MODELVIEW);
}

// True when the space-separated list names `name` (a whole word, not a longer name's start).
bool hasExtension(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  // Resuming one character further on finds a whole word after a partial hit: in
  // "GLX_EXT_buffer_age2 GLX_EXT_buffer_age" the first match is followed by '2' and passed over.
  for (const char* at = list ? std::strstr(list, name) : nullptr; at;
       at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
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
  // The aspect ratio divides by the height, so a height of 0 is taken as 1.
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

bool CurrentDrawableSize(int* width, int* height) {
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  // On failure the outputs keep what the caller put in them; startDrawing relies on this by
  // filling in its own window size first.
  if (!XGetGeometry(display, drawable, &root, &x, &y, &w, &h, &border, &depth)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

int BackBufferAge() {
#ifdef GLX_BACK_BUFFER_AGE_EXT
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return -1;
  static Display* checked = nullptr;
  static bool supported = false;
  // The extension string is searched once per display and the answer kept for later calls.
  if (checked != display) {
    checked = display;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    supported = hasExtension(extensions, "GLX_EXT_buffer_age");
  }
  if (!supported) return -1;
  unsigned int age = 0;
  glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
  return static_cast<int>(age);
#else
  return -1;
#endif
}
