// The frame: resources, camera, the visible frame and the picking image.
#pragma once

// Creates textures, display lists, the font and the quadric (first map-screen frame).
void SetUpRenderResources();
// Draws the frame as the redraw flags ask and swaps the buffers. The static layer (background,
// labels, camera controls) is drawn while redrawRequested is set and whenever the back buffer
// may have lost it (the window changed size, or the GL reports an older buffer); a frame that
// the window outgrew while it was drawn is drawn once more. A frame already drawn during a
// computer turn (drawnOnce) is skipped unless redrawRequested is set or no human plays at
// all. Does not clear redrawRequested.
//
// The picking image shares the back buffer: every drawing below that paints the picture over
// the map viewport or swaps (DrawFrame when it draws, DrawBackgroundOnly, DrawMapScene, the
// steps of StepSpin and ApplyRotateCommand) sets Session.pickDirty, so that the next pick draws
// the image anew; DrawPickingScene alone leaves it to be read.
void DrawFrame();
// Draws the tiled background alone over the whole window, swaps, and asks for a whole frame
// next: nothing of the map or the panel can be seen.
void DrawBackgroundOnly();
// Draws the map viewport alone (backdrop, frame, objects or title logo); no swap.
void DrawMapScene();
// Draws the colour-coded picking image into the back buffer (nothing while no game runs).
void DrawPickingScene();
// Applies Session.rotateCommand to the current slot's camera when it is not 0 (new yaw,
// pitch, roll and orientation from the tables), redraws with DrawFrame, clears the command
// and brings roll into [0, 360).
void ApplyRotateCommand();
// Starts the quarter-turn animation for Session.rotateCommand and the current orientation
// (one spin angle set to +4.5 or -4.5 degrees); nothing for a command outside 1..4.
void StartSpin();
// Advances a running quarter-turn animation by the frame time; true while one runs (it has
// then drawn the map and swapped, and the tick ends). When the turn completes, the angles
// are set to 0 and it returns false: the caller then applies the command (ApplyRotateCommand).
bool StepSpin();

// The title logo's size step (integer arithmetic on logoSize, logoHold, logoGrowing).
void AdvanceLogo();

// A viewport in window pixels, origin bottom left.
struct ViewportRect {
  int x, y, width, height;
};
// The overlay viewport (the whole window) and the square map viewport for the window size
// and mapSize.
ViewportRect OverlayViewport();
ViewportRect MapViewport();
