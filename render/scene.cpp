/*
 * Draws the sectors one player slot knows about, as the visible map or as flat colours for mouse
 * picking. currentMapLayout chooses the layout from the options, zoom level and "Send from" text,
 * and both DrawMapObjects and DrawPickingObjects switch on it, so the two images share one
 * arrangement. The 3-D layouts all run through walkCube and differ in their CubeRange; the flat
 * map has its own pair of loops. Spheres, ships and the small wire cube are display lists, to be
 * compiled once the shown record holds its list base and quadric, and before a map is drawn.
 */
#include "render/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "render/map_markers.h"
#include "render/render_lists.h"
#include "render/screen_record.h"

namespace {

// Where the sectors of a 3-D layout sit: the first sector of the range, how many per axis,
// the spacing and offset of their centres, which planet and ship list they use, and the
// half-size of their wire markers.
struct CubeRange {
  // May be negative in a zoomed range near the edge; walkCube skips what falls off the grid.
  int x0, y0, z0;
  int count;
  int spacing;
  // Added to index times spacing to reach a sector's centre, so it is about half the spacing: 20
  // of 40, 40 of 80, 66 of 133.
  int offset;
  int listIndex;  // 0, 1, 2: planetLists + i and shipLists + i
  float cubeHalf;
};

GLuint listOf(int offset) {
  return static_cast<GLuint>(ShownScreen().gl.listBase + offset);
}

GLUquadric* quadric() {
  // Null in a record at its start-up values, which is why the compile functions test it before
  // calling gluSphere.
  return static_cast<GLUquadric*>(ShownScreen().gl.sphere);
}

// The focus of the zoomed views: the "Send from" characters minus '0'.
void focusDigits(int f[3]) {
  // Reads three characters without looking for a NUL, so the label must hold three;
  // currentMapLayout checks that before it picks a zoomed layout. "357" gives 3, 5, 7.
  const char* label = ShownScreen().sendFromLabel[sessionSlot()];
  for (int i = 0; i < 3; ++i) f[i] = label[i] - '0';
}

// A zoomed range is centred on the focus sector. Zoom2 around "357" starts at 1, 3, 5 with five
// sectors per axis, so the focus has index 2 and its centre lies at 2 * 80 + 40 = 200, the middle
// of the 400 units spanned.
CubeRange cubeRangeOf(MapLayout layout) {
  if (layout == MapLayout::WholeGalaxy) return {0, 0, 0, kGridSide, 40, 20, 0, 15.0f};
  int f[3];
  focusDigits(f);
  switch (layout) {
    case MapLayout::Zoom1:
      return {f[0] - 4, f[1] - 4, f[2] - 4, 9, 40, 20, 0, 15.0f};
    case MapLayout::Zoom2:
      return {f[0] - 2, f[1] - 2, f[2] - 2, 5, 80, 40, 1, 30.0f};
    default:
      return {f[0] - 1, f[1] - 1, f[2] - 1, 3, 133, 66, 2, 45.0f};
  }
}

constexpr float kPlanetRadius[3] = {15.0f, 30.0f, 45.0f};

// Guards the index into Intel: a coordinate must pass here before it goes to sectorNumber.
bool isDigit(int d) {
  return d >= 0 && d < kGridSide;
}

// The 12 edges of the cube from (-h, -h, -h) to (h, h, h), lighting off while they are drawn.
void drawWireCube(float h) {
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  // Each axis gives the four edges that run along it, one for each sign pair of the other two axes
  // u and w, so 3 * 4 = 12. For axis 1, u is 2 and w is 0.
  for (int axis = 0; axis < 3; ++axis) {
    for (int a = -1; a <= 1; a += 2) {
      for (int b = -1; b <= 1; b += 2) {
        float from[3], to[3];
        int u = (axis + 1) % 3, w = (axis + 2) % 3;
        from[axis] = -h;
        to[axis] = h;
        from[u] = to[u] = a * h;
        from[w] = to[w] = b * h;
        glVertex3fv(from);
        glVertex3fv(to);
      }
    }
  }
  glEnd();
  // Lighting goes on whatever it was before, so the cube belongs in the visible pass only.
  glEnable(GL_LIGHTING);
}

void drawMarkerCube(const CubeRange& range) {
  // The compiled cube has half-size 15, the cubeHalf that goes with list index 0; the larger ones
  // are drawn directly.
  if (range.listIndex == 0)
    glCallList(listOf(kCubeList));
  else
    drawWireCube(range.cubeHalf);
}

void setColour(const Rgb& c) {
  glColor3f(c.r, c.g, c.b);
}

// One tenth per grid step: sector 3, 5, 7 is painted 0.3, 0.5, 0.7, and decodePickDigit reads each
// level back with a tolerance of 0.04. Lighting or texturing would alter the colour and with it
// the sector found.
void setPickColour(int x, int y, int z) {
  glColor3f(static_cast<float>(x) * 0.1f, static_cast<float>(y) * 0.1f,
            static_cast<float>(z) * 0.1f);
}

// Texturing is on for the sphere alone, so that it does not reach the ships and wire markers drawn
// later.
void callTexturedPlanet(const SectorView& view, int listIndex) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(view.textureId));
  glCallList(listOf(kPlanetLists + listIndex));
  glDisable(GL_TEXTURE_2D);
}

