// The GL state of the window outside the frame: start-up settings, the reshape projection,
// the renderer's name and the window the context draws into.
#pragma once

// Start-up settings for a w x h window: black clear colour, depth test (GL_LESS, clear depth
// 1.0), smooth shading, lighting with light 0, no dithering, a 45-degree perspective (near
// plane 0.1f, far 100) and the model-view matrix current.
void InitOpenGl(int w, int h);
// After a reshape: the viewport covers the window and the projection is a 45-degree
// perspective from 479 to 500; the model-view matrix is current again. h is above 0.
void ReshapeProjection(int w, int h);
// Switches depth testing back on (after the send-fleet dialog).
void EnableDepthTest();
// GL_RENDERER of the current context, "" when there is none.
const char* RendererName();
// The X connection (a Display*) and the window of the current GL context; null and 0 when
// there is none.
void CurrentGlWindow(void** xDisplay, unsigned long* xWindow);
// The size in pixels of the window the current GL context draws into, as the window system has
// it at this moment (a reshape may not have reported it yet); false without a window.
bool CurrentDrawableSize(int* width, int* height);
// How many swaps old the back buffer's picture is: 1 when it holds the frame swapped last, 0
// when it holds nothing drawn; -1 when the GL cannot tell.
int BackBufferAge();
