/*
 * Draws the panel beside the map, the top bar and the camera controls, and prepares the texts they
 * show. Labels that do not change are compiled into a display list, while DrawSidePanel draws the
 * values, buttons and fields anew on each call from the PanelValues that currentPanelValues builds
 * out of the game tables and the shown record. The panel uses units that reach 64 across with y
 * upward, but the background list uses pixels up to 639 by 479, so each needs its own projection
 * set by the caller.
 */
#include "render/side_panel.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "render/map_markers.h"
#include "render/render_lists.h"
#include "render/scene.h"
#include "render/screen_record.h"
#include "render/text.h"
#include "render/textures.h"
#include "state/game_state.h"
#include "toolkit/translate.h"

namespace {

constexpr float kLight = 0.8f;
constexpr float kMid = 0.5f;

void yellow() {
  glColor3f(1.0f, 1.0f, 0.0f);
}
void green() {
  glColor3f(0.0f, 1.0f, 0.0f);
}
void red() {
  glColor3f(1.0f, 0.0f, 0.0f);
}
void black() {
  glColor3f(0.0f, 0.0f, 0.0f);
}
// Sets a colour only, which GL allows between glBegin and glEnd; the batches below rely on that to
// change colour midway.
void grey(float level) {
  glColor3f(level, level, level);
}

// Emits the corners in the order given and needs an open GL_QUADS batch.
void quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  glVertex2f(ax, ay);
  glVertex2f(bx, by);
  glVertex2f(cx, cy);
  glVertex2f(dx, dy);
}

void line(float ax, float ay, float bx, float by) {
  glVertex2f(ax, ay);
  glVertex2f(bx, by);
}

// A dark box with a light bottom and left edge and a darker top and right edge; the right
// strip starts at yr.
void drawBevelledBox(float x0, float y0, float x1, float y1, float yr) {
  glBegin(GL_QUADS);
  grey(0.2f);
  quad(x0, y0, x0, y1, x1, y1, x1, y0);
  grey(kLight);
  quad(x0, y0 + 0.1f, x1 - 0.1f, y0 + 0.1f, x1 - 0.1f, y0, x0, y0);
  quad(x0, y0, x0, y1, x0 + 0.1f, y1, x0 + 0.1f, y0);
  grey(kMid);
  quad(x0, y1, x1 - 0.1f, y1, x1 - 0.1f, y1 - 0.1f, x0, y1 - 0.1f);
  quad(x1 - 0.1f, yr, x1 - 0.1f, y1, x1, yr, x1, y1);
  glEnd();
}

// The edges of a button inside an open GL_QUADS batch: dark below and left when raised,
// light there when pressed.
void emitButtonFrame(float x0, float y0, float x1, float y1, bool pressed) {
  // Swapping the two greys is all that makes the button look pressed. No face is drawn, so what
  // lies behind stays visible.
  float c1 = pressed ? kLight : 0.0f;
  float c2 = pressed ? 0.0f : kLight;
  grey(c1);
  quad(x0, y0 + 0.1f, x1 - 0.1f, y0 + 0.1f, x1 - 0.1f, y0, x0, y0);
  quad(x0, y0 + 0.1f, x0, y1, x0 + 0.1f, y1, x0 + 0.1f, y0 + 0.1f);
  grey(c2);
  quad(x0, y1, x1 - 0.1f, y1, x1 - 0.1f, y1 - 0.1f, x0, y1 - 0.1f);
  quad(x1 - 0.1f, y0 + 0.1f, x1 - 0.1f, y1, x1, y1, x1, y0 + 0.1f);
}

void drawButtonFrame(float x0, float y0, float x1, float y1, bool pressed) {
  glBegin(GL_QUADS);
  emitButtonFrame(x0, y0, x1, y1, pressed);
  glEnd();
}

// Corners in panel units. In the table below, the first five boxes stand in the order of the
// focusField numbers 0 to 4, which drawFieldText compares with; the last two are the check boxes.
struct FieldBox {
  float x0, y0, x1, y1;
};
// The seven white fields: fighters, destroyers, AUTOMOVE target, "Send from", "Send to",
// "Display Fleets", "Display Planets".
constexpr FieldBox kWhiteFields[7] = {{43, 3.8f, 45.5f, 5}, {43, 1.8f, 45.5f, 3}, {57, 5.8f, 60, 7},
                                      {49, 15.8f, 52, 17},  {49, 13.8f, 52, 15},  {48, 12, 49, 13},
                                      {48, 10, 49, 11}};