void callShip(int listIndex) {
  glPushMatrix();
  glCallList(listOf(kShipLists + listIndex));
  glPopMatrix();
}

bool atCursor(int x, int y, int z) {
  return x == ShownScreen().cursorX && y == ShownScreen().cursorY && z == ShownScreen().cursorZ;
}
bool atSource(int x, int y, int z) {
  return x == ShownScreen().sourceX && y == ShownScreen().sourceY && z == ShownScreen().sourceZ;
}

// The markers of a 3-D layout, at the sector's position: cursor, source, threat, fleet on
// the way (the last one shifted by one unit so that it shows beside an equal cube).
void drawMarkers3D(const CubeRange& range, int x, int y, int z, int p) {
  int s = sectorNumber(x, y, z);
  // At the source the grey cube takes the place of the white one, since both would cover the same
  // edges.
  if (atCursor(x, y, z) && !atSource(x, y, z)) {
    glColor3f(1.0f, 1.0f, 1.0f);
    drawMarkerCube(range);
  }
  if (atSource(x, y, z)) {
    glColor3f(0.5f, 0.5f, 0.5f);
    drawMarkerCube(range);
  }
  if (threatSum(s, p) > 0) {
    glColor3f(1.0f, 0.0f, 0.0f);
    drawMarkerCube(range);
  }
  if (fleetOnTheWay(s, p)) {
    // This shift is not undone here; walkCube pops the matrix right after the markers.
    glTranslatef(-1.0f, -1.0f, -1.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawMarkerCube(range);
  }
}

// One pass over the sectors of a 3-D layout, visible or picking.
void walkCube(MapLayout layout, bool picking) {
  const CubeRange range = cubeRangeOf(layout);
  // Two different indexes: p selects whose knowledge is read from Intel, slot selects the display
  // settings, which exist for the configurable slots only.
  const int p = drawingSlot();
  const int slot = sessionSlot();
  for (int i = 0; i < range.count; ++i) {
    for (int j = 0; j < range.count; ++j) {
      for (int k = 0; k < range.count; ++k) {
        int x = range.x0 + i, y = range.y0 + j, z = range.z0 + k;
        // Must come before sectorNumber. Zoom1 around x = 1 starts at -3, so its first three
        // columns stay empty while the others keep their places.
        if (!isDigit(x) || !isDigit(y) || !isDigit(z)) continue;
        const SectorView& view = Intel[sectorNumber(x, y, z)][p];
        // Tested in both passes, so a sector that is not drawn cannot be picked either.
        if (!sectorShown(view)) continue;
        if (picking)
          setPickColour(x, y, z);
        else
          setColour(sectorColour(sectorNumber(x, y, z), p));
        glPushMatrix();
        // Grid z grows towards negative GL z: in the whole galaxy, sector 0, 0, 2 is centred at
        // (20, 20, -100).
        glTranslatef(static_cast<float>(i * range.spacing + range.offset),
                     static_cast<float>(j * range.spacing + range.offset),
                     static_cast<float>(-k * range.spacing - range.offset));
        // A planet takes precedence over ships: the ship model appears only where there is no
        // planet, and with planets switched off a planet's sector shows just its markers.
        if (view.hasPlanet) {
          if (ShownScreen().showPlanets[slot]) {
            if (picking)
              glCallList(listOf(kPlanetLists + range.listIndex));
            else
              callTexturedPlanet(view, range.listIndex);
            drawOwnerRing(sectorNumber(x, y, z), p, kPlanetRadius[range.listIndex], true, picking);
          }
        } else if (ShownScreen().showFleets[slot]) {
          callShip(range.listIndex);
        }
        // Markers must stay out of the picking image: the source cube's 0.5, 0.5, 0.5 would read
        // back as sector 5, 5, 5, and drawWireCube would leave lighting on for the sectors after
        // it.
        if (!picking) drawMarkers3D(range, x, y, z, p);
        glPopMatrix();
      }
    }
  }
  if (!picking) DrawFleetLines({range.x0, range.y0, range.z0, range.spacing, range.offset, false});
}

void translateToFlatSector(int x, int y, int z) {
  // The centre of the cell: sector 3, 5, 0 goes to (140, 220, -20).
  glTranslatef(static_cast<float>(40 * x + 20), static_cast<float>(40 * y + 20),
               static_cast<float>(-40 * z - 20));
}

// The outline of one flat-map cell (its top left corner at the origin), lighting off.
void drawSquareOutline() {
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  glVertex3f(0, 0, 15);
  glVertex3f(40, 0, 15);
  glVertex3f(40, 0, 15);
  glVertex3f(40, -40, 15);
  glVertex3f(40, -40, 15);
  glVertex3f(0, -40, 15);
  glVertex3f(0, -40, 15);
  glVertex3f(0, 0, 15);
  glEnd();
  glEnable(GL_LIGHTING);
}

void drawFlatGrid() {
  glDisable(GL_LIGHTING);
  glColor3f(0.8f, 0.8f, 0.0f);
  for (int v = 0; v < 400; v += 40) {
    glBegin(GL_LINES);
    glVertex3f(static_cast<float>(v), 0, -5);
    glVertex3f(static_cast<float>(v), 400, -5);
    glEnd();
  }
  for (int v = 0; v < 400; v += 40) {
    glBegin(GL_LINES);
    glVertex3f(0, static_cast<float>(v), -5);
    glVertex3f(400, static_cast<float>(v), -5);
    glEnd();
  }
  glEnable(GL_LIGHTING);
}

// Flat-map markers, drawn over everything: threat, fleet on the way (its shift stays for the
// squares after it), cursor, source.
void drawFlatMarkers(int x, int y, int p) {
  int s = sectorNumber(x, y, 0);
  bool sourceHere =
      ShownScreen().sourceX == x && ShownScreen().sourceY == y && ShownScreen().sourceZ == 0;
  // From the cell's centre to its top left corner, where the outline starts: (140, 220) becomes
  // (120, 240). The outline's z of 15 ends up at -20 - 0.1 + 15 = -5.1, close to the grid's -5.
  glTranslatef(-20.0f, 20.0f, -0.1f);
  // Keeps the planet from hiding the squares and lets later squares cover earlier ones. The test
  // is still off on return; DrawFlatMap turns it on again.
  glDisable(GL_DEPTH_TEST);
  if (threatSum(s, p) > 0) {
    glColor3f(1.0f, 0.0f, 0.0f);
    drawSquareOutline();
  }
  if (fleetOnTheWay(s, p)) {
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawSquareOutline();
  }
  if (ShownScreen().cursorX == x && ShownScreen().cursorY == y && ShownScreen().cursorZ == 0 &&
      !sourceHere) {
    glColor3f(1.0f, 1.0f, 1.0f);
    drawSquareOutline();
  }
  if (sourceHere) {
    glColor3f(0.5f, 0.5f, 0.5f);
    drawSquareOutline();
  }
}

// The saucer hull around the ship's sphere at scale k: 8 corner triangles and 8 arm quads.
void drawShipHull(float k) {
  // Scaling the coordinates here rather than the matrix leaves the normals at unit length, so all
  // three sizes are lit alike.
  auto vertex = [k](float x, float y, float z) { glVertex3f(x * k, y * k, z * k); };
  // Takes unscaled coordinates, so the limit of 5 separates 7.5 from 2.5 at every k. The normals
  // have unit length: 0.43588 and 0.9 squared add up to 1.
  auto rimNormal = [](float x, float y) {
    // Rim vertices at (±7.5, ±2.5) lean towards x less than those at (±2.5, ±7.5).
    bool wide = (x > 5.0f || x < -5.0f);
    float sx = x > 0 ? 1.0f : -1.0f, sy = y > 0 ? 1.0f : -1.0f;
    if (wide)
      glNormal3f(sx * 0.43588f, sy * 0.9f, 0.0f);
    else
      glNormal3f(sx * 0.9f, sy * 0.43588f, 0.0f);
  };
  auto hubNormal = [](float x, float y, float z) {
    glNormal3f(x > 0 ? 0.8f : -0.8f, y > 0 ? 0.4f : -0.4f, z > 0 ? 0.4472f : -0.4472f);
  };
  auto rim = [&](float x, float y) {
    rimNormal(x, y);
    vertex(x, y, 0.0f);
  };
  auto hub = [&](float x, float y, float z) {
    hubNormal(x, y, z);
    vertex(x, y, z);
  };
  // Mirroring one triangle into the four quadrants reverses its winding in two of them, so the
  // hull needs face culling off.
  const float quadrants[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  glBegin(GL_TRIANGLES);
  for (float sz : {1.0f, -1.0f}) {
    for (const auto& q : quadrants) {
      rim(7.5f * q[0], 2.5f * q[1]);
      rim(2.5f * q[0], 7.5f * q[1]);
      hub(2.5f * q[0], 2.5f * q[1], 1.25f * sz);
    }
  }
  glEnd();
  glBegin(GL_QUADS);
  // The square between the arms is left open. Its corners, such as (2.5, 2.5, 1.25), lie 3.75 from
  // the centre, inside the sphere of radius 5 that CompileShipLists adds, so no hole shows.
  for (float h : {1.25f, -1.25f}) {
    rim(-2.5f, 7.5f);
    rim(2.5f, 7.5f);
    hub(2.5f, 2.5f, h);
    hub(-2.5f, 2.5f, h);
    rim(-2.5f, -7.5f);
    rim(2.5f, -7.5f);
    hub(2.5f, -2.5f, h);
    hub(-2.5f, -2.5f, h);
    rim(-7.5f, 2.5f);
    hub(-2.5f, 2.5f, h);
    hub(-2.5f, -2.5f, h);
    rim(-7.5f, -2.5f);
    rim(7.5f, 2.5f);
    hub(2.5f, 2.5f, h);
    hub(2.5f, -2.5f, h);
    rim(7.5f, -2.5f);
  }
  glEnd();
}

}  // namespace

int drawingSlot() {
  const int p = localPlayer();
  return isPlayerSlot(p) ? p : 0;
}

MapLayout currentMapLayout() {
  if (Options.plain2DMap) return MapLayout::FlatMap;
  const int slot = sessionSlot();
  // The bound copes with a label that lacks its NUL. With fewer than three characters there is no
  // focus, so the zoom level is ignored.
  if (strnlen(ShownScreen().sendFromLabel[slot], sizeof ShownScreen().sendFromLabel[slot]) < 3)
    return MapLayout::WholeGalaxy;
  switch (ShownScreen().zoomLevel[slot]) {
    case 1:
      return MapLayout::Zoom1;
    case 2:
      return MapLayout::Zoom2;
    case 3:
      return MapLayout::Zoom3;
    default:
      return MapLayout::WholeGalaxy;
  }
}

bool sectorShown(const SectorView& view) {
  // Without a planet the fighters alone decide; destroyers are not looked at.
  return view.hasPlanet != 0 || view.ownerFleetCopy.fighters > 0;
}

Rgb sectorColour(int sector, int p) {
  const SectorView& view = Intel[sector][p];
  const int o = view.owner;
  const int a = Alliance[p].partner;
  // Later tests override earlier ones, so their order matters. partner is the ally's slot plus
  // one, 0 for none: without an ally, a - 1 is -1 and an unowned sector matches the ally test,
  // until the o < 0 test after it replaces the colour.
  Rgb c{1.0f, 0.5f, 0.5f};
  if (o == a - 1) c = {1.0f, 1.0f, 0.2f};
  if (o < 0) c = {0.5f, 1.0f, 0.5f};
  if (o == p) {
    // The home counts only with all three coordinates on the grid; otherwise the slot's sectors
    // all get the 0.9 grey.
    bool home = sectorNumber(homeX[p], homeY[p], homeZ[p]) == sector && homeX[p] >= 0 &&
                homeX[p] < kGridSide && homeY[p] >= 0 && homeY[p] < kGridSide && homeZ[p] >= 0 &&
                homeZ[p] < kGridSide;
    c = home ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.9f, 0.9f, 0.9f};
  }
  if (o == kAlienSlot) c = {1.0f, 0.5f, 1.0f};
  if (o == kRobotSlot) c = {0.1f, 0.1f, 1.0f};
  return c;
}

