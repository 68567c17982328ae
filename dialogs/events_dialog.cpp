#include "dialogs/events_dialog.h"

#include "dialogs/setting_link.h"
#include "rules/event_queue.h"
#include "state/game_state.h"

namespace {

SettingLink oneReport(false);

// Messages of the report are set apart by an empty line.
std::string joinMessages(const std::vector<std::string>& messages) {
  std::string text;
  // The separator goes before a message only once there is text: "a" and "b" give "a", an empty
  // line, "b".
  for (const std::string& m : messages) text += (text.empty() ? "" : "\n\n") + m;
  return text;
}

}  // namespace

// A long message scrolls, and the window can be enlarged: the text grows with it and OK stays
// centred below.
EventsDialog::EventsDialog(const char* text) : Dialog("Events", 186, 96) {
  setResizable(true);
  ControlSpec& box = add(ControlKind::RichText, kTextId, text ? text : "", {7, 7, 172, 61});
  box.readOnly = true;
  box.centered = true;
  box.menuBackground = true;
  box.anchor = ControlAnchor::Fill;
  enable(kTextId, false);  // display only
  ControlSpec& ok = add(ControlKind::PushButton, kIdOk, "OK", {79, 75, 28, 14});
  ok.isDefault = true;
  ok.anchor = ControlAnchor::BottomCentre;
}

RoundReportDialog::RoundReportDialog(const std::vector<std::string>& messages)
    : Dialog("Events", 260, 200) {
  setResizable(true);
  ControlSpec& box = add(ControlKind::RichText, kTextId, joinMessages(messages), {7, 7, 246, 164});
  box.readOnly = true;
  box.anchor = ControlAnchor::Fill;
  ControlSpec& ok = add(ControlKind::PushButton, kIdOk, "OK", {116, 179, 28, 14});
  ok.isDefault = true;
  ok.anchor = ControlAnchor::BottomCentre;
}

bool showEvents() {
  if (EventDisplay.busy) return false;
  if (oneReportPerRound()) {
    // The same walk as box by box, in one step: the same messages, the same end state.
    std::vector<std::string> messages;
    while (const char* text = takeNextEvent()) messages.push_back(text);
    if (messages.empty()) return true;
    EventDisplay.busy = 1;
    RoundReportDialog dialog(messages);
    dialog.run();
    EventDisplay.busy = 0;
    return true;
  }
  const char* text = takeNextEvent();
  if (!text) return true;
  EventDisplay.busy = 1;
  EventsDialog dialog(text);
  dialog.run();
  EventDisplay.busy = 0;
  return false;
}

bool oneReportPerRound() {
  return oneReport.get();
}

void setOneReportPerRound(bool on) {
  oneReport.set(on);
}

void useOneReportSetting(bool (*get)(), void (*set)(bool)) {
  oneReport.use(get, set);
}
