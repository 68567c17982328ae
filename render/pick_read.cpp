#include "render/pick_read.h"

#include <GL/gl.h>

void ReadPickPixel(int column, int row, float rgb[3]) {
  // The picking image is drawn into the back buffer, which keeps it after a swap.
  glReadBuffer(GL_BACK);
  glReadPixels(column, row, 1, 1, GL_RGB, GL_FLOAT, rgb);
}