int64_t threatSum(int sector, int p) {
  const SectorView& view = Intel[sector][p];
  const int o = view.owner;
  // partner is one-based like the entries of fleets, where slot n has entry n + 1, so it can be
  // compared with k directly.
  const int e = isPlayerSlot(o) ? Alliance[o].partner : 0;
  const int a = Alliance[p].partner;
  const bool guarded = o == p || (a != 0 && o == a - 1);
  int64_t sum = 0;
  for (int k = 0; k < kFleetSides; ++k) {
    // The owner's and its ally's ships are no threat. If slot 0 looks at its own sector and is
    // allied with slot 2, entries 1 and 3 are skipped and the others add up; in an unallied
    // foreigner's sector only entry 1 counts.
    if (k == o + 1 || k == e) continue;
    // Widened before adding, so that large fleets cannot overflow the sum.
    if (k == p + 1 || guarded) sum += int64_t{view.fleets[k].fighters} + view.fleets[k].destroyers;
  }
  return sum;
}

bool fleetOnTheWay(int sector, int p) {
  for (const FleetSlot& slot : TransitTable[sector]) {
    if (slot.owner == p && int64_t{slot.fighters} + slot.destroyers > 0) return true;
  }
  return false;
}

void CompilePlanetLists() {
  const int coarse = softwareRenderer ? 6 : 8;
  const struct {
    double radius;
    int slices;
  } spheres[3] = {{15.0, coarse}, {30.0, 16}, {45.0, 20}};
  for (int i = 0; i < 3; ++i) {
    glNewList(listOf(kPlanetLists + i), GL_COMPILE);
    // Without a quadric the list is still made, but empty, so calling it draws nothing.
    if (quadric()) gluSphere(quadric(), spheres[i].radius, spheres[i].slices, spheres[i].slices);
    glEndList();
  }
}

