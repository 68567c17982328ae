#include "dialogs/events_dialog.h"

#include "rules/event_queue.h"

EventsDialog::EventsDialog(const char* text) : Dialog("Events", 186, 96) {
  ControlSpec& box = add(ControlKind::RichText, kTextId, text ? text : "", {7, 7, 172, 61});
  box.readOnly = true;
  box.centered = true;
  enable(kTextId, false);  // display only
  add(ControlKind::PushButton, kIdOk, "OK", {79, 75, 28, 14}).isDefault = true;
}

void showEvents() {
  if (EventDisplay.busy) return;
  const char* text = takeNextEvent();
  if (!text) return;
  EventDisplay.busy = 1;
  EventsDialog dialog(text);
  dialog.run();
  EventDisplay.busy = 0;
}
