#include "render/frame.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

#include "render/camera.h"
#include "render/gl_setup.h"
#include "render/map_markers.h"
#include "render/render_lists.h"
#include "render/scene.h"
#include "render/screen_record.h"
#include "render/side_panel.h"
#include "render/text.h"
#include "render/textures.h"
#include "render/tooltip.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "toolkit/dialog.h"

namespace {

// The one quadric of the run; the screen record keeps a copy of the handle.
GLUquadric* planetQuadric = nullptr;

void releaseQuadric() {
  if (planetQuadric) gluDeleteQuadric(planetQuadric);
  planetQuadric = nullptr;
}

void setViewport(const ViewportRect& r) {
  glViewport(r.x, r.y, r.width, r.height);
}

void loadProjection(void (*setUp)()) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  setUp();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void overlayPixels() {
  gluOrtho2D(0, 639, 0, 479);
}
void panelUnits() {
  gluOrtho2D(0, 63.9, 0, 47.9);
}
// 53.13 degrees makes the visible half-height at distance d equal to d / 2.
void visibleScene() {
  gluPerspective(53.13, 1.0, 50.0, 1001.0);
}
// The picking image clips everything nearer than 200.
void pickingScene() {
  gluPerspective(53.13, 1.0, 200.0, 1001.0);
}

// The window cleared and the tiled background drawn over it.
void drawBackground() {
  loadProjection(overlayPixels);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glColor3f(0.3f, 0.3f, 0.3f);
  glCallList(static_cast<GLuint>(ShownScreen().gl.listBase + kBackgroundList));
}

// What the back buffer holds. The GL keeps the last frame's picture in it across a swap, which
// lets a frame draw the static layer only when asked; but the first drawing after a swap that
// finds the window at a new size gets a new, empty buffer of that size (and a GL that can tell
// the age of its buffers may hand out an older one). The static layer is then drawn again.
struct BackBuffer {
  int width = -1, height = -1;  // the window's size when drawing began after the last swap
  bool drawing = false;         // something was drawn since the last swap
  bool staticLayerMissing = true;
} backBuffer;

// Called before anything is drawn: the first drawing after a swap decides the buffer's size.
void startDrawing() {
  if (backBuffer.drawing) return;
  backBuffer.drawing = true;
  int width = windowWidth, height = windowHeight;
  CurrentDrawableSize(&width, &height);
  const int age = BackBufferAge();
  if (width != backBuffer.width || height != backBuffer.height || (age >= 0 && age != 1))
    backBuffer.staticLayerMissing = true;
  backBuffer.width = width;
  backBuffer.height = height;
}

// The picking image lives in the back buffer beside the picture. Whatever paints the picture
// over the map viewport leaves it gone, and so does a swap, after which the GL may hand out
// another buffer: the map screen then draws it anew before its next read. A tick that draws
// nothing keeps it, so that a still pointer costs one read and no drawing.
bool pickingImageStale = true;

void pictureOverPickingImage() {
  pickingImageStale = true;
}

void swapBuffers() {
  glutSwapBuffers();
  backBuffer.drawing = false;
  pictureOverPickingImage();
}

// True when the window no longer has the size the last frame was drawn at: that frame went
// out in a buffer of the old size, its picture misplaced.
bool windowSizeChangedSinceDrawing() {
  int width = backBuffer.width, height = backBuffer.height;
  CurrentDrawableSize(&width, &height);
  return width != backBuffer.width || height != backBuffer.height;
}

void backdropQuad() {
  glVertex3f(-500, -500, -1000);
  glVertex3f(-500, 500, -1000);
  glVertex3f(500, 500, -1000);
  glVertex3f(500, -500, -1000);
}

// The camera of the current slot: distance, then (3-D only) the cube orientation, its roll
// and the running spin, then the galaxy frame centred on the view axis.
void applyCamera() {
  const int slot = sessionSlot();
  glTranslatef(0.0f, 0.0f, static_cast<float>(ShownScreen().viewLevel[slot] * 40 - 600));
  if (!Options.plain2DMap) {
    glRotatef(ShownScreen().yaw[slot], 0.0f, 1.0f, 0.0f);
    glRotatef(ShownScreen().pitch[slot], 1.0f, 0.0f, 0.0f);
    float axis[3];
    if (rollAxis(ShownScreen().orientation[slot], axis))
      glRotatef(ShownScreen().roll[slot], axis[0], axis[1], axis[2]);
    glRotatef(ShownScreen().spin[0], 0.0f, 1.0f, 0.0f);
    glRotatef(ShownScreen().spin[1], 1.0f, 0.0f, 0.0f);
    glRotatef(ShownScreen().spin[2], 0.0f, 0.0f, 1.0f);
  }
  glTranslatef(-200.0f, -200.0f, 200.0f);
}

void drawLogo() {
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBindTexture(GL_TEXTURE_2D, ShownScreen().gl.textures[kLogoTexture].textureId);
  const float s = static_cast<float>(ShownScreen().logoSize);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-s, -s, 0);
  glTexCoord2f(1, 0);
  glVertex3f(s, -s, 0);
  glTexCoord2f(1, 1);
  glVertex3f(s, s, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-s, s, 0);
  glEnd();
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

ViewportRect OverlayViewport() {
  return {0, 0, windowWidth * 639 / 640, windowHeight * 479 / 480};
}

ViewportRect MapViewport() {
  const int s = ShownScreen().mapSize;
  const int d = (400 - s) / 2;
  return {windowWidth * (d + 20) / 640, windowHeight * (d + 60) / 480, s * windowWidth / 640,
          s * windowHeight / 480};
}

void SetUpRenderResources(RenderNames& names) {
  showNotice({"Computing...", "Please Wait."});
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  LoadTextures(names);
  BuildOutlineFont(names);
  glEnable(GL_TEXTURE_2D);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (!planetQuadric) {
    planetQuadric = gluNewQuadric();
    std::atexit(releaseQuadric);
  }
  names.sphere = planetQuadric;
  if (planetQuadric) {
    gluQuadricDrawStyle(planetQuadric, GLU_FILL);
    gluQuadricNormals(planetQuadric, GLU_SMOOTH);
    gluQuadricTexture(planetQuadric, GL_TRUE);
  }
  names.listBase = static_cast<int32_t>(glGenLists(kRenderListCount));
  CompilePlanetLists();
  CompileShipLists();
  CompileBackgroundList();
  CompileCameraControlsList();
  CompilePanelLabelsList();
  CompileCubeList();
  hideNotice();
}

namespace {

// A whole frame: the static layer where asked for or where the back buffer has lost it, the
// side panel, the map, the swap.
void drawFrameLayers() {
  startDrawing();
  const bool staticLayer = ShownScreen().redrawRequested || backBuffer.staticLayerMissing;
  // The whole window, unlit.
  glDisable(GL_LIGHTING);
  setViewport(OverlayViewport());
  // The static layer: the tiled background.
  if (staticLayer) drawBackground();
  // Panel units; the labels, the camera controls and the level numbers.
  loadProjection(panelUnits);
  if (staticLayer) {
    glCallList(static_cast<GLuint>(ShownScreen().gl.listBase + kPanelLabelsList));
    DrawLegend();
    if (!Options.plain2DMap) {
      const int slot = sessionSlot();
      glCallList(static_cast<GLuint>(ShownScreen().gl.listBase + kCameraControlsList));
      glColor3f(0.0f, 1.0f, 0.0f);
      glPushMatrix();
      glTranslatef(12.0f, 2.3f, 0.0f);
      PrintText("%d", ShownScreen().viewLevel[slot]);
      glTranslatef(22.0f, 0.0f, 0.0f);
      PrintText("%d", ShownScreen().zoomLevel[slot]);
      glPopMatrix();
    }
  }
  // The side panel, then the map with its scene and the tooltip, and the frame is shown.
  DrawSidePanel();
  DrawMapScene();
  // The tooltip over everything.
  setViewport(OverlayViewport());
  loadProjection(panelUnits);
  DrawTooltip();
  swapBuffers();
  if (staticLayer) backBuffer.staticLayerMissing = false;
}

}  // namespace

void DrawFrame() {
  drawFrameLayers();
  // A frame that went out at the old size is drawn once more, whole, at the new one: nothing
  // else may draw for a while, and the next frame would find an empty buffer.
  if (windowSizeChangedSinceDrawing()) drawFrameLayers();
}

void DrawBackgroundOnly() {
  startDrawing();
  glDisable(GL_LIGHTING);
  setViewport(OverlayViewport());
  drawBackground();
  swapBuffers();
}

void DrawMapScene() {
  pictureOverPickingImage();
  // The map viewport with the scene's projection and a clear depth buffer.
  setViewport(MapViewport());
  loadProjection(visibleScene);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Black backdrop and the bevelled frame on the viewport border.
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glBegin(GL_QUADS);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  backdropQuad();
  glColor3f(0.8f, 0.8f, 0.8f);
  glVertex3f(-49.5f, -50, -100);
  glVertex3f(-49.5f, 50, -100);
  glVertex3f(-50, 50, -100);
  glVertex3f(-50, -50, -100);
  glVertex3f(-50, -49.5f, -100);
  glVertex3f(50, -49.5f, -100);
  glVertex3f(50, -50, -100);
  glVertex3f(-50, -50, -100);
  glColor3f(0.5f, 0.5f, 0.5f);
  glVertex3f(49.5f, -49.5f, -100);
  glVertex3f(49.5f, 50, -100);
  glVertex3f(50, 50, -100);
  glVertex3f(50, -49.5f, -100);
  glVertex3f(-49.5f, 49.5f, -100);
  glVertex3f(50, 49.5f, -100);
  glVertex3f(50, 50, -100);
  glVertex3f(-49.5f, 50, -100);
  glEnd();
  // In a game the camera and the lit map objects; without one the logo.
  if (Session.gameRunning) {
    applyCamera();
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    DrawMapObjects();
  } else {
    glTranslatef(0.0f, 0.0f, static_cast<float>(ShownScreen().viewLevel[sessionSlot()] * 40 - 600));
    drawLogo();
  }
  // The state the overlay drawing expects: no lighting, textures, depth test or colour material.
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_COLOR_MATERIAL);
}

void DrawPickingScene() {
  if (!Session.gameRunning) return;
  startDrawing();
  setViewport(MapViewport());
  loadProjection(pickingScene);
  glClear(GL_DEPTH_BUFFER_BIT);
  // White matches no sector digit: pointing at empty space keeps the cursor.
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  backdropQuad();
  glEnd();
  applyCamera();
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  DrawPickingObjects();
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_DEPTH_TEST);
  glFlush();
}

void DrawSpinFrame() {
  // The map alone, unless the back buffer has lost what lies around it.
  startDrawing();
  if (backBuffer.staticLayerMissing) {
    drawFrameLayers();
  } else {
    DrawMapScene();
    swapBuffers();
  }
}

bool PickingImageStale() {
  return pickingImageStale;
}

void MarkPickingImageStale() {
  pickingImageStale = true;
}

void MarkPickingImageFresh() {
  pickingImageStale = false;
}