void CompileShipLists() {
  for (int k = 1; k <= 3; ++k) {
    glNewList(listOf(kShipLists + k - 1), GL_COMPILE);
    // Radius 5, 10 or 15, in step with the hull's scale k.
    if (quadric()) gluSphere(quadric(), 5.0 * k, 8, 8);
    drawShipHull(static_cast<float>(k));
    glEndList();
  }
}

void CompileCubeList() {
  glNewList(listOf(kCubeList), GL_COMPILE);
  drawWireCube(15.0f);
  glEndList();
}

void DrawWholeGalaxy() {
  walkCube(MapLayout::WholeGalaxy, false);
}
void DrawZoom1() {
  walkCube(MapLayout::Zoom1, false);
}
void DrawZoom2() {
  walkCube(MapLayout::Zoom2, false);
}
void DrawZoom3() {
  walkCube(MapLayout::Zoom3, false);
}
void PickWholeGalaxy() {
  walkCube(MapLayout::WholeGalaxy, true);
}
void PickZoom1() {
  walkCube(MapLayout::Zoom1, true);
}
void PickZoom2() {
  walkCube(MapLayout::Zoom2, true);
}
void PickZoom3() {
  walkCube(MapLayout::Zoom3, true);
}

void DrawFlatMap() {
  const int p = drawingSlot();
  const int slot = sessionSlot();
  drawFlatGrid();
  for (int x = 0; x < kGridSide; ++x) {
    for (int y = 0; y < kGridSide; ++y) {
      const int s = sectorNumber(x, y, 0);
      const SectorView& view = Intel[s][p];
      if (!sectorShown(view)) continue;
      setColour(sectorColour(s, p));
      glPushMatrix();
      translateToFlatSector(x, y, 0);
      if (view.hasPlanet) {
        if (ShownScreen().showPlanets[slot]) {
          glEnable(GL_TEXTURE_2D);
          glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(view.textureId));
          glPushMatrix();
          // GLU builds the sphere with its poles on the z axis. The turn about x stands them
          // upright along y, and the turn about z spins the texture a quarter round that axis. The
          // inner push keeps both away from the ring and markers.
          glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
          glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
          glCallList(listOf(kPlanetLists));
          glPopMatrix();
          glDisable(GL_TEXTURE_2D);
          drawOwnerRing(s, p, kPlanetRadius[0], false, false);
        }
      } else if (ShownScreen().showFleets[slot]) {
        callShip(0);
      }
      drawFlatMarkers(x, y, p);
      // The pop drops the markers' shifts, and the depth test must be back on before the next
      // planet.
      glPopMatrix();
      glEnable(GL_DEPTH_TEST);
    }
  }
  DrawFleetLines({0, 0, 0, 40, 20, true});
}

