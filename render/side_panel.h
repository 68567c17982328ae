// The overlay around the map: the tiled background, the fixed labels, the camera controls and
// the side panel with the description of the sector under the cursor, the buttons, the text
// fields and the display check boxes. Drawn in panel units (gluOrtho2D(0, 63.9, 0, 47.9)).
#pragma once

#include <cstddef>
#include <vector>

// The texts of the information box and the top bar for the current state. An empty text is
// not drawn.
struct PanelValues {
  char round[16];
  char framesPerSecond[16];
  char player[32];
  char grid[32];
  char planet[32];
  char ships[64];
  char inOrbit[64];
  char techLevel[32];
  char production[16];
  char combat[16];
  char defenses[16];
  char owner[32];
  char infoAge[16];
  char distance[24];
  char fleet[48];  // the own fleets of the arrow under the pointer
};
PanelValues currentPanelValues();

// The distance between two sectors with two decimals, truncated (5.099 gives "5.09").
void formatDistance(char* out, size_t size, int dx, int dy, int dz);

// Compile the tiled background, the fixed labels and the camera controls into their lists.
void CompileBackgroundList();
void CompilePanelLabelsList();
void CompileCameraControlsList();
// The camera controls; only executed while cameraControlsList is compiled.
void DrawCameraControls();
// The dynamic part of the panel, drawn in every frame (panel units, depth test and lighting
// off).
void DrawSidePanel();

// A fixed label of the panel: where its base line starts, its English text (shown through the
// catalogues) and the room it has before the next thing on its line, in panel units.
struct PanelLabel {
  float x, y;
  const char* text;
  float room;
};
// Every fixed label of the panel and the camera controls.
std::vector<PanelLabel> PanelLabels();

// Prints a formatted text with its base line starting at (x, y), matrix left as it was.
void PrintTextAt(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));
