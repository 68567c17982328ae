#include "render/map_markers.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/frame.h"
#include "render/scene.h"
#include "render/screen_record.h"
#include "render/text.h"
#include "state/fleet_origins.h"
#include "state/transit_index.h"

namespace {

constexpr int kRingSegments = 24;
// The ring lies just outside the sphere and inside its cell of the flat map (half-side 20 for
// radius 15); the home planet's reaches in to the sphere, nearly twice as wide.
constexpr float kRingInner = 1.12f, kRingOuter = 1.3f;
constexpr float kHomeInner = 1.0f;

void colourOf(const Rgb8& c) {
  glColor3ub(c.r, c.g, c.b);
}

void annulus(float inner, float outer) {
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i <= kRingSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRingSegments;
    const float c = std::cos(a), s = std::sin(a);
    glVertex3f(inner * c, inner * s, 0.0f);
    glVertex3f(outer * c, outer * s, 0.0f);
  }
  glEnd();
}

// The rotation of the model-view matrix dropped: what follows faces the viewer.
void faceViewer() {
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) m[column * 4 + row] = column == row ? 1.0f : 0.0f;
  glLoadMatrixf(m);
}

bool isHomeOf(int sector, int p) {
  if (!isPlayerSlot(p)) return false;
  const int x = homeX[p], y = homeY[p], z = homeZ[p];
  if (x < 0 || x >= kGridSide || y < 0 || y >= kGridSide || z < 0 || z >= kGridSide) return false;
  return sectorNumber(x, y, z) == sector;
}

// The projected fleet lines of the last frame, in map viewport pixels, for the labels.
struct ProjectedLine {
  float fromX, fromY, toX, toY;
  bool originKnown;
};
FleetLine lastLines[kMaxFleetLines];
ProjectedLine lastProjected[kMaxFleetLines];
int lastLineCount = 0;

// Window position of a galaxy-frame point under the current matrices, in viewport pixels.
bool project(const double model[16], const double projection[16], const int viewport[4], double x,
             double y, double z, float* px, float* py) {
  double wx, wy, wz;
  if (gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz) != GL_TRUE) return false;
  if (wz < 0.0 || wz > 1.0) return false;
  *px = static_cast<float>(wx - viewport[0]);
  *py = static_cast<float>(wy - viewport[1]);
  return true;
}

// The shaft and the head of an arrow to (tx, ty), stopped `gap` pixels short of it: the shaft
// into an open GL_LINES batch, or the head into an open GL_TRIANGLES batch.
void emitArrow(const ProjectedLine& l, float gap, float head, bool shaft) {
  const float dx = l.toX - l.fromX, dy = l.toY - l.fromY;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length < 1.0f) return;
  const float ux = dx / length, uy = dy / length;
  const float ex = l.toX - ux * gap, ey = l.toY - uy * gap;
  if (shaft) {
    glVertex2f(l.fromX, l.fromY);
    glVertex2f(ex, ey);
    return;
  }
  glVertex2f(ex, ey);
  glVertex2f(ex - ux * head - uy * head * 0.5f, ey - uy * head + ux * head * 0.5f);
  glVertex2f(ex - ux * head + uy * head * 0.5f, ey - uy * head - ux * head * 0.5f);
}

// Prints at window-pixel height `em` with its base line at (x, y) of the current projection.
void printAt(float x, float y, float em, const char* text) {
  glPushMatrix();
  glTranslatef(x, y, 0.0f);
  glScalef(em, em, 1.0f);
  PrintText("%s", text);
  glPopMatrix();
}

}  // namespace

MapPalette shownPalette() {
  return ShownScreen().colourSafePalette ? MapPalette::ColourSafe : MapPalette::Standard;
}

