// The tooltip box: its lines broken at spaces, and the box drawn beside the pointer, kept
// inside the window, over the panel and the map.
#include <gtest/gtest.h>

#include <string>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/tooltip.h"
#include "screen_fixture.h"
#include "state/game_state.h"

namespace {

std::string lineText(const TextLine& l) {
  return std::string(l.start, static_cast<size_t>(l.length));
}

TEST(WrapText, BreaksAtTheLastSpaceInsideTheWidthAndCutsALongerWord) {
  TextLine lines[4];
  ASSERT_EQ(wrapText("one two three", 7, lines, 4), 2);
  EXPECT_EQ(lineText(lines[0]), "one two");
  EXPECT_EQ(lineText(lines[1]), "three");
  // Exactly the width fits on one line; one character more breaks.
  ASSERT_EQ(wrapText("abc def", 7, lines, 4), 1);
  ASSERT_EQ(wrapText("abc defg", 7, lines, 4), 2);
  // A word longer than the width is cut; what does not fit the lines is dropped.
  ASSERT_EQ(wrapText("abcdefghij", 4, lines, 2), 2);
  EXPECT_EQ(lineText(lines[0]), "abcd");
  EXPECT_EQ(lineText(lines[1]), "efgh");
  EXPECT_EQ(wrapText("   ", 4, lines, 2), 0);
}

class TooltipDrawing : public RenderTest {};

// Pixels of the tooltip's dark fill (0.1, 0.1, 0.15) in the window rectangle.
int darkFill(const RgbImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = image.at(x, y);
      if (p[0] == 26 && p[1] == 26 && p[2] == 38) ++n;
    }
  return n;
}

TEST_F(TooltipDrawing, TheBoxLiesBelowRightOfThePointerAndInsideTheWindow) {
  startGame();
  copyText(ThisScreen.tooltip, "TL: the tech level of the planet and its ships.");
  // The pointer on the "TL:" label (virtual 445, 134): the box starts 1 unit right of it and
  // 1.5 below, that is from window column 455 and row 329 (from the bottom) downwards.
  ThisScreen.tooltipX = 445;
  ThisScreen.tooltipY = 134;
  ThisScreen.redrawRequested = 1;
  DrawFrame();
  RgbImage image = readBack();
  savePng(image, "tooltip");
  EXPECT_GT(darkFill(image, 457, 318, 470, 326), 50);
  EXPECT_EQ(darkFill(image, 440, 330, 452, 345), 0);  // left of and above it: the panel
  // At the window's right edge the box moves left to stay inside.
  ThisScreen.tooltipX = 630;
  ThisScreen.redrawRequested = 1;
  DrawFrame();
  image = readBack();
  EXPECT_GT(darkFill(image, 600, 318, 636, 326), 100);
  // Without a text, no box at either place.
  ThisScreen.tooltip[0] = '\0';
  ThisScreen.redrawRequested = 1;
  DrawFrame();
  image = readBack();
  EXPECT_LT(darkFill(image, 457, 318, 470, 326), 3);
  EXPECT_LT(darkFill(image, 600, 318, 636, 326), 3);
}

}  // namespace
