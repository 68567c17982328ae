// The 12 display lists of the scene and the panel, as offsets from RenderNames::listBase.
#pragma once

constexpr int kRenderListCount = 12;
constexpr int kPlanetLists = 0;         // + 0, 1, 2: planet spheres of radius 15, 30, 45
constexpr int kShipLists = 3;           // + 0, 1, 2: fleet marker at scale 1, 2, 3
constexpr int kBackgroundList = 6;      // the tiled background
constexpr int kCameraControlsList = 7;  // DrawCameraControls compiled
constexpr int kPanelLabelsList = 8;     // fixed labels and the AUTOMOVE frame lines
constexpr int kCubeList = 9;            // wire cube of half-size 15
// Lists 10 and 11 are reserved and never compiled.
