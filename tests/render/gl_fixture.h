// GL tests draw into a real GLUT window on the X server of the test run (Xvfb with Mesa). One
// window and one set of render resources serve the whole test program; every test starts from
// the reset tables with those resources put back into its screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "view_math.h"

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows bottom to top, 3 bytes per pixel
  // The pixel at window column x, row y counted from the bottom.
  const uint8_t* at(int x, int y) const { return &pixels[(y * width + x) * 3]; }
};

class RenderTest : public GameTest {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  // Runs SetUpRenderResources in the build folder (where the images are) and keeps what it
  // made for the tests that follow.
  static void setUpResources();

 protected:
  void SetUp() override;

  // The window gets a new size on the X server at once, as a window manager does it; GLUT
  // reads the news afterwards. The game's tables are left as they were.
  static void resizeWindow(int w, int h);
  // What the game's reshape callback does with a new size.
  static void reshape(int w, int h);

  // Paints the whole back buffer in one colour (to see what a frame leaves untouched).
  static void fillBackBuffer(float r, float g, float b);

  // One pixel of the back buffer as the map screen reads it (floats 0..1).
  static void readPixel(int x, int y, float rgb[3]);
  // The whole back buffer.
  static RgbImage readBack();
  // The part of an image from window pixel (x, y) (bottom left), w x h, enlarged `factor` times.
  static RgbImage enlarged(const RgbImage& image, int x, int y, int w, int h, int factor);
  // Writes the image as a PNG under <build>/screenshots/ and returns the path.
  static std::string savePng(const RgbImage& image, const std::string& name);

  // Window pixel of virtual-screen point (x, y), y downward, as the map screen computes it.
  static void virtualToPixel(int vx, int vy, int* px, int* py);

  // The model-view matrix the map scene uses for the current slot's camera (3-D or flat).
  static Mat4 sceneModelView();
  // Where a point of the galaxy frame lands in window pixels (column, row from the bottom)
  // with the picking projection; false when it is nearer than the picking image's near plane
  // (the place is still given while the point lies in front of the eye).
  static bool projectToWindow(const Vec3& galaxyPoint, double* px, double* py,
                              double* depth = nullptr);

  // A game in progress for slot 0 (human) against slot 1, planets to be added.
  static void startGame();
  // Puts a planet of `owner` into sector (x, y, z): true state and every slot's knowledge.
  static void addPlanet(int x, int y, int z, int owner, int garrisonFighters = 10);
  // Puts ships of slot `owner` into a deep-space sector that `owner` holds (they fought no one).
  static void addDeepSpaceFleet(int x, int y, int z, int owner, int fighters);
};
