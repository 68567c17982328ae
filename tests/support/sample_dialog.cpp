/*
 * The constructor declares a fixed set of controls, onInit puts in their first contents, and the
 * handlers either count what reaches them or react to it. A click travels from the host to
 * onCommand, which counts it and, for all ids but the Ask button, hands it on to the base class.
 * Column clicks and timer ticks leave their outcome in public fields, where a test can read them.
 */
#include "support/sample_dialog.h"

SampleDialog::SampleDialog(bool armTimer) : Dialog("Sample", 200, 160), armTimer_(armTimer) {
  // An id of -1 marks a control that no code addresses; ScriptedHost, for one, keeps no record of
  // it.
  add(ControlKind::Label, -1, "Number:", {7, 7, 40, 8});
  ControlSpec& name = add(ControlKind::Edit, kSampleName, "", {50, 5, 40, 12});
  name.maxLength = 5;
  name.digitsOnly = true;
  add(ControlKind::Edit, kSampleCount, "3", {100, 5, 30, 12});
  ControlSpec& spin = add(ControlKind::Spin, kSampleSpin, "", {130, 5, 9, 12});
  spin.buddyId = kSampleCount;
  spin.minValue = 0;
  spin.maxValue = 10;
  add(ControlKind::Edit, kSampleNote, "fixed", {145, 5, 50, 12}).readOnly = true;
  add(ControlKind::CheckBox, kSampleCheck, "Check", {7, 22, 60, 10});
  add(ControlKind::GroupBox, -1, "Letters", {5, 34, 90, 50});
  add(ControlKind::Radio, kSampleRadioA, "A", {10, 44, 30, 10}).firstInGroup = true;
  add(ControlKind::Radio, kSampleRadioB, "B", {10, 56, 30, 10});
  add(ControlKind::Radio, kSampleRadioC, "C", {10, 68, 30, 10});
  add(ControlKind::Radio, kSampleRadioX, "X", {50, 44, 30, 10}).firstInGroup = true;
  add(ControlKind::Radio, kSampleRadioY, "Y", {50, 56, 30, 10});
  ControlSpec& kind = add(ControlKind::DropDown, kSampleKind, "", {100, 22, 60, 60});
  kind.items = {"Small", "Medium", "Large"};
  kind.itemData = {10, 20, 30};
  ControlSpec& list = add(ControlKind::ReportList, kSampleList, "", {100, 40, 95, 60});
  list.columns = {{"Name", 50}, {"Size", 40}};
  add(ControlKind::RichText, kSampleText, "", {5, 104, 190, 30});
  add(ControlKind::PushButton, kSampleAsk, "Ask", {5, 140, 40, 14});
  add(ControlKind::PushButton, kIdOk, "OK", {100, 140, 40, 14}).isDefault = true;
  add(ControlKind::PushButton, kIdCancel, "Cancel", {150, 140, 40, 14});
}

void SampleDialog::onInit() {
  setChecked(kSampleRadioA, true);
  setChecked(kSampleRadioX, true);
  setSelection(kSampleKind, 0);
  // The item data 0, 1, 2 match the starting row positions.
  addRow(kSampleList, {"pear", "3"}, 0);
  addRow(kSampleList, {"apple", "12"}, 1);
  addRow(kSampleList, {"fig", "7"}, 2);
  setText(kSampleText, "Line one\nLine two");
  if (armTimer_) setTimer(kSampleTimer, 100);
}

// The count goes up before anything else, so a command is recorded even if its handling closes the
// dialog.
void SampleDialog::onCommand(int id) {
  ++commands[id];
  if (id == kSampleAsk)
    lastAnswer = messageBox("Really?", "Question", MessageButtons::YesNo, true);
  else
    Dialog::onCommand(id);
}

// A second click on the same column turns the order round, while another column starts ascending.
// Clicks on 0, 0, 1 sort ascending, descending, ascending.
void SampleDialog::onColumnClick(int listId, int column) {
  sortDescending = column == sortColumn ? !sortDescending : false;
  sortColumn = column;
  // The item data of each row is its index at the time of sorting, as the planet list does.
  for (int r = 0; r < rowCount(listId); ++r) setRowData(listId, r, r);
  // The keys are copied before any row moves, and the comparator gets row data, not positions. Key
  // r must therefore belong to the row whose data was just set to r.
  std::vector<std::string> keys;
  for (int r = 0; r < rowCount(listId); ++r) keys.push_back(cell(listId, r, column));
  // Sizes compare as numbers, giving 3, 7, 12; as text, "12" would come first. Each size must
  // start with a number, since std::stoi throws otherwise.
  bool numeric = column == 1;
  sortRows(listId, [&](intptr_t a, intptr_t b) {
    const std::string& ka = keys[a];
    const std::string& kb = keys[b];
    bool less = numeric ? std::stoi(ka) < std::stoi(kb) : ka < kb;
    bool greater = numeric ? std::stoi(kb) < std::stoi(ka) : kb < ka;
    // Descending swaps the operands instead of negating "less", so two equal keys still come out
    // as neither before the other, as a sort requires.
    return sortDescending ? greater : less;
  });
}

void SampleDialog::onTimer(int timerId) {
  if (timerId != kSampleTimer) return;
  // The third tick stops the timer.
  if (++ticks == 3) killTimer(kSampleTimer);
}

// Text that does not read as a number brings up a message and leaves the dialog open.
void SampleDialog::onOk() {
  bool ok = false;
  intValue(kSampleName, &ok);
  if (!ok) {
    messageBox("Please enter a number.", "Sample");
    return;
  }
  endDialog(kIdOk);
}
