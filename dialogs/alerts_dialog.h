// "Alerts": at the start of a human's turn, before its messages, the short list of what needs
// that player (rules/turn_alerts.h). A double-click or Enter on a line, or "Show on Map" for the
// chosen line, closes the list and picks that line's sector; the caller decides what the pick
// does. A check box switches the list off for the turns to come. Changes nothing of the game.
#pragma once

#include <vector>

#include "rules/turn_alerts.h"
#include "toolkit/dialog.h"

class AlertsDialog : public Dialog {
 public:
  static constexpr int kListId = 10;
  static constexpr int kShowAtStartId = 11;
  static constexpr int kShowOnMapId = 12;

  AlertsDialog(int viewer, std::vector<TurnAlert> alerts);
  void onInit() override;
  void onCommand(int id) override;
  void onRowActivated(int listId, int row) override;

  // The sector of the line picked, -1 when the list closed without a pick.
  int picked() const { return picked_; }

 private:
  void pick(int row);

  std::vector<TurnAlert> alerts_;
  int picked_ = -1;
};

// The list for `viewer`, when it has lines; returns the sector picked, or -1.
int showAlerts(int viewer, const std::vector<TurnAlert>& alerts);

// The setting "Show alerts at the start of each turn" (on at start), kept as the one-report
// setting of events_dialog.h is: the shell hands over the settings file's accessors.
bool alertsAtTurnStart();
void setAlertsAtTurnStart(bool on);
void useAlertsSetting(bool (*get)(), void (*set)(bool));