// A sunken outline around a white field, inside an open GL_LINES batch.
void emitFieldOutline(const FieldBox& f) {
  // Black on top and right with light at left and bottom makes the field look sunken. The left and
  // bottom lines sit 0.1 outside the white area.
  black();
  line(f.x0 - 0.1f, f.y1, f.x1, f.y1);
  line(f.x1, f.y1, f.x1, f.y0 - 0.1f);
  grey(kLight);
  line(f.x0 - 0.1f, f.y1, f.x0 - 0.1f, f.y0 - 0.1f);
  line(f.x0 - 0.1f, f.y0 - 0.1f, f.x1, f.y0 - 0.1f);
}

// A field's text with the text cursor "|" right after it when the field has the focus.
void drawFieldText(float x, float y, int field, const char* text) {
  glPushMatrix();
  glTranslatef(x, y, 0.0f);
  // Passed through "%s" so that a percent sign in the text is not taken for a format.
  PrintText("%s", text);
  // Needs no position of its own, because it continues where the text ended; the pop then drops
  // that advance.
  if (ShownScreen().focusField == field) PrintText("|");
  glPopMatrix();
}

// Fixed texts read from the tables are printed with a bound, as they may lack their NUL.
template <size_t N>
int boundOf(const char (&)[N]) {
  // The most characters a "%.*s" may read, leaving out the last byte: 3 for a char[4]. The
  // parameter accepts arrays only, so a pointer cannot yield a wrong size.
  return static_cast<int>(N - 1);
}

}  // namespace

void PrintTextAt(float x, float y, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Longer results are cut to 255 characters.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  glPushMatrix();
  glTranslatef(x, y, 0.0f);
  // The text is already formatted, so it goes through "%s" and any percent sign left in it is
  // printed as it is.
  PrintText("%s", text);
  glPopMatrix();
}

void formatDistance(char* out, size_t size, int dx, int dy, int dz) {
  // Widened to 64 bits before multiplying, so that the squares cannot overflow an int.
  int64_t squares = int64_t{dx} * dx + int64_t{dy} * dy + int64_t{dz} * dz;
  double d = std::sqrt(static_cast<double>(squares));
  // Works in whole hundredths, cut rather than rounded: offsets 1, 2, 0 give 2.236, then 223, then
  // "2.23". The two-digit padding matters for 8, 1, 0, where 806 must become "8.06" and not "8.6".
  int32_t v = truncToInt(d * 100.0);
  snprintf(out, size, "%d.%02d", v / 100, v % 100);
}

