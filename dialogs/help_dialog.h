// "Help" (F1): the mouse and keys of the map screen, what the colours and markers of the map
// mean, the new game options, the computer personalities and AUTOMOVE, in one scrollable text.
#pragma once

#include <string>

#include "toolkit/dialog.h"

class HelpDialog : public Dialog {
 public:
  static constexpr int kTextId = 10;
  HelpDialog();
};

// The help text in the player's language.
std::string helpText();

// The F1 window.
void showHelp();
