// The panel's fixed labels fit their room in every language: each label's width in the
// outline font (one em is one panel unit) stays short of the value box, field, line or edge
// it stands before, so that no translation runs into its neighbour.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "gl_window.h"
#include "render/side_panel.h"
#include "render/text.h"
#include "screen_fixture.h"
#include "support/in_language.h"
#include "text_advance.h"

namespace {

class PanelLabelsTest : public ::testing::TestWithParam<const char*> {
 protected:
  static inline RenderNames fontNames{};
  static void SetUpTestSuite() {
    if (MakeTestGlContextCurrent()) BuildOutlineFont(fontNames);
  }
  void SetUp() override {
    REQUIRE_GL_CONTEXT();
    ThisScreen.gl.fontListBase = fontNames.fontListBase;
    ASSERT_FALSE(UsingBitmapFont());
  }
};

TEST_P(PanelLabelsTest, EveryLabelFitsItsRoom) {
  const std::string language = GetParam();
  InLanguage shown(language.c_str(), language == "C" ? "C" : "C.UTF-8");
  for (const PanelLabel& label : PanelLabels()) {
    const char* text = tr(label.text);
    EXPECT_LE(originAfter(text).x, label.room) << language << ": \"" << text << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelLabelsTest, ::testing::Values("C", "de", "fr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
