/*
 * Draws one frame per call and handles no input.
 */
#include "shell/map_screen_placeholder.h"

#include "render/frame.h"
#include "state/game_state.h"

void placeholderMapScreenFrame() {
  if (!Session.resourcesReady) {
    SetUpRenderResources();
    // mapScreenFrame tests this flag too, so setup is not repeated there.
    Session.resourcesReady = 1;
  }
  redrawRequested = 1;
  DrawFrame();
  redrawRequested = 0;
}
