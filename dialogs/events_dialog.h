// The Events dialog: shows one event message, read-only, until the player presses OK. With
// the setting "Show each round's messages in one report" on, the messages of the turn come
// together in one scrollable report instead.
#pragma once

#include <string>
#include <vector>

#include "toolkit/dialog.h"

class EventsDialog : public Dialog {
 public:
  static constexpr int kTextId = 1044;

  explicit EventsDialog(const char* text);
};

// Every message of the turn in one scrollable text, in the order the boxes would show them.
class RoundReportDialog : public Dialog {
 public:
  static constexpr int kTextId = 10;

  explicit RoundReportDialog(const std::vector<std::string>& messages);
};

// One step of GameMode 4: shows the next message for the local player in the Events dialog, or
// returns to returnMode when there is none left. With the one-report setting on, the whole
// walk runs in this step and its messages are shown in one RoundReportDialog.
void showEvents();

// The setting "Show each round's messages in one report" (off at start). The settings file
// belongs to the shell, which hands its accessors over at start-up; until then the value is
// kept here.
bool oneReportPerRound();
void setOneReportPerRound(bool on);
void useOneReportSetting(bool (*get)(), void (*set)(bool));
