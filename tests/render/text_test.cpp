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
#include "text_advance.h"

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

  // A panel text in the player's language, drawn at 14 pixels an em from the left edge.
  std::vector<unsigned char> panelPixels(const char* text) {
    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glTranslated(2, kBaseY, 0);
    glScaled(14, 14, 1);
    PrintText("%s", text);
    glPopMatrix();
    return readBack();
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
    const TextOrigin origin = originAfter(text);
    EXPECT_DOUBLE_EQ(origin.y, 0.0) << "text must stay on its base line";
    return origin.x;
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

// The German and French panel texts in UTF-8 draw the very pixels of the same words in
// Windows-1252, whose lists hold the accented letters: one glyph per letter, the right one.
TEST_F(OutlineFontTest, GermanAndFrenchTextsInUtf8DrawTheirOwnLetters) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"Runde 12: Zerstörer Ämter Übel",
       "Runde 12: Zerst\xF6rer \xC4mter \xDC"
       "bel"},
      {"Größe: süß, Jäger",
       "Gr\xF6\xDF"
       "e: s\xFC\xDF, J\xE4ger"},
      {"Flotte envoyée à « Lune »",
       "Flotte envoy\xE9"
       "e \xE0 \xAB Lune \xBB"},
      {"cœur, Œuvre, leçon, fenêtre",
       "c\x9C"
       "ur, \x8C"
       "uvre, le\xE7on, fen\xEAtre"},
      {"Tour: ô è É Ç À", "Tour: \xF4 \xE8 \xC9 \xC7 \xC0"},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> expected = panelPixels(c.cp1252);
    EXPECT_GT(litCount(expected), 200) << c.cp1252;
    EXPECT_TRUE(panelPixels(c.utf8) == expected) << c.utf8;
    EXPECT_DOUBLE_EQ(advanceOf(c.utf8), advanceOf(c.cp1252)) << c.utf8;
  }
}

// A character without a list draws the open box with an advance of its own: visible, and
// never the glyph of another letter; the box shows without a face too.
TEST_F(OutlineFontTest, ACharacterTheFontLacksDrawsTheOpenBox) {
  const double box = advanceOf("\xC5\x81");  // U+0141, a capital L with a stroke
  EXPECT_NEAR(box, 0.66, 1e-6);
  EXPECT_DOUBLE_EQ(advanceOf("\xE2\x82\xBD"), box) << "U+20BD, outside Windows-1252";
  EXPECT_DOUBLE_EQ(advanceOf("\xC2\x85"), box) << "U+0085, a control";
  const std::vector<unsigned char> pixels = panelPixels("\xC5\x81");
  EXPECT_GT(litCount(pixels), 20);
  for (const char* other : {"L", "?", "\xC5", "\x81"})
    EXPECT_FALSE(panelPixels(other) == pixels) << other;
  // The centre of the box stays open.
  EXPECT_FALSE(lit(pixels, 2 + static_cast<int>(0.33 * 14), kBaseY + static_cast<int>(0.36 * 14)));
}

TEST(FontCodesTest, Utf8CharactersBecomeTheirListsAndOtherBytesKeepTheirOwn) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<uint16_t> codes;
  };
  const Case cases[] = {
      {"ascii", "Make Aliance", {'M', 'a', 'k', 'e', ' ', 'A', 'l', 'i', 'a', 'n', 'c', 'e'}},
      {"umlaut", "\xC3\xA4", {0xE4}},
      {"sharp s", "\xC3\x9F", {0xDF}},
      {"ligature oe", "\xC5\x93\xC5\x92", {0x9C, 0x8C}},
      {"guillemets", "\xC2\xAB\xC2\xBB", {0xAB, 0xBB}},
      {"euro sign", "\xE2\x82\xAC", {0x80}},
      {"no such list", "\xC5\x81", {256}},
      {"four bytes", "\xF0\x9F\x98\x80", {256}},
      {"a Windows-1252 byte", "\xE9t\xE9", {0xE9, 't', 0xE9}},
      {"cut short", "\xC3", {0xC3}},
      {"overlong", "\xC0\xAF", {0xC0, 0xAF}},
      {"surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    uint16_t codes[16];
    const int n = FontCodesOf(c.text, codes, static_cast<int>(std::size(codes)));
    EXPECT_EQ(std::vector<uint16_t>(codes, codes + n), c.codes) << c.name;
  }
  uint16_t two[2];
  EXPECT_EQ(FontCodesOf("\xC3\xA4\xC3\xB6\xC3\xBC", two, 2), 2) << "stops at the capacity";
  EXPECT_EQ(two[1], 0xF6);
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