PanelValues currentPanelValues() {
  // Every text starts out empty, and the early returns below leave the rest that way;
  // DrawSidePanel takes an empty row as nothing to print.
  PanelValues t{};
  snprintf(t.round, sizeof t.round, "%03d", roundNumber);
  snprintf(t.framesPerSecond, sizeof t.framesPerSecond, "%2d", framesPerSecond);
  // Round and frame rate are filled in before this, so they show even when no game runs.
  if (!Session.gameRunning) return t;

  const int p = drawingSlot();
  snprintf(t.player, sizeof t.player, "%.*s", boundOf(PlayerNames[2 * p]), PlayerNames[2 * p]);
  const int cx = ShownScreen().cursorX, cy = ShownScreen().cursorY, cz = ShownScreen().cursorZ;
  snprintf(t.grid, sizeof t.grid, "%d %d %d", cx, cy, cz);
  // The same test guards the print in DrawSidePanel, so an unset distance is not shown.
  if (ShownScreen().sourceX != -1)
    formatDistance(t.distance, sizeof t.distance, ShownScreen().sourceX - cx,
                   ShownScreen().sourceY - cy, ShownScreen().sourceZ - cz);
  const bool cursorValid =
      cx >= 0 && cx < kGridSide && cy >= 0 && cy < kGridSide && cz >= 0 && cz < kGridSide;
  // All that follows reads the cursor's sector, so a cursor off the grid must stop here to keep
  // the index into Intel valid. The hovered fleet's text is skipped with it.
  if (!cursorValid) return t;

  const SectorView& v = Intel[sectorNumber(cx, cy, cz)][p];
  const int o = v.owner;
  // A sector that never had a planet (owner -2) has no garrison entry: the neutral entry,
  // where deep-space ships of nobody sit, stands in for it.
  int garrisonIndex = fleetIndexOf(o);
  if (garrisonIndex < 0) garrisonIndex = 0;
  const Fleet& garrison = v.fleets[garrisonIndex];
  snprintf(t.planet, sizeof t.planet, "%.*s", boundOf(v.name), v.name);
  // The garrison first, then the ally's ships, each as fighters with destroyers in brackets: 12
  // fighters and 3 destroyers with no ally ships read "012 (3) / 000 (0)".
  snprintf(t.ships, sizeof t.ships, "%03d (%d) / %03d (%d)", garrison.fighters, garrison.destroyers,
           v.allyFleetCopy.fighters, v.allyFleetCopy.destroyers);
  // Sums over every side's ships in 64 bits, as the total may exceed what one fleet's count can
  // hold.
  int64_t fighters = 0, destroyers = 0;
  for (const Fleet& f : v.fleets) {
    fighters += f.fighters;
    destroyers += f.destroyers;
  }
  // Entry 0 of fleets belongs to nobody, so slot p is found at p + 1.
  const Fleet& own = v.fleets[p + 1];
  snprintf(t.inOrbit, sizeof t.inOrbit, "%03d (%d) / %03d (%d)",
           truncToInt(static_cast<double>(fighters)), truncToInt(static_cast<double>(destroyers)),
           own.fighters, own.destroyers);
  if (!Options.simpleRules) snprintf(t.techLevel, sizeof t.techLevel, "%1.2f", garrison.techLevel);
  snprintf(t.production, sizeof t.production, "%d", truncToInt(v.production));
  snprintf(t.combat, sizeof t.combat, "%d", v.combatRate);
  // Shown in units of five by integer division: 17 stored gives 3.
  snprintf(t.defenses, sizeof t.defenses, "%d", v.defenses / 5);
  snprintf(t.owner, sizeof t.owner, "%s", playerName(o));
  if (Options.unknownTeritory) snprintf(t.infoAge, sizeof t.infoAge, "%d", v.infoAge);
  // Left uninitialised on purpose of the call below: it is read only if fleetLineDrawn returned
  // true. A fleet of 40 fighters and 2 destroyers first arriving in round 12 reads "040 (2) R12".
  FleetLine line;
  if (fleetLineDrawn(ShownScreen().hoveredFleetLine, &line))
    snprintf(t.fleet, sizeof t.fleet, "%03lld (%lld) R%d", static_cast<long long>(line.fighters),
             static_cast<long long>(line.destroyers), line.firstArrival);
  return t;
}

void CompileBackgroundList() {
  // The list base and the texture name are stored in the list as they are now, so the texture must
  // exist first, and a new texture name calls for compiling again.
  glNewList(static_cast<GLuint>(ShownScreen().gl.listBase + kBackgroundList), GL_COMPILE);
  glEnable(GL_TEXTURE_2D);
  // Replace mode shows the texture in its own colours, whatever colour is current. Modulate is put
  // back at the end, because the planets need their owner's tint multiplied in.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, ShownScreen().gl.textures[kBackgroundTexture].textureId);
  glBegin(GL_QUADS);
  glTexCoord2i(0, 0);
  glVertex2i(0, 0);
  // The texture repeats 12 times across and 9 times down, which keeps the tiles nearly square: 639
  // / 12 and 479 / 9 are both about 53 pixels. This needs the texture's wrap mode to be repeat.
  glTexCoord2i(0, 9);
  glVertex2i(0, 479);
  glTexCoord2i(12, 9);
  glVertex2i(639, 479);
  glTexCoord2i(12, 0);
  glVertex2i(639, 0);
  glEnd();
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  glEndList();
}

