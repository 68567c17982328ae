/*
 * Gives the render tests one GL window and one set of resources, with helpers that build small
 * game states, read frames back and work out where things land on screen. The first SetUp that
 * finds a display opens the window, loads the resources and draws a frame; later ones select that
 * window, reset the tables and copy the saved resources back into ThisScreen. A test then fills
 * Galaxy and Intel, draws, and compares back-buffer pixels with the computed places. The
 * projection helpers repeat the scene's camera arithmetic, so the two must change together.
 */
#include "gl_fixture.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "render/frame.h"
#include "render/gl_setup.h"
#include "screen_fixture.h"
#include "state/game_state.h"

// Xlib's macros (None, Bool) clash with GoogleTest's names: it comes last.
#include <GL/glx.h>

namespace {

// Set at the very end of createWindow, after the first frame; from then on createWindow returns at
// once.
bool windowReady = false;
// Remembers a missing DISPLAY, so later tests skip without trying again.
bool noDisplay = false;
int frameWindow = 0;

// What SetUpRenderResources made, kept across the resets of the tables and the screen.
RenderNames resources;

// freeglut stops the program when a window without a display callback needs redrawing. The empty
// body also keeps event handling from painting over a test's frame.
void display() {}

// The window and the GL state the game's start-up leaves, then the resources.
void createWindow() {
  if (windowReady || noDisplay) return;
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) {
    noDisplay = true;
    return;
  }
  // Other GL tests of this program may have started GLUT already; it must not start twice.
  if (!glutGet(GLUT_INIT_STATE)) {
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
  }
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(RenderTest::kWidth, RenderTest::kHeight);
  glutInitWindowPosition(0, 0);
  frameWindow = glutCreateWindow("test_render frame");
  glutDisplayFunc(display);
  // glutMainLoop would not return, so a few rounds by hand handle the new window's pending events.
  for (int i = 0; i < 5; ++i) glutMainLoopEvent();
  InitOpenGl(RenderTest::kWidth, RenderTest::kHeight);  // the game's own start-up settings
  glReadBuffer(GL_BACK);
  // The reset clears ThisScreen, so it must come before the resources are stored there; those in
  // turn need the GL context made above.
  resetGameState();
  RenderTest::setUpResources();
  // One whole frame first: every test starts with the static layer in the back buffer.
  windowWidth = RenderTest::kWidth;
  windowHeight = RenderTest::kHeight;
  ThisScreen.redrawRequested = 1;
  DrawFrame();
  windowReady = true;
}

// Writes one PNG chunk: big-endian length, type, data, CRC. A size of 13 becomes the bytes 0, 0,
// 0, 13. The CRC covers type and data but not the length.
void crc32Chunk(FILE* f, const char* type, const uint8_t* data, uint32_t size) {
  uint8_t header[8] = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                       uint8_t(size),       uint8_t(type[0]),    uint8_t(type[1]),
                       uint8_t(type[2]),    uint8_t(type[3])};
  fwrite(header, 1, 8, f);
  if (size) fwrite(data, 1, size, f);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
  // For a null buffer zlib's crc32 returns its start value, which would discard the CRC of the
  // type; the empty IEND chunk depends on this check.
  if (size) crc = crc32(crc, data, size);
  uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
  fwrite(tail, 1, 4, f);
}

}  // namespace

void RenderTest::setUpResources() {
  // The images are made into the build folder; load them from there as the game would from
  // its working folder.
  std::error_code error;
  // The working folder belongs to the whole process, so it is put back after loading. If it cannot
  // be read, the path is empty and the process stays in the build folder.
  std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::current_path(VQ_BINARY_DIR, error);
  SetUpRenderResources(ThisScreen.gl);
  if (!before.empty()) std::filesystem::current_path(before, error);
  resources = ThisScreen.gl;
}

void RenderTest::SetUp() {
  GameTest::SetUp();
  createWindow();
  // GTEST_SKIP returns from the function it stands in, so it has to be here and not in
  // createWindow to keep the test body from running.
  if (noDisplay) GTEST_SKIP() << "no X display";
  // Another test may have made its own window current, and the resource names belong to this
  // window's context.
  glutSetWindow(frameWindow);
  resetGameState();
  ThisScreen.gl = resources;
  ThisScreen.resourcesReady = 1;
  windowWidth = kWidth;
  windowHeight = kHeight;
  glViewport(0, 0, kWidth, kHeight);
}

