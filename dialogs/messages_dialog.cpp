/*
 * Turns a player's logged event messages into one text grouped by round and shows it in a
 * resizable window with two settings and a way to the battles window. The text is built once in
 * the constructor, while the check boxes are filled when the dialog is shown. A click on a check
 * box stores its setting at once, so closing the window has nothing left to save.
 */
#include "dialogs/messages_dialog.h"

#include <cstdio>
#include <vector>

#include "dialogs/alerts_dialog.h"
#include "dialogs/battle_dialog.h"
#include "dialogs/events_dialog.h"
#include "state/game_state.h"
#include "state/round_history.h"

namespace {

constexpr const char* kIndent = "    ";

// A message of several lines keeps its lines together under its round.
std::string indented(const std::string& message) {
  // The first line gets its indent here and later ones after each line break, so "a\nb" becomes
  // two lines indented alike.
  std::string out = kIndent;
  for (char c : message) {
    out += c;
    if (c == '\n') out += kIndent;
  }
  return out;
}

}  // namespace

std::string messageLogText(int viewer) {
  const std::vector<LoggedMessage> log = messagesOf(viewer);
  if (log.empty()) return "No messages yet.";
  // Rounds latest first, each round's messages in the order they were shown.
  std::string text;
  size_t end = log.size();
  while (end > 0) {
    // Walks back from the end to the start of a run of equal rounds. For rounds 1, 1, 2 the first
    // pass takes index 2 and the second takes 0 and 1. Only neighbours are compared, so a round
    // gets a single heading as long as its messages lie together in the log.
    size_t begin = end;
    while (begin > 0 && log[begin - 1].round == log[end - 1].round) --begin;
    char heading[48];
    std::snprintf(heading, sizeof heading, "Round %d", log[end - 1].round);
    // Puts a blank line between rounds but none above the first heading.
    if (!text.empty()) text += "\n\n";
    text += heading;
    for (size_t i = begin; i < end; ++i) {
      text += '\n';
      text += indented(log[i].text);
    }
    // The next older round ends where this one began; this step also makes the outer loop finish.
    end = begin;
  }
  return text;
}

MessagesDialog::MessagesDialog(int viewer, int sector)
    : Dialog("Messages", 300, 250), viewer_(viewer), sector_(sector) {
  char title[64];
  std::snprintf(title, sizeof title, "Messages of %s", playerName(viewer));
  // The window can be enlarged: the log grows with it and scrolls, the check box and Close
  // keep their corners.
  setResizable(true);
  add(ControlKind::Label, -1, title, {7, 7, 286, 8});
  ControlSpec& log = add(ControlKind::RichText, kLogId, messageLogText(viewer), {7, 18, 286, 190});
  log.readOnly = true;
  log.anchor = ControlAnchor::Fill;
  add(ControlKind::CheckBox, kOneReportId, "Show each round's messages in one report",
      {7, 214, 200, 10})
      .anchor = ControlAnchor::BottomLeft;
  add(ControlKind::CheckBox, kAlertsId, "Show alerts at the start of each turn", {7, 229, 170, 10})
      .anchor = ControlAnchor::BottomLeft;
  add(ControlKind::PushButton, kBattlesId, "Battles...", {187, 229, 50, 14}).anchor =
      ControlAnchor::BottomRight;
  ControlSpec& close = add(ControlKind::PushButton, kIdOk, "Close", {243, 229, 50, 14});
  close.isDefault = true;
  close.anchor = ControlAnchor::BottomRight;
}

void MessagesDialog::onInit() {
  setChecked(kOneReportId, oneReportPerRound());
  setChecked(kAlertsId, alertsAtTurnStart());
}

void MessagesDialog::onCommand(int id) {
  if (id == kOneReportId) {
    setOneReportPerRound(checked(kOneReportId));
    return;
  }
  if (id == kAlertsId) {
    setAlertsAtTurnStart(checked(kAlertsId));
    return;
  }
  if (id == kBattlesId) {
    showBattles(viewer_, sector_);
    return;
  }
  // Other ids, such as that of the Close button, are left to the base class.
  Dialog::onCommand(id);
}

void showMessages(int viewer, int sector) {
  MessagesDialog dialog(viewer, sector);
  dialog.run();
}
