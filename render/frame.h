// The frame: resources, camera, the visible frame and the picking image.
#pragma once

#include "render/screen_record.h"

// Creates textures, display lists, the font and the quadric (first map-screen frame) and keeps
// their names in `names`, which is the shown record's (ShowScreen): the lists compiled here
// print with the font made here.
void SetUpRenderResources(RenderNames& names);
// Draws the frame and swaps the buffers. The static layer (background, labels, camera
// controls) is drawn while redrawRequested is set and whenever the back buffer may have lost
// it (the window changed size, or the GL reports an older buffer); a frame that the window
// outgrew while it was drawn is drawn once more. Whether a frame is due at all is the caller's
// decision. Reads the game and the screen; does not clear redrawRequested.
//
// The picking image shares the back buffer: every drawing below that paints the picture over
// the map viewport or swaps (DrawFrame, DrawBackgroundOnly, DrawMapScene, DrawSpinFrame) leaves
// it stale (PickingImageStale), so that the next pick draws the image anew; DrawPickingScene
// alone leaves it to be read.
void DrawFrame();
// Draws the tiled background alone over the whole window and swaps: nothing of the map or the
// panel can be seen. The next frame has the whole window to draw again (redrawRequested).
void DrawBackgroundOnly();
// Draws the map viewport alone (backdrop, frame, objects or title logo); no swap.
void DrawMapScene();
// Draws the colour-coded picking image into the back buffer (nothing while no game runs).
void DrawPickingScene();
// One frame of a running quarter turn: the map alone and the swap, or the whole frame when
// the back buffer has lost what lies around the map.
void DrawSpinFrame();

// True when something was drawn over the picking image (or the buffer may have been replaced)
// since DrawPickingScene drew it: the next pick draws it anew. True at start.
bool PickingImageStale();
// The picking image is to be drawn anew before the next read (a new window size, a dialog).
void MarkPickingImageStale();
// The picking image just drawn may be read until the next drawing over it.
void MarkPickingImageFresh();

// A viewport in window pixels, origin bottom left.
struct ViewportRect {
  int x, y, width, height;
};
// The overlay viewport (the whole window) and the square map viewport for the window size
// and mapSize.
ViewportRect OverlayViewport();
ViewportRect MapViewport();