void RenderTest::fillBackBuffer(float r, float g, float b) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear colour is lasting GL state; left as it was, it would tint a later glClear that sets
  // no colour itself.
  glClearColor(0, 0, 0, 0);
}

void RenderTest::resizeWindow(int w, int h) {
  Display* display = glXGetCurrentDisplay();
  XResizeWindow(display, glXGetCurrentDrawable(), static_cast<unsigned>(w),
                static_cast<unsigned>(h));
  // Waits until the X server has handled the resize, so that the rounds below can find its events.
  XSync(display, False);
  for (int i = 0; i < 5; ++i) glutMainLoopEvent();
}

void RenderTest::reshape(int w, int h) {
  windowWidth = w;
  windowHeight = h;
  ReshapeProjection(w, h);
  ThisScreen.redrawRequested = 1;
}

void RenderTest::readPixel(int x, int y, float rgb[3]) {
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb);
}

RgbImage RenderTest::readBack() {
  RgbImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(size_t(kWidth) * kHeight * 3);
  glReadBuffer(GL_BACK);
  // Rows must be packed tightly for RgbImage::at. With the default alignment of 4, a row of 641
  // pixels would take 1924 bytes instead of 1923.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
  return image;
}

RgbImage RenderTest::enlarged(const RgbImage& image, int x, int y, int w, int h, int factor) {
  RgbImage out;
  out.width = w * factor;
  out.height = h * factor;
  out.pixels.resize(size_t(out.width) * out.height * 3);
  for (int row = 0; row < out.height; ++row)
    for (int col = 0; col < out.width; ++col) {
      // Integer division repeats each source pixel: with factor 4, columns 0 to 3 all read column
      // x. The rectangle must lie inside the image, as nothing is clamped.
      const uint8_t* from = image.at(x + col / factor, y + row / factor);
      uint8_t* to = &out.pixels[(size_t(row) * out.width + col) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  return out;
}

std::string RenderTest::savePng(const RgbImage& image, const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(VQ_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  // Filter byte 0 and the rows top to bottom.
  std::vector<uint8_t> raw;
  // One filter byte precedes each row: 640 x 480 pixels need 480 rows of 1921 bytes, 922080 in
  // all.
  raw.reserve(size_t(image.height) * (image.width * 3 + 1));
  for (int row = image.height - 1; row >= 0; --row) {
    raw.push_back(0);
    const uint8_t* line = image.at(0, row);
    raw.insert(raw.end(), line, line + image.width * 3);
  }
  // compressBound gives the worst case for the buffer; compress2 then overwrites packedSize with
  // the real length, which the IDAT chunk must use.
  uLongf packedSize = compressBound(raw.size());
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), raw.size(), 6);
  FILE* f = std::fopen(path.c_str(), "wb");
  // The path comes back even when the file could not be opened, so it does not prove that an image
  // was written.
  if (!f) return path;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  fwrite(signature, 1, 8, f);
  uint32_t w = image.width, h = image.height;
  // Big-endian width and height, then 8 bits per channel, colour type 2 (RGB), and zeros for
  // compression, filter and no interlacing.
  uint8_t ihdr[13] = {uint8_t(w >> 24),
                      uint8_t(w >> 16),
                      uint8_t(w >> 8),
                      uint8_t(w),
                      uint8_t(h >> 24),
                      uint8_t(h >> 16),
                      uint8_t(h >> 8),
                      uint8_t(h),
                      8,
                      2,
                      0,
                      0,
                      0};
  crc32Chunk(f, "IHDR", ihdr, 13);
  crc32Chunk(f, "IDAT", packed.data(), static_cast<uint32_t>(packedSize));
  crc32Chunk(f, "IEND", nullptr, 0);
  std::fclose(f);
  return path;
}

// In a 480-pixel-high window vy 0 gives row 480, one past the top row, so callers reading pixels
// must clamp it.
void RenderTest::virtualToPixel(int vx, int vy, int* px, int* py) {
  *px = windowWidth * vx / 640;
  *py = windowHeight * (480 - vy) / 480;
}

Mat4 RenderTest::sceneModelView() {
  const int slot = sessionSlot();
  Mat4 m = Mat4::translation(0, 0, ThisScreen.viewLevel[slot] * 40 - 600);
  if (!Options.plain2DMap) {
    static const double axes[7][3] = {{0, 0, 0}, {0, 0, 1},  {0, 1, 0}, {-1, 0, 0},
                                      {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    m = m * Mat4::rotation(ThisScreen.yaw[slot], 0, 1, 0) *
        Mat4::rotation(ThisScreen.pitch[slot], 1, 0, 0);
    int o = ThisScreen.orientation[slot];
    if (o >= 1 && o <= 6)
      m = m * Mat4::rotation(ThisScreen.roll[slot], axes[o][0], axes[o][1], axes[o][2]);
    m = m * Mat4::rotation(ThisScreen.spin[0], 0, 1, 0) *
        Mat4::rotation(ThisScreen.spin[1], 1, 0, 0) * Mat4::rotation(ThisScreen.spin[2], 0, 0, 1);
  }
  // Applied to the point first: it moves the cube's centre (200, 200, -200) to the origin, so the
  // rotations turn about it. At view level 0 that centre then lies 600 in front of the eye.
  return m * Mat4::translation(-200, -200, 200);
}

bool RenderTest::projectToWindow(const Vec3& point, double* px, double* py, double* depth) {
  Vec3 eye = sceneModelView().apply(point);
  if (depth) *depth = -eye.z;
  // At or behind the eye px and py stay unset, though depth is already given.
  if (-eye.z <= 0.0) return false;
  Vec3 ndc = Mat4::perspective(53.13, 1.0, 200.0, 1001.0).apply(eye, true);
  // The map shrinks about its centre: in a 640 x 480 window, sizes 400 and 200 start at column 20
  // and 120, and both are centred on column 220.
  const int s = ThisScreen.mapSize, d = (400 - s) / 2;
  const double vx = windowWidth * (d + 20) / 640, vy = windowHeight * (d + 60) / 480;
  const double vw = s * windowWidth / 640, vh = s * windowHeight / 480;
  *px = vx + (ndc.x + 1) / 2 * vw;
  *py = vy + (ndc.y + 1) / 2 * vh;
  return -eye.z >= 200.0;
}

// Empties every sector but leaves Options and the camera alone, so a test may set plain2DMap
// beforehand. Call it before adding planets or fleets, which it would erase.
void RenderTest::startGame() {
  Session.gameRunning = 1;
  roundNumber = 7;
  currentPlayer = 0;
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kBlade;
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  for (int s = 0; s < kSectorCount; ++s) {
    for (int v = 0; v < kViewsPerSector; ++v) {
      for (SectorView* view : {&Galaxy[s][v], &Intel[s][v]}) {
        *view = SectorView{};
        view->owner = kOwnerNone;
        copyText(view->name, "Deep Space");
      }
    }
    for (FleetSlot& slot : TransitTable[s]) slot = FleetSlot{0, 0, 0, {}, 0.0, 0, -1, {}};
  }
  ThisScreen.sourceX = -1;
  homeX[0] = -1;
}

void RenderTest::addPlanet(int x, int y, int z, int owner, int garrisonFighters) {
  const int s = sectorNumber(x, y, z);
  for (int v = 0; v < kViewsPerSector; ++v) {
    for (SectorView* view : {&Galaxy[s][v], &Intel[s][v]}) {
      view->hasPlanet = 1;
      copyText(view->name, kPlanetNames[s % kPlanetNameCount]);
      view->owner = static_cast<int8_t>(owner);
      view->techLevel = 1.5;
      view->production = 12.75;
      view->defenses = 37;
      view->combatRate = 40;
      // Slot 0 of fleets holds the neutrals (owner -1), so player 0 uses index 1. Fleets already
      // there under another owner stay.
      view->fleets[owner + 1].fighters = garrisonFighters;
      view->fleets[owner + 1].techLevel = 1.5;
      // Copied last, so that it includes the fighters and tech level just set.
      view->ownerFleetCopy = view->fleets[owner + 1];
    }
  }
}

// Leaves hasPlanet and the name alone, so the sector must still be as startGame left it to count
// as deep space.
void RenderTest::addDeepSpaceFleet(int x, int y, int z, int owner, int fighters) {
  const int s = sectorNumber(x, y, z);
  for (int v = 0; v < kViewsPerSector; ++v) {
    for (SectorView* view : {&Galaxy[s][v], &Intel[s][v]}) {
      view->owner = static_cast<int8_t>(owner);
      view->fleets[owner + 1].fighters = fighters;
      view->fleets[owner + 1].techLevel = 2.0;
      view->ownerFleetCopy = view->fleets[owner + 1];
    }
  }
}
