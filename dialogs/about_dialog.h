// The credits: a caption-less box in a 10-point font with the game's name, a few credit lines
// and "OK"; it does nothing but close.
#pragma once

#include <string>
#include <vector>

#include "toolkit/dialog.h"

class AboutDialog : public Dialog {
 public:
  // `version` is the program's version ("1.0.0"), shown on the last line.
  explicit AboutDialog(const std::string& version);
};

// Every line the credits show, top to bottom, the game's name first and the version last; an
// empty line leaves a gap. The one place where the credits' texts are made.
std::vector<std::string> aboutLines(const std::string& version);

// Shows the credits modally until the player presses OK.
void showAbout(const std::string& version);