namespace {

void printLabel(const PanelLabel& l) {
  // The translation is looked up at each call, so a label inside a display list keeps the language
  // in force when the list was compiled.
  PrintTextAt(l.x, l.y, "%s", tr(l.text));
}

// The labels of the top bar and the information box, then those of the AUTOMOVE box and the
// fields; each with the room up to the value box, field, line or edge it stands before.
constexpr PanelLabel kTopLabels[] = {
    {3.5f, 46.6f, trMark("Round:"), 4.0f},       {14.0f, 46.6f, "FPS:", 2.5f},
    {44.0f, 46.0f, trMark("Player:"), 6.5f},     {44.0f, 42.0f, trMark("Grid:"), 6.5f},
    {44.0f, 40.0f, trMark("Planet:"), 6.5f},     {44.0f, 38.0f, trMark("Ships:"), 6.5f},
    {44.0f, 36.0f, trMark("In orbit:"), 6.5f},   {44.0f, 34.0f, trMark("TL:"), 6.5f},
    {44.0f, 32.0f, trMark("Production:"), 6.5f}, {44.0f, 30.0f, trMark("Combat:"), 6.5f},
    {44.0f, 28.0f, trMark("Defenses:"), 6.5f},   {44.0f, 26.0f, trMark("Owner:"), 6.5f},
    {44.0f, 22.0f, trMark("Distance:"), 6.5f}};
// The last number is the room to the next thing on the row: "Fighters" has 46 + 6.8 = 52.8, just
// short of the dividing line at 53, and "Send from:" has 43 + 5.9 = 48.9, just short of its field
// at 49.
constexpr PanelLabel kFieldLabels[] = {{50.0f, 8.0f, "AUTOMOVE", 13.9f},
                                       {43.0f, 6.0f, trMark("Move anything over:"), 11.8f},
                                       {46.0f, 4.0f, trMark("Fighters"), 6.8f},
                                       {46.0f, 2.0f, trMark("Destroyers"), 6.8f},
                                       {55.0f, 6.0f, trMark("To"), 1.9f},
                                       {43.0f, 16.0f, trMark("Send from:"), 5.9f},
                                       {43.0f, 14.0f, trMark("Send to:"), 5.9f},
                                       {50.0f, 12.2f, trMark("Display Fleets"), 13.9f},
                                       {50.0f, 10.2f, trMark("Display Planets"), 13.9f}};
// Kept apart from the top labels because it is drawn only while Options.unknownTeritory is set,
// which the compiled list could not follow.
constexpr PanelLabel kInfoAgeLabel{44.0f, 24.0f, trMark("InfoAge:"), 6.5f};
// The buttons' captions, inside their frames.
constexpr PanelLabel kCommandsLabel{45.0f, 19.0f, trMark("Commands"), 5.8f};
// The room ends at the inner side of the frame's right strip: 55 + 4.8 = 59.8, where the frame
// ends at 59.9 and its strip is 0.1 wide.
constexpr PanelLabel kEndTurnLabel{55.0f, 19.0f, trMark("End Turn"), 4.8f};
constexpr PanelLabel kDoItLabel{57.0f, 3.0f, trMark("Do It"), 3.8f};
// The camera controls' captions, each before the next one or the panel.
constexpr PanelLabel kCameraLabels[] = {{8.5f, 4.3f, trMark("Viewlevel:"), 13.0f},
                                        {21.6f, 4.3f, trMark("Rotation:"), 8.5f},
                                        {30.2f, 4.3f, trMark("Zoomlevel:"), 11.5f}};

}  // namespace

std::vector<PanelLabel> PanelLabels() {
  // Gathers copies from the separate tables; a label kept in a new table or constant has to be
  // added here as well.
  std::vector<PanelLabel> all(std::begin(kTopLabels), std::end(kTopLabels));
  all.insert(all.end(), std::begin(kFieldLabels), std::end(kFieldLabels));
  all.insert(all.end(), {kInfoAgeLabel, kCommandsLabel, kEndTurnLabel, kDoItLabel});
  all.insert(all.end(), std::begin(kCameraLabels), std::end(kCameraLabels));
  return all;
}

