// The outline font under a real GL: glyphs fill pixels at the expected height and base line,
// advances move the origin, holes stay open, and the reserved code draws nothing.
#include "render/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "gl_window.h"
#include "render/font_file.h"
#include "screen_fixture.h"
#include "state/game_state.h"
#include "support/no_block.h"
#include "support/temp_folder.h"

namespace {

constexpr double kScale = 100.0;         // pixels per em in these tests
constexpr int kBaseX = 20, kBaseY = 40;  // where the base line starts

class OutlineFontTest : public ::testing::Test {
 protected:
  static inline RenderNames fontNames{};
  static void SetUpTestSuite() {
    if (!MakeTestGlContextCurrent()) return;
    BuildOutlineFont(fontNames);
  }

  void SetUp() override {
    REQUIRE_GL_CONTEXT();
    // The font lists built once for the suite, in the screen that every test starts afresh.
    ThisScreen.gl.fontListBase = fontNames.fontListBase;
    ASSERT_NE(ThisScreen.gl.fontListBase, 0);
    glViewport(0, 0, kTestWindowWidth, kTestWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kTestWindowWidth, 0, kTestWindowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
  }

  // Draws `text` at the base line with `kScale` pixels per em.
  void print(const char* text) {
    glPushMatrix();
    glTranslated(kBaseX, kBaseY, 0);
    glScaled(kScale, kScale, 1);
    PrintText("%s", text);
    glPopMatrix();
  }

  // Red channel of the back buffer, bottom row first.
  std::vector<unsigned char> readBack() {
    glFinish();
    std::vector<unsigned char> pixels(kTestWindowWidth * kTestWindowHeight);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kTestWindowWidth, kTestWindowHeight, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
  }
  static bool lit(const std::vector<unsigned char>& p, int x, int y) {
    return p[y * kTestWindowWidth + x] > 127;
  }
  static int litCount(const std::vector<unsigned char>& p) {
    int n = 0;
    for (unsigned char v : p) n += v > 127;
    return n;
  }
  // The lowest and highest rows holding a lit pixel (-1, -1 when none).
  static std::pair<int, int> litRows(const std::vector<unsigned char>& p) {
    int low = -1, high = -1;
    for (int y = 0; y < kTestWindowHeight; ++y)
      for (int x = 0; x < kTestWindowWidth; ++x)
        if (lit(p, x, y)) {
          if (low < 0) low = y;
          high = y;
        }
    return {low, high};
  }

  // The x translation a text leaves on the model-view matrix, in em.
  static double advanceOf(const char* text) {
    glPushMatrix();
    glLoadIdentity();
    PrintText("%s", text);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    EXPECT_DOUBLE_EQ(m[13], 0.0) << "text must stay on its base line";
    return m[12];
  }
};

TEST_F(OutlineFontTest, UsesABoldSansFace) {
  const std::string family = OutlineFontFamily();
  EXPECT_TRUE(family == "Liberation Sans" || family == "DejaVu Sans") << family;
}

TEST_F(OutlineFontTest, CapitalStandsOnTheBaseLineAboutOneEmHigh) {
  print("H");
  const auto rows = litRows(readBack());
  ASSERT_GE(rows.first, 0) << "nothing drawn";
  // Capitals of a sans face stand on the base line and reach about 0.72 em.
  EXPECT_NEAR(rows.first, kBaseY, 1);
  EXPECT_GT(rows.second - kBaseY, 0.65 * kScale);
  EXPECT_LT(rows.second - kBaseY, 0.80 * kScale);
}

TEST_F(OutlineFontTest, DescenderGoesBelowTheBaseLine) {
  print("g");
  const auto rows = litRows(readBack());
  ASSERT_GE(rows.first, 0);
  EXPECT_LT(rows.first, kBaseY - 0.1 * kScale);
}

TEST_F(OutlineFontTest, InnerContourLeavesAHole) {
  print("O");
  const auto p = readBack();
  // The middle of the letter is empty, its sides are ink.
  const double width = advanceOf("O") * kScale;
  const int middleX = kBaseX + static_cast<int>(width / 2);
  const int middleY = kBaseY + static_cast<int>(0.36 * kScale);
  EXPECT_FALSE(lit(p, middleX, middleY));
  int inkAcross = 0;
  for (int x = kBaseX; x < kBaseX + static_cast<int>(width); ++x) inkAcross += lit(p, x, middleY);
  EXPECT_GT(inkAcross, 0.2 * kScale) << "the two sides of the O";
}

TEST_F(OutlineFontTest, AdvancesFollowTheGlyphWidths) {
  const double w = advanceOf("W");
  const double i = advanceOf("i");
  EXPECT_GT(w, 0.7);
  EXPECT_LT(w, 1.2);
  EXPECT_LT(i, w / 2);
  EXPECT_NEAR(advanceOf("WiW"), 2 * w + i, 1e-9);
  if (OutlineFontFamily() == "Liberation Sans") {
    // Metric-compatible with Arial Bold: "W" advances 1933 of 2048 units.
    EXPECT_NEAR(w, 1933.0 / 2048.0, 1e-6);
  }
}

TEST_F(OutlineFontTest, SpaceAdvancesWithoutInk) {
  print(" ");
  EXPECT_EQ(litCount(readBack()), 0);
  EXPECT_GT(advanceOf(" "), 0.2);
}

TEST_F(OutlineFontTest, EmptyTextAndReservedCodeDrawNothingAndStayPut) {
  print("");
  print("\xFF");
  EXPECT_EQ(litCount(readBack()), 0);
  EXPECT_EQ(advanceOf(""), 0.0);
  EXPECT_EQ(advanceOf("\xFF"), 0.0);
  EXPECT_EQ(advanceOf("A\xFF"), advanceOf("A"));
}

TEST_F(OutlineFontTest, NullFormatDoesNothing) {
  glPushMatrix();
  glLoadIdentity();
  PrintText(nullptr);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  EXPECT_EQ(m[12], 0.0);
  EXPECT_EQ(litCount(readBack()), 0);
}

TEST_F(OutlineFontTest, FormatsItsArguments) {
  // "%d" of 42 lays out exactly like the text "42".
  glPushMatrix();
  glLoadIdentity();
  PrintText("%d", 42);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  EXPECT_DOUBLE_EQ(m[12], advanceOf("42"));
  EXPECT_GT(m[12], advanceOf("4"));
}

TEST_F(OutlineFontTest, CodePageCharactersHaveGlyphs) {
  // Windows-1252: 0x80 the euro sign, 0xE9 e acute, 0x93 a left double quote.
  for (const char* text : {"\x80", "\xE9", "\x93"}) {
    glClear(GL_COLOR_BUFFER_BIT);
    print(text);
    EXPECT_GT(litCount(readBack()), 50) << static_cast<int>(static_cast<unsigned char>(text[0]));
    EXPECT_GT(advanceOf(text), 0.2);
  }
  // 0x81 is unassigned and a control code has no glyph.
  EXPECT_EQ(advanceOf("\x81"), 0.0);
  EXPECT_EQ(advanceOf("\x07"), 0.0);
}

TEST_F(OutlineFontTest, TextCompiledIntoAListKeepsItsWording) {
  const GLuint list = glGenLists(1);
  char label[8] = "W";
  glNewList(list, GL_COMPILE);
  glTranslated(kBaseX, kBaseY, 0);
  glScaled(kScale, kScale, 1);
  PrintText("%s", label);
  glEndList();
  label[0] = 'i';  // what the list draws was fixed when it was compiled
  glPushMatrix();
  glCallList(list);
  glPopMatrix();
  const int compiled = litCount(readBack());
  glClear(GL_COLOR_BUFFER_BIT);
  print("W");
  EXPECT_EQ(compiled, litCount(readBack()));
  EXPECT_GT(compiled, 100);
  glDeleteLists(list, 1);
}

TEST_F(OutlineFontTest, ListBaseOfTheCallerIsRestored) {
  glListBase(1234);
  PrintText("A");
  GLint base = 0;
  glGetIntegerv(GL_LIST_BASE, &base);
  EXPECT_EQ(base, 1234);
  glListBase(0);
}

// Without a usable face the labels are still drawn (with GLUT's bitmap font) and stderr says
// which faces were looked for and which file was tried.
TEST_F(OutlineFontTest, WithoutAFaceStderrSaysWhyAndTheBitmapFontDraws) {
  const FontFile missing{"/nonexistent/fonts/LiberationSans-Bold.ttf", 0, "Liberation Sans"};
  for (const FontFile* file : {static_cast<const FontFile*>(nullptr), &missing}) {
    ::testing::internal::CaptureStderr();
    BuildOutlineFontFrom(ThisScreen.gl, file);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(kBoldSansSearchOrder), std::string::npos) << said;
    EXPECT_NE(said.find("GLUT's bitmap font"), std::string::npos) << said;
    const std::string why = file ? "could not load " + file->path : "fontconfig found no font file";
    EXPECT_NE(said.find(why), std::string::npos) << said;
    EXPECT_TRUE(UsingBitmapFont());
    EXPECT_EQ(OutlineFontFamily(), "");

    glClear(GL_COLOR_BUFFER_BIT);
    print("Vexalune");
    const std::vector<unsigned char> pixels = readBack();
    EXPECT_GT(litCount(pixels), 40) << "the label is drawn";
    const auto [low, high] = litRows(pixels);
    EXPECT_GE(low, kBaseY - 4) << "bitmap text stands near its base line";
    EXPECT_LE(high, kBaseY + 16) << "at its own size in pixels";
  }
  ::testing::internal::CaptureStderr();
  BuildOutlineFont(ThisScreen.gl);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the real face builds quietly";
  EXPECT_FALSE(UsingBitmapFont());
}

// A FIFO where fontconfig's file should be is not waited on: the labels are drawn with the
// bitmap font at once, and stderr names the file.
TEST_F(OutlineFontTest, AFontFileThatIsNotARegularFileIsNotWaitedOn) {
  TempFolder folder;
  const FontFile fifo{folder.path("LiberationSans-Bold.ttf"), 0, "Liberation Sans"};
  ASSERT_TRUE(makeFifo(fifo.path));
  ::alarm(20);  // a read that waits ends this test program instead of holding it up
  ::testing::internal::CaptureStderr();
  BuildOutlineFontFrom(ThisScreen.gl, &fifo);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::alarm(0);
  EXPECT_NE(said.find(fifo.path + " (Liberation Sans)"), std::string::npos) << said;
  EXPECT_NE(said.find("the file is not a regular file"), std::string::npos) << said;
  EXPECT_TRUE(UsingBitmapFont());
  ::testing::internal::CaptureStderr();
  BuildOutlineFont(ThisScreen.gl);
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(UsingBitmapFont());
}

}  // namespace
