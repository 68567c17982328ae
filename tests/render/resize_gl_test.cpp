// Frames after the window has changed size: the tiled background and the yellow labels are
// there after every resize, in their places. The window is resized on the X server at once,
// as a window manager does it, while the picking image drawn just before still sits in the
// back buffer; the game hears of the new size a moment later, as its reshape callback does.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "screen_fixture.h"
#include "state/game_state.h"

// Xlib's macros (None, Bool) clash with GoogleTest's names: it comes last.
#include <GL/glx.h>

namespace {

class ResizeTest : public RenderTest {
 protected:
  void TearDown() override {
    if (!IsSkipped()) {
      resizeWindow(kWidth, kHeight);
      reshape(kWidth, kHeight);
      DrawFrame();
      ThisScreen.redrawRequested = 0;
    }
    RenderTest::TearDown();
  }

  // One frame without the static layer asked for: the cursor moved.
  static void cursorFrame() {
    ThisScreen.cursorX = (ThisScreen.cursorX + 1) % 10;
    ThisScreen.redrawRequested = 0;
    DrawFrame();
  }

  static RgbImage readWindow() {
    RgbImage image;
    image.width = windowWidth;
    image.height = windowHeight;
    image.pixels.resize(size_t(image.width) * image.height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
  }
  // Pixels inside the virtual-screen rectangle (y downward, inclusive) that pass `test`, and
  // how many pixels it covers.
  template <typename Test>
  static int countIn(const RgbImage& image, int vx0, int vy0, int vx1, int vy1, Test test,
                     int* total) {
    int n = 0;
    *total = 0;
    const int x0 = image.width * vx0 / 640, x1 = image.width * vx1 / 640;
    const int y0 = image.height * (480 - vy1) / 480, y1 = image.height * (480 - vy0) / 480;
    for (int y = y0; y <= y1 && y < image.height; ++y)
      for (int x = x0; x <= x1 && x < image.width; ++x) {
        ++*total;
        if (test(image.at(x, y))) ++n;
      }
    return n;
  }
  // The share of the rectangle's pixels that pass `test`.
  template <typename Test>
  static double shareIn(const RgbImage& image, int vx0, int vy0, int vx1, int vy1, Test test) {
    int total = 0;
    const int n = countIn(image, vx0, vy0, vx1, vy1, test, &total);
    return total > 0 ? static_cast<double>(n) / total : 0.0;
  }
  // The left margin beside the map shows the tiled background; "Round:" at the top left and
  // "Player:" at the top right are yellow, in their places.
  static void expectStaticLayer(const RgbImage& image, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_GT(shareIn(image, 2, 100, 15, 400, notBlack), 0.5);
    EXPECT_GT(shareIn(image, 35, 4, 70, 16, isYellow), 0.1);
    EXPECT_GT(shareIn(image, 440, 10, 475, 22, isYellow), 0.1);
  }
  static bool isYellow(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; }
  static bool notBlack(const uint8_t* p) { return p[0] + p[1] + p[2] > 0; }
};

TEST_F(ResizeTest, BackgroundAndLabelsStayAfterEveryResize) {
  startGame();
  reshape(kWidth, kHeight);
  DrawFrame();
  const int sizes[][2] = {{960, 720}, {639, 479}, {800, 600}, {320, 240}, {1000, 500}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    DrawPickingScene();  // the mouse was over the map
    resizeWindow(w, h);
    reshape(w, h);
    DrawFrame();
    expectStaticLayer(readWindow(), "after the reshape's frame");
    cursorFrame();
    cursorFrame();
    const RgbImage image = readWindow();
    expectStaticLayer(image, "after two frames without the static layer asked for");
    savePng(image, "resized_" + std::to_string(w) + "x" + std::to_string(h));
  }
}

TEST_F(ResizeTest, AQuarterTurnAfterAResizeDrawsTheWholeWindow) {
  startGame();
  reshape(kWidth, kHeight);
  DrawFrame();
  resizeWindow(800, 600);
  // The animation draws the next picture before the game has heard of the new size.
  ThisScreen.spin[0] = 4.5f;
  frameTime = 10;
  ThisScreen.redrawRequested = 0;
  DrawSpinFrame();
  ThisScreen.spin[0] = 0.0f;
  windowWidth = 800;  // the size of what is read back
  windowHeight = 600;
  // The buffer of the new size came empty: the labels are drawn into it again.
  int total = 0;
  EXPECT_GT(countIn(readWindow(), 0, 0, 639, 479, isYellow, &total), 100);
}

}  // namespace
