// The map screen without a window: its drawing does nothing and a pick finds no sector.
#pragma once

#include "shell/map_screen.h"
#include "shell/screen.h"
#include "state/game_state.h"

inline void quietMapScreen() {
  MapScreenOps& ops = mapScreenOps();
  ops.setUpRenderResources = [] {};
  ops.drawFrame = [] {};
  ops.drawPickingScene = [] {};
  ops.readPickPixel = [](int, int, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 1.0f; };
  ThisScreen.resourcesReady = 1;
}
