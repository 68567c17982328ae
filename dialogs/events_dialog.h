// The Events dialog: shows one event message, read-only, until the player presses OK.
#pragma once

#include "toolkit/dialog.h"

class EventsDialog : public Dialog {
 public:
  static constexpr int kTextId = 1044;

  explicit EventsDialog(const char* text);
};

// One step of GameMode 4: shows the next message for currentPlayer in the Events dialog, or
// returns to returnMode when there is none left.
void showEvents();