void CompilePanelLabelsList() {
  glNewList(static_cast<GLuint>(ShownScreen().gl.listBase + kPanelLabelsList), GL_COMPILE);
  yellow();
  for (const PanelLabel& l : kTopLabels) printLabel(l);
  // The lines get a batch of their own, closed before any text, because PrintTextAt changes the
  // matrix and GL forbids that between glBegin and glEnd.
  glBegin(GL_LINES);
  grey(0.4f);
  line(42, 9, 64, 9);
  line(53, 7, 53, 0);
  line(42, 9, 42, 0);
  glEnd();
  // The frame lines left the colour grey.
  yellow();
  for (const PanelLabel& l : kFieldLabels) printLabel(l);
  glEndList();
}

void DrawCameraControls() {
  glEnable(GL_BLEND);
  // Only the arrow faces are translucent. The later colours are set with glColor3f, which puts
  // alpha back to 1.
  glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
  glBegin(GL_TRIANGLES);
  // Three corner points per arrow: view up and down, rotation up, right, down and left, then zoom
  // up and down. The edges drawn below repeat these positions by hand, about 0.1 outside, so
  // moving an arrow means moving its edges too.
  const float arrows[8][6] = {{10, 3, 10.5f, 4, 11, 3}, {10, 2, 11, 2, 10.5f, 1},
                              {23, 3, 23.5f, 4, 24, 3}, {24, 3, 25, 2.5f, 24, 2},
                              {24, 2, 23.5f, 1, 23, 2}, {23, 2, 22, 2.5f, 23, 3},
                              {32, 3, 32.5f, 4, 33, 3}, {32, 2, 33, 2, 32.5f, 1}};
  for (const auto& a : arrows) {
    glVertex2f(a[0], a[1]);
    glVertex2f(a[2], a[3]);
    glVertex2f(a[4], a[5]);
  }
  glEnd();
  glBegin(GL_LINES);
  grey(kLight);
  line(23.5f, 4.1f, 24, 3.1f);
  line(24, 3.1f, 25, 2.6f);
  line(22.9f, 2.9f, 22.9f, 2.1f);
  line(22.9f, 2.1f, 23.9f, 2.1f);
  grey(0.4f);
  line(22.9f, 2.9f, 23.9f, 2.9f);
  line(23.9f, 2.9f, 23.9f, 2.1f);
  line(22, 2.4f, 23, 1.9f);
  line(23, 1.9f, 23.5f, 0.9f);
  // The view arrows, then the same edges for the zoom arrows 22 units to the right.
  for (float shift : {0.0f, 22.0f}) {
    grey(kLight);
    line(11.1f + shift, 3, 10.6f + shift, 4);
    grey(0.4f);
    line(9.9f + shift, 2.9f, 11.1f + shift, 2.9f);
    grey(kLight);
    line(10 + shift, 2.1f, 11 + shift, 2.1f);
    grey(0.4f);
    line(9.9f + shift, 2.1f, 10.4f + shift, 1);
  }
  glEnd();
  // The signs are placed on the arrow faces, so they must come after the triangles.
  black();
  PrintTextAt(10.25f, 3.1f, "+");
  PrintTextAt(32.25f, 3.1f, "+");
  PrintTextAt(10.25f, 1.3f, "-");
  PrintTextAt(32.25f, 1.3f, "-");
  yellow();
  for (const PanelLabel& l : kCameraLabels) printLabel(l);
  glDisable(GL_BLEND);
}

void CompileCameraControlsList() {
  glNewList(static_cast<GLuint>(ShownScreen().gl.listBase + kCameraControlsList), GL_COMPILE);
  DrawCameraControls();
  glEndList();
}

