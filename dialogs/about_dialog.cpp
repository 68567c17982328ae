/*
 * Builds the credits box from a single list of texts, with each non-empty one as a centred label
 * placed by its index, and runs it modally.
 */
#include "dialogs/about_dialog.h"

#include "toolkit/translate.h"

namespace {

constexpr int kWidth = 207;
constexpr int kHeight = 235;
constexpr int kFontPoints = 10;
constexpr int kMargin = 20;
constexpr int kTitleTop = 14, kTitleHeight = 16;
constexpr int kFirstLineTop = 40, kLineStep = 15, kLineHeight = 10;
constexpr DialogRect kOkButton{78, 205, 50, 14};

}  // namespace

std::vector<std::string> aboutLines(const std::string& version) {
  return {"VORQUENDALITHSAR",
          tr("A game of interstellar empires"),
          "",
          tr("Design and rules: the founding team"),
          tr("Programming: the founding team"),
          tr("Planet images: made by the game itself"),
          "",
          tr("Thanks to every player who tried it"),
          "",
          formatted(tr("Version %s"), version.c_str())};
}

AboutDialog::AboutDialog(const std::string& version) : Dialog("", kWidth, kHeight) {
  hideCaption();
  setFontPoints(kFontPoints);
  const std::vector<std::string> lines = aboutLines(version);
  const int lineWidth = kWidth - 2 * kMargin;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const DialogRect place =
        i == 0 ? DialogRect{kMargin, kTitleTop, lineWidth, kTitleHeight}
               : DialogRect{kMargin, kFirstLineTop + kLineStep * static_cast<int>(i - 1), lineWidth,
                            kLineHeight};
    add(ControlKind::Label, -1, lines[i], place).centered = true;
  }
  // As the default button it carries kIdOk, the id with which the box closes.
  add(ControlKind::PushButton, kIdOk, "OK", kOkButton).isDefault = true;
}

void showAbout(const std::string& version) {
  AboutDialog about(version);
  about.run();
}
