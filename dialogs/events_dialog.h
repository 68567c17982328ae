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

// One step of GameMode 4: shows the next message for the local player in the Events dialog;
// true when the walk is over (none was left), and the shell then leaves the mode. With the
// one-report setting on, the whole walk runs in this step, its messages are shown in one
// RoundReportDialog and the walk is over. False while a dialog of the walk is still open.
bool showEvents();

// The setting "Show each round's messages in one report" (off at start). The settings file
// belongs to the shell, which hands its accessors over at start-up; until then the value is
// kept here.
bool oneReportPerRound();
void setOneReportPerRound(bool on);
void useOneReportSetting(bool (*get)(), void (*set)(bool));
