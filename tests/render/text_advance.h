// Where the outline font leaves the origin after a text: its advance in em (and its rise,
// which a text on its base line keeps at 0).
#pragma once

#include <GL/gl.h>

#include "render/text.h"

struct TextOrigin {
  double x, y;
};

inline TextOrigin originAfter(const char* text) {
  glPushMatrix();
  glLoadIdentity();
  PrintText("%s", text);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  return {m[12], m[13]};
}