void PickFlatMap() {
  const int p = drawingSlot();
  // The same shift as in drawFlatMarkers, so the picking cells line up with the marker squares. It
  // is not popped: the caller's matrix stays moved.
  glTranslatef(-20.0f, 20.0f, -0.1f);
  for (int s = 0; s < kSectorCount; ++s) {
    if (!sectorShown(Intel[s][p])) continue;
    const int x = sectorX(s), y = sectorY(s), z = sectorZ(s);
    setPickColour(x, y, z);
    glPushMatrix();
    translateToFlatSector(x, y, z);
    // The whole 40 by 40 cell is painted, so a click beside the planet still finds its sector.
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 15);
    glVertex3f(40, 0, 15);
    glVertex3f(40, -40, 15);
    glVertex3f(0, -40, 15);
    glEnd();
    // The owner ring lies in the planet's plane, behind the cell: seen from the side it may
    // reach past the cell, and is picked there as the planet is.
    if (ShownScreen().showPlanets[sessionSlot()]) {
      // Cancels the shift made before the loop, which puts the ring back on the sector's centre.
      glTranslatef(20.0f, -20.0f, 0.1f);
      drawOwnerRing(s, p, kPlanetRadius[0], false, true);
    }
    glPopMatrix();
  }
}

void DrawMapObjects() {
  switch (currentMapLayout()) {
    case MapLayout::FlatMap:
      DrawFlatMap();
      break;
    case MapLayout::Zoom1:
      DrawZoom1();
      break;
    case MapLayout::Zoom2:
      DrawZoom2();
      break;
    case MapLayout::Zoom3:
      DrawZoom3();
      break;
    case MapLayout::WholeGalaxy:
      DrawWholeGalaxy();
      break;
  }
}

void DrawPickingObjects() {
  switch (currentMapLayout()) {
    case MapLayout::FlatMap:
      PickFlatMap();
      break;
    case MapLayout::Zoom1:
      PickZoom1();
      break;
    case MapLayout::Zoom2:
      PickZoom2();
      break;
    case MapLayout::Zoom3:
      PickZoom3();
      break;
    case MapLayout::WholeGalaxy:
      PickWholeGalaxy();
      break;
  }
}