void DrawSidePanel() {
  const int slot = sessionSlot();
  // Taken once, so all rows come from the same state; the row table below points into this object.
  const PanelValues t = currentPanelValues();
  // The top bar.
  drawBevelledBox(7.5f, 46.3f, 10.0f, 47.6f, 46.1f);
  // drawBevelledBox leaves its last edge colour current, so the text colour has to be set after
  // each box.
  red();
  PrintTextAt(8.0f, 46.6f, "%s", t.round);
  drawBevelledBox(16.5f, 46.3f, 19.0f, 47.6f, 46.1f);
  red();
  PrintTextAt(17.0f, 46.6f, "%s", t.framesPerSecond);
  // The information box.
  drawBevelledBox(50.5f, 21.5f, 63.0f, 47.0f, 21.5f);
  if (Session.gameRunning) {
    green();
    // The heights match those of the captions in kTopLabels, so moving a row means changing both.
    // The rows for distance and age are drawn separately, since they have conditions of their own.
    const struct {
      float y;
      const char* text;
    } rows[] = {{46, t.player}, {44, t.fleet},    {42, t.grid},      {40, t.planet},
                {38, t.ships},  {36, t.inOrbit},  {34, t.techLevel}, {32, t.production},
                {30, t.combat}, {28, t.defenses}, {26, t.owner}};
    for (const auto& row : rows)
      if (row.text[0]) PrintTextAt(51.0f, row.y, "%s", row.text);
    // This caption comes and goes with its value, so it cannot be part of the compiled labels.
    if (t.fleet[0]) {
      yellow();
      PrintTextAt(44.0f, 44.0f, "Fleet:");
    }
  }
  if (Options.unknownTeritory) {
    yellow();
    printLabel(kInfoAgeLabel);
    if (Session.gameRunning && t.infoAge[0]) {
      green();
      PrintTextAt(51.0f, 24.0f, "%s", t.infoAge);
    }
  }
  if (Session.gameRunning && ShownScreen().sourceX != -1) {
    green();
    PrintTextAt(51.0f, 22.0f, "%s", t.distance);
  }
  // "Commands" and "End Turn".
  drawButtonFrame(44.8f, 18.7f, 50.9f, 20.0f, ShownScreen().commandsPressed);
  yellow();
  printLabel(kCommandsLabel);
  drawButtonFrame(54.8f, 18.7f, 59.9f, 20.0f, ShownScreen().endTurnPressed);
  yellow();
  printLabel(kEndTurnLabel);
  // "Do It" and the white fields in one batch.
  glBegin(GL_QUADS);
  emitButtonFrame(55.8f, 2.7f, 60.9f, 4.0f, ShownScreen().autoMovePressed);
  // Changes the colour from the button's edges to the fields within the same batch.
  glColor3f(1.0f, 1.0f, 1.0f);
  for (const FieldBox& f : kWhiteFields) quad(f.x0, f.y0, f.x0, f.y1, f.x1, f.y1, f.x1, f.y0);
  glEnd();
  // Their outlines and the check marks.
  glBegin(GL_LINES);
  // Drawn after the white areas, so that the right and top lines, which lie on their borders, are
  // not painted over.
  for (const FieldBox& f : kWhiteFields) emitFieldOutline(f);
  black();
  // The crosses join the corners of the last two boxes of kWhiteFields and must move with them.
  if (ShownScreen().showPlanets[slot]) {
    line(48, 10, 49, 11);
    line(48, 11, 49, 10);
  }
  if (ShownScreen().showFleets[slot]) {
    line(48, 12, 49, 13);
    line(48, 13, 49, 12);
  }
  glEnd();
  // "Do It" and the field contents.
  yellow();
  printLabel(kDoItLabel);
  black();
  // Room for any 32-bit number: at most 11 characters with the sign, and the NUL.
  char number[16];
  snprintf(number, sizeof number, "%d", Session.autoMoveFighters[slot]);
  // The third argument is the field's focusField number, which decides where the text cursor
  // appears.
  drawFieldText(43.0f, 4.0f, 0, number);
  snprintf(number, sizeof number, "%d", Session.autoMoveDestroyers[slot]);
  drawFieldText(43.0f, 2.0f, 1, number);
  char sector[4];
  // Reads at most three characters, so a target that fills its array without a NUL is still
  // printed correctly, and the result always fits with its NUL.
  snprintf(sector, sizeof sector, "%.3s", Session.autoMoveTarget[slot]);
  drawFieldText(57.5f, 6.0f, 2, sector);
  snprintf(sector, sizeof sector, "%.3s", ShownScreen().sendFromLabel[slot]);
  drawFieldText(49.5f, 16.0f, 3, sector);
  snprintf(sector, sizeof sector, "%.3s", ShownScreen().sendToLabel[slot]);
  drawFieldText(49.5f, 14.0f, 4, sector);
}
