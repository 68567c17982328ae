// The frame: resources, camera, the visible frame and the picking image.
#pragma once

// Creates textures, display lists, the font and the quadric (first map-screen frame).
void SetUpRenderResources();
// Draws the frame as the redraw flags ask and swaps the buffers.
void DrawFrame();
// Draws the colour-coded picking image into the back buffer (nothing while no game runs).
void DrawPickingScene();
// Applies Session.rotateCommand to the current slot's camera (quarter turn start).
void ApplyRotateCommand();
// Advances a running quarter-turn animation by the frame time; true while one runs.
bool StepSpin();