void drawOwnerRing(int sector, int p, float radius, bool faceCamera, bool picking) {
  if (sector < 0 || sector >= kSectorCount || p < 0 || p >= kViewsPerSector) return;
  const SectorView& view = Intel[sector][p];
  if (!view.hasPlanet) return;
  const bool lit = glIsEnabled(GL_LIGHTING);
  const bool textured = glIsEnabled(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  if (faceCamera) faceViewer();
  if (picking) {
    annulus(0.0f, radius * kRingOuter);
  } else {
    colourOf(paletteColour(shownPalette(), paletteEntryOfOwner(view.owner)));
    const bool home = view.owner == p && isHomeOf(sector, p);
    annulus(radius * (home ? kHomeInner : kRingInner), radius * kRingOuter);
  }
  glPopMatrix();
  if (lit) glEnable(GL_LIGHTING);
  if (textured) glEnable(GL_TEXTURE_2D);
}

int collectFleetLines(int p, FleetLine* lines, int capacity) {
  int count = 0;
  if (!isPlayerSlot(p) || capacity <= 0) return 0;
  forEachTransitSlotInUse([&](int target, int i) {
    const FleetSlot& slot = TransitTable[target][i];
    if (slot.owner != p || int64_t{slot.fighters} + slot.destroyers <= 0) return;
    const int origin = fleetOrigin(target, i);
    const int turns = static_cast<int8_t>(slot.turnsLeft);
    const int arrival = roundNumber + (turns > 1 ? turns : 1);
    // Slots come in target order: a group of the same target and origin is among the last
    // lines of this target.
    int found = -1;
    for (int k = count - 1; k >= 0 && lines[k].target == target; --k)
      if (lines[k].origin == origin) found = k;
    if (found < 0 && count == capacity) found = count - 1;
    if (found < 0) {
      lines[count++] = FleetLine{origin, target, arrival, 0, 0, 0};
      found = count - 1;
    }
    FleetLine& line = lines[found];
    line.fleets += 1;
    line.fighters += slot.fighters;
    line.destroyers += slot.destroyers;
    line.firstArrival = std::min(line.firstArrival, arrival);
  });
  return count;
}

void DrawFleetLines(const FleetFrame& frame) {
  lastLineCount = 0;
  const int p = localPlayer();
  if (!isPlayerSlot(p) || !ShownScreen().showFleets[sessionSlot()]) return;
  lastLineCount = collectFleetLines(p, lastLines, kMaxFleetLines);
  if (lastLineCount == 0) return;
  double model[16], projection[16];
  int viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  auto position = [&frame](int sector, int axis) {
    const int digit = axis == 0 ? sectorX(sector) : axis == 1 ? sectorY(sector) : sectorZ(sector);
    const int from = axis == 0 ? frame.x0 : axis == 1 ? frame.y0 : frame.z0;
    const double v = static_cast<double>((digit - from) * frame.spacing + frame.offset);
    return axis == 2 ? -v : v;
  };
  const float em = static_cast<float>(viewport[3]) / 40.0f;
  // The map viewport in its own pixels, drawn over the scene.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, viewport[2], 0, viewport[3]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const bool depth = glIsEnabled(GL_DEPTH_TEST), lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(2.0f);
  colourOf(paletteColour(shownPalette(), p));
  int drawn = 0;
  for (int k = 0; k < lastLineCount; ++k) {
    const FleetLine& line = lastLines[k];
    if (frame.flat && sectorZ(line.target) != 0) continue;
    ProjectedLine& out = lastProjected[drawn];
    if (!project(model, projection, viewport, position(line.target, 0), position(line.target, 1),
                 position(line.target, 2), &out.toX, &out.toY))
      continue;
    out.originKnown =
        line.origin >= 0 && !(frame.flat && sectorZ(line.origin) != 0) &&
        project(model, projection, viewport, position(line.origin, 0), position(line.origin, 1),
                position(line.origin, 2), &out.fromX, &out.fromY);
    // Without a known origin a short arrow comes in from the upper left.
    if (!out.originKnown) {
      out.fromX = out.toX - 2.2f * em;
      out.fromY = out.toY + 2.2f * em;
    }
    lastLines[drawn] = line;
    ++drawn;
  }
  lastLineCount = drawn;
  // All shafts in one batch, all heads in another; the heads stop at the target's ring.
  for (GLenum batch : {GL_LINES, GL_TRIANGLES}) {
    glBegin(batch);
    for (int k = 0; k < lastLineCount; ++k)
      emitArrow(lastProjected[k], 1.5f * em, 0.8f * em, batch == GL_LINES);
    glEnd();
  }
  // One arrival label per target, its earliest round; a label that would cover one already
  // placed is left out, so that a crowded map stays readable.
  struct Box {
    float x0, y0, x1, y1;
  };
  Box placed[kMaxFleetLines];
  int placedCount = 0;
  for (int k = 0; k < lastLineCount; ++k) {
    if (k > 0 && lastLines[k - 1].target == lastLines[k].target) continue;
    int first = lastLines[k].firstArrival;
    for (int j = k + 1; j < lastLineCount && lastLines[j].target == lastLines[k].target; ++j)
      first = std::min(first, lastLines[j].firstArrival);
    char label[16];
    const int length = std::snprintf(label, sizeof label, "R%d", first);
    const float x = lastProjected[k].toX + 1.2f * em, y = lastProjected[k].toY - 1.8f * em;
    const Box box{x, y, x + 0.7f * em * static_cast<float>(length), y + em};
    bool covers = false;
    for (int i = 0; i < placedCount && !covers; ++i)
      covers = box.x0 < placed[i].x1 && placed[i].x0 < box.x1 && box.y0 < placed[i].y1 &&
               placed[i].y0 < box.y1;
    if (covers) continue;
    placed[placedCount++] = box;
    printAt(x, y, em, label);
  }
  glLineWidth(1.0f);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (lit) glEnable(GL_LIGHTING);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

int fleetLineAt(float mapX, float mapY, FleetLine* line) {
  const float em = static_cast<float>(MapViewport().height) / 40.0f;
  const float reach = 0.4f * em;
  for (int k = lastLineCount - 1; k >= 0; --k) {
    const ProjectedLine& l = lastProjected[k];
    const float dx = l.toX - l.fromX, dy = l.toY - l.fromY;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((mapX - l.fromX) * dx + (mapY - l.fromY) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = l.fromX + t * dx - mapX, ey = l.fromY + t * dy - mapY;
    if (ex * ex + ey * ey <= reach * reach) {
      if (line) *line = lastLines[k];
      return k;
    }
  }
  return -1;
}

bool fleetLineDrawn(int index, FleetLine* line) {
  if (index < 0 || index >= lastLineCount) return false;
  *line = lastLines[index];
  return true;
}

void DrawLegend() {
  if (!ShownScreen().legendShown || !Session.gameRunning) return;
  const int p = localPlayer();
  const int ally = isPlayerSlot(p) ? allyOf(p) : -1;
  const MapPalette palette = shownPalette();
  // The players on the left of the camera controls, the others on their right: both corners
  // below the map are free.
  struct Entry {
    int colour;
    const char* name;
    const char* mark;
  };
  Entry left[kConfigurableSlots], right[4];
  int leftCount = 0, rightCount = 0;
  for (int slot = 0; slot < kConfigurableSlots; ++slot) {
    if (PlayerType[slot] == kNoPlayer) continue;
    const char* mark = slot == p ? " (you)" : slot == ally ? " (ally)" : "";
    left[leftCount++] = {slot, playerName(slot), mark};
  }
  right[rightCount++] = {kAlienSlot, playerName(kAlienSlot), ""};
  right[rightCount++] = {kRobotSlot, playerName(kRobotSlot), ""};
  right[rightCount++] = {kPaletteNeutral, "Neutral", ""};
  right[rightCount++] = {kPaletteUnknown, "unknown", ""};
  auto column = [palette](float x, const Entry* entries, int count, int nameLength) {
    for (int i = 0; i < count; ++i) {
      const float y = 4.6f - 1.3f * static_cast<float>(i);
      colourOf(paletteColour(palette, entries[i].colour));
      glBegin(GL_QUADS);
      glVertex2f(x, y);
      glVertex2f(x + 0.7f, y);
      glVertex2f(x + 0.7f, y + 0.7f);
      glVertex2f(x, y + 0.7f);
      glEnd();
      char text[48];
      std::snprintf(text, sizeof text, "%.*s%s", nameLength, entries[i].name, entries[i].mark);
      glPushMatrix();
      glTranslatef(x + 1.0f, y, 0.0f);
      glScalef(0.8f, 0.8f, 1.0f);
      PrintText("%s", text);
      glPopMatrix();
    }
  };
  column(0.4f, left, leftCount, 8);
  column(36.6f, right, rightCount, 9);
}
