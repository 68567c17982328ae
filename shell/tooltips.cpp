/*
 * Keeps two hover results up to date in ThisScreen: a help text found in a constant table of
 * boxes, and the fleet line under the pointer. updateTooltip() adds up rest time in the file's
 * hover record; when that reaches the delay, it asks tooltipAt() for a text and stores it with its
 * position before drawing. An empty ThisScreen.tooltip means that none is shown, so the text
 * doubles as the flag. updateFleetHover() keeps no rest time and reacts at once.
 */
#include "shell/tooltips.h"

#include "render/frame.h"
#include "render/map_markers.h"
#include "shell/map_screen.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "state/game_state.h"

namespace {

struct Tooltip {
  ScreenBox box;
  const char* text;
};

// A panel row: its label at panel height y (units of 10 pixels from the bottom) and its value.
constexpr ScreenBox row(int x0, int x1, float y) {
  // Panel heights count upwards and box edges downwards, hence the subtraction from 480. For y =
  // 40 the box runs from about 69 to 83, for y = 42 from about 49 to 63, so rows two units apart
  // leave a gap of some 6 pixels.
  return {x0, x1, static_cast<int>(480 - 10 * (y + 1.1f)), static_cast<int>(480 - 10 * (y - 0.3f))};
}

// The panel rows, its buttons and fields, and the camera arrows below the map.
constexpr Tooltip kTooltips[] = {
    {row(35, 100, 46.6f), "Round: the number of the round being played."},
    {row(140, 190, 46.6f), "FPS: the frames drawn in the last second."},
    {row(440, 630, 46.0f), "Player: the player whose map and knowledge this screen shows."},
    {row(440, 630, 42.0f),
     "Grid: the sector under the pointer, as x y z (0 to 9 each). Click it to send a fleet "
     "from or to it."},
    {row(440, 630, 40.0f),
     "Planet: the name of the planet in that sector; Deep Space where there "
     "is none."},
    {row(440, 630, 38.0f),
     "Ships: the owner's ships there, then its ally's, as fighters (destroyers) / fighters "
     "(destroyers). A destroyer counts as five fighters."},
    {row(440, 630, 36.0f),
     "In orbit: all ships there of every side, then your own, as fighters (destroyers) / "
     "fighters (destroyers)."},
    {row(440, 630, 34.0f),
     "TL: the tech level of the planet and its ships: a fleet travels that many sectors a "
     "round, and hits harder against ships of a lower level."},
    {row(440, 630, 32.0f),
     "Production: the points the planet produces each round, spent as its production plan "
     "says (Commands, Production)."},
    {row(440, 630, 30.0f),
     "Combat: the combat rate (1 to 75): the higher it is, the more shots of its ships hit."},
    {row(440, 630, 28.0f),
     "Defenses: the planet's defenses; each point takes about 1 in 100 off the damage that "
     "attackers of its own tech level do there."},
    {row(440, 630, 26.0f), "Owner: who holds the planet, as far as you know."},
    {row(440, 630, 24.0f),
     "InfoAge: how many rounds old your knowledge of this sector is (0: seen this round)."},
    {row(440, 630, 22.0f),
     "Distance: from the Send from sector to the sector under the pointer, in sectors."},
    {kCommandsBox,
     "Commands: the menu of New, Load, Save, Planet Infos, Make Aliance, Production, "
     "End Turn, About and Quit (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+E, Ctrl+Q)."},
    {kEndTurnBox, "End Turn: ends your turn once the pointer has been over the map (Ctrl+E)."},
    {{430, 520, 310, 320},
     "Send from: the sector your fleet leaves from. Click a sector of yours on the map or type "
     "three digits; Backspace drops it."},
    {{430, 520, 330, 340},
     "Send to: the sector the fleet goes to. Type three digits and Enter opens Send Fleet; a "
     "click on the map does the same."},
    {{480, 620, 350, 360},
     "Display Fleets: shows or hides ships in deep space and the arrows of your fleets in "
     "flight (click)."},
    {{480, 620, 370, 380}, "Display Planets: shows or hides the planets and their rings (click)."},
    {{430, 520, 430, 440},
     "Fighters: AUTOMOVE leaves this many fighters in each sector and sends the rest (digits; "
     "Tab or a click moves to the next field)."},
    {{430, 520, 450, 460},
     "Destroyers: AUTOMOVE leaves this many destroyers in each sector and "
     "sends the rest (digits)."},
    {{550, 600, 410, 420}, "To: the sector AUTOMOVE sends to (three digits)."},
    {kDoItBox,
     "Do It: from every sector of yours without known foreign ships, sends the ships above the "
     "two numbers to the To sector. The 'a' key lets the computer play your moves instead."},
    {kViewUp, "Viewlevel +: moves the camera nearer (PageUp)."},
    {kViewDown, "Viewlevel -: moves the camera farther away (PageDown)."},
    {kRotateUp, "Rotation: turns the cube a quarter turn upwards (the Up arrow key)."},
    {kRotateDown, "Rotation: turns the cube a quarter turn downwards (the Down arrow key)."},
    {kRotateLeft, "Rotation: turns the cube a quarter turn to the left (the Left arrow key)."},
    {kRotateRight, "Rotation: turns the cube a quarter turn to the right (the Right arrow key)."},
    {kZoomUp, "Zoomlevel +: shows a smaller part of the cube around the Send from sector, larger."},
    {kZoomDown, "Zoomlevel -: shows a larger part of the cube again."},
};

// The pointer position last seen and how long it has stayed there. The start at -1, -1 lies off
// the screen, so the first tick with the pointer on it counts as a move.
struct Hover {
  int x = -1, y = -1;
  int restedMs = 0;
} hover;

void takeAway() {
  // updateTooltip() comes here on every tick while the setting is off and on every move; without
  // this return each of those calls would redraw the frame.
  if (ThisScreen.tooltip[0] == '\0') return;
  ThisScreen.tooltip[0] = '\0';
  ThisScreen.redrawRequested = 1;
  drawScreen();
}

}  // namespace

