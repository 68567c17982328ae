/*
 * Shows a player's alerts as rows and hands back the sector of the one picked. onInit fills the
 * rows; an activated row or the map button leads to pick, which stores the sector and ends the
 * dialog, and showAlerts reads it once run returns. The start-of-turn setting is read and written
 * through alertsSetting, whose accessors useAlertsSetting supplies.
 */
#include "dialogs/alerts_dialog.h"

#include <cstdio>
#include <string>
#include <utility>

#include "dialogs/setting_link.h"
#include "state/game_state.h"

namespace {

SettingLink alertsSetting(true);

const char* kindName(AlertKind kind) {
  switch (kind) {
    case AlertKind::kLost:
      return "Lost";
    case AlertKind::kAttacked:
      return "Attacked";
    case AlertKind::kIncoming:
      return "Enemy ships";
    case AlertKind::kRevolt:
      return "Revolt";
    case AlertKind::kTaken:
      return "Taken";
  }
  return "";
}

}  // namespace

AlertsDialog::AlertsDialog(int viewer, std::vector<TurnAlert> alerts)
    : Dialog("Alerts", 300, 170), alerts_(std::move(alerts)) {
  char title[96];
  std::snprintf(title, sizeof title, "Round %d: what needs you, %s", roundNumber,
                playerName(viewer));
  add(ControlKind::Label, -1, title, {7, 7, 286, 8});
  ControlSpec& list = add(ControlKind::ReportList, kListId, "", {7, 18, 286, 110});
  list.columns = {{"Sector", 34}, {"", 50}, {"What happened", 196}};
  add(ControlKind::CheckBox, kShowAtStartId, "Show alerts at the start of each turn",
      {7, 134, 180, 10});
  add(ControlKind::PushButton, kShowOnMapId, "Show on Map", {183, 149, 54, 14});
  add(ControlKind::PushButton, kIdOk, "Close", {243, 149, 50, 14}).isDefault = true;
  setInitialFocus(kListId);
}

void AlertsDialog::onInit() {
  setChecked(kShowAtStartId, alertsAtTurnStart());
  clearRows(kListId);
  for (size_t i = 0; i < alerts_.size(); ++i) {
    const TurnAlert& a = alerts_[i];
    char sector[40];
    std::snprintf(sector, sizeof sector, "%d %d %d", sectorX(a.sector), sectorY(a.sector),
                  sectorZ(a.sector));
    // The row carries its index in alerts_, which pick uses to find the sector again.
    addRow(kListId, {sector, kindName(a.kind), a.text}, static_cast<intptr_t>(i));
  }
  if (!alerts_.empty()) setSelection(kListId, 0);
}

void AlertsDialog::pick(int row) {
  // A row outside the list, such as -1, leaves the dialog open with nothing picked.
  if (row < 0 || row >= rowCount(kListId)) return;
  const intptr_t i = rowData(kListId, row);
  if (i < 0 || i >= static_cast<intptr_t>(alerts_.size())) return;
  // Close carries kIdOk too, so the result of run cannot tell a pick from a plain close; picked_
  // does.
  picked_ = alerts_[static_cast<size_t>(i)].sector;
  endDialog(kIdOk);
}

void AlertsDialog::onCommand(int id) {
  if (id == kShowAtStartId) {
    // Stored at the click, so the choice holds however the dialog is closed.
    setAlertsAtTurnStart(checked(kShowAtStartId));
    return;
  }
  if (id == kShowOnMapId) {
    pick(selection(kListId));
    return;
  }
  Dialog::onCommand(id);
}

void AlertsDialog::onRowActivated(int listId, int row) {
  if (listId == kListId) pick(row);
}

int showAlerts(int viewer, const std::vector<TurnAlert>& alerts) {
  // Without alerts no dialog opens, and the caller gets the same -1 as for a close without a pick.
  if (alerts.empty()) return -1;
  AlertsDialog dialog(viewer, alerts);
  dialog.run();
  return dialog.picked();
}

bool alertsAtTurnStart() {
  return alertsSetting.get();
}

void setAlertsAtTurnStart(bool on) {
  alertsSetting.set(on);
}

void useAlertsSetting(bool (*get)(), void (*set)(bool)) {
  alertsSetting.use(get, set);
}
