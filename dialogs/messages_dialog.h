// "Messages" (F3): every event message a human has been shown in this game, grouped by round,
// the latest round first, in one scrollable text; and the settings "Show each round's messages
// in one report" and "Show alerts at the start of each turn". Changes nothing of the game.
#pragma once

#include <string>

#include "toolkit/dialog.h"

class MessagesDialog : public Dialog {
 public:
  static constexpr int kLogId = 10;
  static constexpr int kOneReportId = 11;
  static constexpr int kBattlesId = 12;
  static constexpr int kAlertsId = 13;

  // `sector`: the one under the map's cursor, for the battles window opened from here.
  MessagesDialog(int viewer, int sector);
  void onInit() override;
  void onCommand(int id) override;

 private:
  int viewer_;
  int sector_;
};

// The log of `viewer` as the dialog shows it.
std::string messageLogText(int viewer);

// The F3 window for `viewer`, with the sector under the map's cursor.
void showMessages(int viewer, int sector);