const char* tooltipAt(int x, int y) {
  // The first box that holds the point wins, so the table's order decides wherever two boxes
  // overlap.
  for (const Tooltip& t : kTooltips)
    if (t.box.contains(x, y)) return t.text;
  return nullptr;
}

void updateTooltip(int elapsedMs) {
  if (!tooltipsShown()) {
    takeAway();
    return;
  }
  if (ThisScreen.Input.mouseX != hover.x || ThisScreen.Input.mouseY != hover.y) {
    hover.x = ThisScreen.Input.mouseX;
    hover.y = ThisScreen.Input.mouseY;
    // The tick that sees a move adds nothing itself. With later ticks of 250 ms the sum goes 250,
    // 500, 750, and the third one passes the delay of 600.
    hover.restedMs = 0;
    takeAway();
    return;
  }
  // Once the delay is reached the lookup is not repeated, even if it found no box; a move or
  // resetTooltip() starts the wait again.
  if (ThisScreen.tooltip[0] != '\0' || hover.restedMs >= kTooltipDelayMs) return;
  hover.restedMs += elapsedMs > 0 ? elapsedMs : 0;
  if (hover.restedMs < kTooltipDelayMs) return;
  const char* text = tooltipAt(hover.x, hover.y);
  if (!text) return;
  copyText(ThisScreen.tooltip, text);
  ThisScreen.tooltipX = hover.x;
  ThisScreen.tooltipY = hover.y;
  drawScreen();
}

void updateFleetHover() {
  int line = -1;
  if (mouseIn(kMapArea)) {
    const ViewportRect map = MapViewport();
    // The pointer is in 640 x 480 units with y downward, while the line test gets window pixels
    // relative to the map's viewport with y upward. In a 1280 x 960 window, pointer (320, 120)
    // becomes (640, 720) before the viewport's origin is taken off.
    const float x = static_cast<float>(windowWidth * ThisScreen.Input.mouseX / 640 - map.x);
    const float y =
        static_cast<float>(windowHeight * (480 - ThisScreen.Input.mouseY) / 480 - map.y);
    line = fleetLineAt(x, y, nullptr);
  }
  if (line == ThisScreen.hoveredFleetLine) return;
  if (line < 0) ThisScreen.redrawRequested = 1;
  ThisScreen.hoveredFleetLine = line;
  drawScreen();
}

void resetTooltip() {
  // Forgetting the position too makes the next tick count as a move, so a pointer that stays put
  // waits the full delay again.
  hover = Hover{};
  takeAway();
}
