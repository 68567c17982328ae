/*
 * Wraps the shown record's tooltip text and draws it in a box with immediate-mode GL. DrawTooltip
 * has wrapText fill a local array, sizes the box from the line count and longest line, clamps its
 * position, then draws edge, background and text in that order. The lines point into the record's
 * text, which must stay unchanged until they are printed.
 */
#include "render/tooltip.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "render/screen_record.h"
#include "render/text.h"

namespace {

constexpr int kLineWidth = 40;  // characters
constexpr int kMaxLines = 8;
constexpr float kEm = 0.8f;        // panel units
constexpr float kAdvance = 0.62f;  // a wide character's advance, in em
constexpr float kLineStep = 1.1f;  // in em

}  // namespace

int wrapText(const char* text, int width, TextLine* lines, int capacity) {
  int count = 0;
  const char* p = text;
  while (*p != '\0' && count < capacity) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const int rest = static_cast<int>(std::strlen(p));
    int length = std::min(rest, width);
    if (length < rest) {
      // Back to the last space that ends a word inside the width, if there is one.
      int cut = length;
      while (cut > 0 && p[cut] != ' ') --cut;
      // With width 8, "hello world" steps back from index 8 to the space at 5 and yields "hello";
      // with no space found, the word is split at the width, so a positive width guarantees
      // progress.
      if (cut > 0) length = cut;
    }
    lines[count++] = {p, length};
    p += length;
  }
  return count;
}

void DrawTooltip() {
  const ScreenRecord& screen = ShownScreen();
  if (screen.tooltip[0] == '\0') return;
  TextLine lines[kMaxLines];
  const int count = wrapText(screen.tooltip, kLineWidth, lines, kMaxLines);
  int widest = 0;
  for (int i = 0; i < count; ++i) widest = std::max(widest, lines[i].length);
  const float width = static_cast<float>(widest) * kAdvance * kEm + 1.0f;
  const float height = static_cast<float>(count) * kLineStep * kEm + 0.8f;
  // Below and right of the pointer, moved inside the window where it would leave it.
  const float px = static_cast<float>(screen.tooltipX) / 10.0f;
  // Tooltip y grows downward but panel y upward, hence the subtraction.
  const float py = 47.9f - static_cast<float>(screen.tooltipY) / 10.0f;
  // std::clamp needs ordered bounds: 40 characters make the width 20.84, leaving an upper bound of
  // 42.86.
  const float x0 = std::clamp(px + 1.0f, 0.2f, 63.7f - width);
  const float y1 = std::clamp(py - 1.5f, height + 0.2f, 47.7f);
  const float y0 = y1 - height;
  glBegin(GL_QUADS);
  glColor3f(0.75f, 0.75f, 0.6f);
  glVertex2f(x0 - 0.1f, y0 - 0.1f);
  glVertex2f(x0 + width + 0.1f, y0 - 0.1f);
  glVertex2f(x0 + width + 0.1f, y1 + 0.1f);
  glVertex2f(x0 - 0.1f, y1 + 0.1f);
  glColor3f(0.1f, 0.1f, 0.15f);
  glVertex2f(x0, y0);
  glVertex2f(x0 + width, y0);
  glVertex2f(x0 + width, y1);
  glVertex2f(x0, y1);
  glEnd();
  glColor3f(1.0f, 1.0f, 0.8f);
  for (int i = 0; i < count; ++i) {
    glPushMatrix();
    glTranslatef(x0 + 0.5f, y1 - 0.4f - static_cast<float>(i + 1) * kLineStep * kEm + 0.2f, 0.0f);
    glScalef(kEm, kEm, 1.0f);
    // The precision ends the line, as no terminator follows it in the text.
    PrintText("%.*s", lines[i].length, lines[i].start);
    glPopMatrix();
  }
}
