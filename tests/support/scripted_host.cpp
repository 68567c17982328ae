/*
 * Runs dialogs without a screen by feeding them scripted user actions and recording what they
 * show. runModal opens a dialog, hands it to the next queued step, closes it with Escape if it is
 * still open, and then drops its timers and focus record. The action methods first check that the
 * dialog is open and the control fits, then change the control's state and call the dialog's
 * handler, in that order. A dialog counts as open while its hostData points to this host and it
 * has not ended, and nested runs each have their own entry in open_.
 */
#include "support/scripted_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

ScriptedHost::ScriptedHost() {
  setHost(this);
}

ScriptedHost::~ScriptedHost() {
  setHost(nullptr);
  // These failures do not stop the destructor, so leftovers in all three queues are reported
  // together.
  if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " scripted dialog step(s) never ran";
  if (!answers_.empty()) ADD_FAILURE() << answers_.size() << " message box answer(s) unused";
  if (!files_.empty()) ADD_FAILURE() << files_.size() << " file chooser answer(s) unused";
}

void ScriptedHost::onNextDialog(Step step) {
  steps_.push_back(std::move(step));
}
void ScriptedHost::answerMessage(int answer) {
  answers_.push_back(answer);
}
void ScriptedHost::answerFile(std::optional<std::string> path) {
  files_.push_back(std::move(path));
}

int ScriptedHost::runModal(Dialog& dialog) {
  dialogsRun.push_back(dialog.caption());
  dialogLooks.push_back(
      {dialog.hasCaption(), dialog.fontPoints(), dialog.width(), dialog.height()});
  // Kept for restoring at the end. hostData must point here before onInit, because setTimer
  // ignores a dialog that is not marked as running.
  void* outerData = dialog.hostData;
  dialog.hostData = this;
  // Adding an entry can move the others in memory, so an Open pointer must not be used after a
  // handler that might open another dialog.
  open_.push_back({&dialog, -1, false, {}});
  // Copies the values as they stand before onInit; later changes reach the copies only through
  // controlChanged. Controls with a negative id are not tracked.
  for (const ControlSpec& sp : dialog.controls())
    if (sp.id >= 0) controlChanged(dialog, sp.id);
  dialog.onInit();
  focusOnOpening(dialog);
  Step step;
  // The step leaves the queue before it is called, so a dialog it opens takes the following step
  // rather than this one again.
  if (!steps_.empty()) {
    step = std::move(steps_.front());
    steps_.pop_front();
  }
  if (step && !dialog.ended()) step(dialog, *this);
  if (!dialog.ended()) dialog.onCancel();
  // A dialog that refuses Escape would stay open for ever on a screen; here it is closed.
  if (!dialog.ended()) {
    ADD_FAILURE() << "dialog \"" << dialog.caption() << "\" stayed open after Escape";
    dialog.endDialog(kIdCancel);
  }
  // Timers go only after the last handler has run, since onCancel may still set or kill one.
  std::erase_if(timers_, [&](const Timer& t) { return t.dialog == &dialog; });
  updateTimersArmed();
  std::erase_if(open_, [&](const Open& o) { return o.dialog == &dialog; });
  dialog.hostData = outerData;
  return dialog.result();
}

void ScriptedHost::controlChanged(Dialog& dialog, int id) {
  Open* o = openOf(dialog);
  const ControlState* now = dialog.state(id);
  // Reports for a dialog that is not running or an unknown id are ignored; a known id has its copy
  // replaced, a new one is appended.
  if (!o || !now) return;
  for (auto& [shownId, state] : o->shown) {
    if (shownId == id) {
      state = *now;
      return;
    }
  }
  o->shown.emplace_back(id, *now);
}

// The pointer leads into the host's own copy, so do not keep it past the end of the run or past
// the first report of another id.
const ControlState* ScriptedHost::shown(const Dialog& d, int id) const {
  const Open* o = openOf(d);
  if (!o) return nullptr;
  for (const auto& [shownId, state] : o->shown)
    if (shownId == id) return &state;
  return nullptr;
}

ScriptedHost::Open* ScriptedHost::openOf(const Dialog& d) {
  for (Open& o : open_)
    if (o.dialog == &d) return &o;
  return nullptr;
}

const ScriptedHost::Open* ScriptedHost::openOf(const Dialog& d) const {
  // Shares the search with the other overload, which changes nothing itself, so the cast is
  // harmless to const callers.
  return const_cast<ScriptedHost*>(this)->openOf(d);
}

void ScriptedHost::setTimer(Dialog& dialog, int timerId, int milliseconds) {
  if (dialog.hostData != this) return;  // only a running dialog has timers
  // Setting an armed timer again changes its period in place instead of adding a second entry, so
  // timersArmed needs no update.
  for (Timer& t : timers_) {
    if (t.dialog == &dialog && t.id == timerId) {
      t.milliseconds = milliseconds;
      return;
    }
  }
  timers_.push_back({&dialog, timerId, milliseconds});
  updateTimersArmed();
}

void ScriptedHost::killTimer(Dialog& dialog, int timerId) {
  std::erase_if(timers_, [&](const Timer& t) { return t.dialog == &dialog && t.id == timerId; });
  updateTimersArmed();
}

int ScriptedHost::timerPeriod(int timerId) const {
  // If several running dialogs use the same id, the entry armed first decides the period.
  for (const Timer& t : timers_)
    if (t.id == timerId) return t.milliseconds;
  return 0;
}

void ScriptedHost::updateTimersArmed() {
  timersArmed.clear();
  for (const Timer& t : timers_) timersArmed.push_back(t.id);
}

int ScriptedHost::messageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, bool defaultYes) {
  // Recorded before an answer is chosen, so even a box with an unsuitable answer appears in
  // `messages`.
  messages.push_back({text, caption, buttons, defaultYes});
  int fallback = buttons == MessageButtons::Ok ? kIdOk : (defaultYes ? kIdYes : kIdNo);
  if (answers_.empty()) return fallback;
  int answer = answers_.front();
  answers_.pop_front();
  bool possible =
      buttons == MessageButtons::Ok ? answer == kIdOk : (answer == kIdYes || answer == kIdNo);
  // The unsuitable answer is already used up. For example, a queued kIdYes for an OK box fails the
  // test and the box returns kIdOk.
  if (!possible) {
    ADD_FAILURE() << "answer " << answer << " is not a button of the message box \"" << text
                  << "\"";
    return fallback;
  }
  return answer;
}

std::optional<std::string> ScriptedHost::chooseFile(const FileChooserRequest& request) {
  fileRequests.push_back(request);
  // An empty queue and a queued empty answer both mean Cancel. The default extension is applied
  // only to a path chosen for saving.
  if (files_.empty()) return std::nullopt;
  std::optional<std::string> path = std::move(files_.front());
  files_.pop_front();
  if (path && request.save) *path = withDefaultExtension(*path, request.defaultExtension);
  return path;
}

bool ScriptedHost::pointerInGameWindow(int* x, int* y) {
  ++pointerReads;
  // Without a pointer set, the outputs stay untouched, though the read has been counted.
  if (!pointer_) return false;
  *x = pointer_->first;
  *y = pointer_->second;
  return true;
}

void ScriptedHost::showNotice(const std::vector<std::string>& lines) {
  notices.push_back(lines);
  noticeVisible = true;
}

void ScriptedHost::hideNotice() {
  noticeVisible = false;
}

// ---------------------------------------------------------------------------------------------
// The user's actions
// ---------------------------------------------------------------------------------------------

const ControlSpec* ScriptedHost::target(Dialog& d, int id, std::initializer_list<ControlKind> kinds,
                                        const char* action) {
  // Disabled controls are not rejected here: the actions check that themselves and return quietly,
  // while the mistakes caught here fail the test.
  if (d.hostData != this || d.ended()) {
    ADD_FAILURE() << action << " " << id << ": dialog \"" << d.caption() << "\" is not open";
    return nullptr;
  }
  const ControlSpec* sp = d.declaration(id);
  if (!sp) {
    ADD_FAILURE() << action << ": dialog \"" << d.caption() << "\" has no control " << id;
    return nullptr;
  }
  if (std::find(kinds.begin(), kinds.end(), sp->kind) == kinds.end()) {
    ADD_FAILURE() << action << ": control " << id << " of \"" << d.caption()
                  << "\" is of the wrong kind";
    return nullptr;
  }
  return sp;
}

void ScriptedHost::type(Dialog& d, int editId, const std::string& text) {
  const ControlSpec* sp = target(d, editId, {ControlKind::Edit}, "type into");
  if (!sp || !d.enabled(editId) || sp->readOnly) return;
  // Moving the focus also clears the selection, so typeKeys afterwards appends: type "12", then
  // keys "3", offers "123" to acceptTyped.
  moveFocus(d, editId);
  d.state(editId)->text = d.acceptTyped(editId, text);
  d.onEditChanged(editId);
}

void ScriptedHost::click(Dialog& d, int id) {
  const ControlSpec* sp =
      target(d, id, {ControlKind::PushButton, ControlKind::CheckBox, ControlKind::Radio}, "click");
  if (!sp || !d.enabled(id)) return;
  moveFocus(d, id);
  // State changes before onCommand, so the handler already sees the new check mark or radio
  // choice.
  if (sp->kind == ControlKind::CheckBox) d.state(id)->checked = !d.checked(id);
  if (sp->kind == ControlKind::Radio) d.selectRadio(id);
  d.onCommand(id);
}

void ScriptedHost::choose(Dialog& d, int dropDownId, int index) {
  const ControlSpec* sp = target(d, dropDownId, {ControlKind::DropDown}, "choose in");
  if (!sp || !d.enabled(dropDownId)) return;
  // Checked against the declared items. Choosing the current index again still calls the handler.
  if (index < 0 || index >= static_cast<int>(sp->items.size())) {
    ADD_FAILURE() << "drop-down " << dropDownId << " has no item " << index;
    return;
  }
  d.state(dropDownId)->selection = index;
  d.onSelectionChanged(dropDownId);
}

void ScriptedHost::chooseRow(Dialog& d, int listId, int row) {
  const ControlSpec* sp = target(d, listId, {ControlKind::ReportList}, "choose a row of");
  if (!sp || !d.enabled(listId)) return;
  // Rows are counted in the live dialog, unlike drop-down items and columns, which come from the
  // declaration.
  if (row < 0 || row >= d.rowCount(listId)) {
    ADD_FAILURE() << "list " << listId << " has no row " << row;
    return;
  }
  d.state(listId)->selection = row;
  d.onSelectionChanged(listId);
}

void ScriptedHost::activateRow(Dialog& d, int listId, int row) {
  chooseRow(d, listId, row);
  // The selection handler may have ended the dialog or selected another row; the activation is
  // then dropped.
  if (d.ended() || d.selection(listId) != row) return;
  d.onRowActivated(listId, row);
}

void ScriptedHost::clickColumn(Dialog& d, int listId, int column) {
  const ControlSpec* sp = target(d, listId, {ControlKind::ReportList}, "click column of");
  if (!sp || !d.enabled(listId)) return;
  if (column < 0 || column >= static_cast<int>(sp->columns.size())) {
    ADD_FAILURE() << "list " << listId << " has no column " << column;
    return;
  }
  d.onColumnClick(listId, column);
}

void ScriptedHost::spin(Dialog& d, int spinId, int steps) {
  const ControlSpec* sp = target(d, spinId, {ControlKind::Spin}, "spin");
  // The spin works on its buddy edit, so both must be enabled. The edit handler runs only when
  // stepSpin returns true.
  if (!sp || !d.enabled(spinId) || !d.enabled(sp->buddyId)) return;
  if (d.stepSpin(spinId, steps)) d.onEditChanged(sp->buddyId);
}

void ScriptedHost::fireTimer(Dialog& d, int timerId) {
  if (d.hostData != this || d.ended()) {
    ADD_FAILURE() << "timer " << timerId << ": dialog \"" << d.caption() << "\" is not open";
    return;
  }
  // The timer must belong to this dialog, not merely share the id. Firing leaves it armed, so it
  // can fire again until killed.
  bool armed = std::any_of(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.dialog == &d && t.id == timerId; });
  if (!armed) {
    ADD_FAILURE() << "timer " << timerId << " of \"" << d.caption() << "\" is not armed";
    return;
  }
  d.onTimer(timerId);
}

std::vector<GraphSeries> ScriptedHost::readGraph(Dialog& d, int graphId) {
  if (!target(d, graphId, {ControlKind::Graph}, "read graph")) return {};
  return d.series(graphId);
}

Drawing ScriptedHost::readDrawing(Dialog& d, int drawingId) {
  if (!target(d, drawingId, {ControlKind::Drawing}, "read drawing")) return {};
  return d.drawing(drawingId);
}

bool ScriptedHost::saveDrawingAsPng(const Drawing& drawing, int pixelWidth,
                                    const std::string& path) {
  imagesSaved.push_back({drawing, pixelWidth, path});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fputs("scripted image\n", f) >= 0;
  // The file is closed even if writing failed, and a failed close also counts, since buffered text
  // may only reach the disk then.
  return std::fclose(f) == 0 && written;
}

void ScriptedHost::pressEscape(Dialog& d) {
  if (d.hostData != this || d.ended()) {
    ADD_FAILURE() << "Escape: dialog \"" << d.caption() << "\" is not open";
    return;
  }
  // Only the handler runs here; a dialog whose onCancel does not end it stays open for the rest of
  // the step.
  d.onCancel();
}

// ---------------------------------------------------------------------------------------------
// The keyboard
// ---------------------------------------------------------------------------------------------

namespace {

// Controls GTK lets take the keyboard focus (a disabled text stops taking it).
bool takesFocus(const Dialog& d, const ControlSpec& sp) {
  // The id test comes first so that enabled is not asked about a control with a negative id.
  switch (sp.kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Spin:
      return false;
    default:
      return sp.id >= 0 && d.enabled(sp.id);
  }
}

}  // namespace

void ScriptedHost::focusOnOpening(Dialog& d) {
  Open* o = openOf(d);
  if (!o || d.ended()) return;
  // This runs after onInit, so controls disabled there are passed over. If the named control
  // exists but cannot take the focus, no other is tried and the focus is -1.
  const ControlSpec* named = d.declaration(d.initialFocus());
  const ControlSpec* first = named && takesFocus(d, *named) ? named : nullptr;
  // GTK's first: the smallest middle from top to bottom, then from left to right.
  auto middle = [](const ControlSpec& sp) {
    // Twice the middle avoids halves: y 10 with height 5 gives 25 instead of 12.5. The pair
    // compares vertically first and uses the horizontal middle only for ties.
    return std::pair(2 * sp.rect.y + sp.rect.h, 2 * sp.rect.x + sp.rect.w);
  };
  for (const ControlSpec& sp : d.controls()) {
    if (named || !takesFocus(d, sp)) continue;
    // The strict comparison keeps the control declared earlier when both middles are equal.
    if (!first || middle(sp) < middle(*first)) first = &sp;
  }
  o->focus = first ? first->id : -1;
  o->selected = first && first->kind == ControlKind::Edit;
}

void ScriptedHost::moveFocus(Dialog& d, int id) {
  if (Open* o = openOf(d)) {
    o->focus = id;
    o->selected = false;
  }
}

int ScriptedHost::focused(const Dialog& d) const {
  const Open* o = openOf(d);
  return o ? o->focus : -1;
}

void ScriptedHost::typeKeys(Dialog& d, const std::string& keys) {
  Open* o = openOf(d);
  if (!o || d.ended()) {
    ADD_FAILURE() << "typing: dialog \"" << d.caption() << "\" is not open";
    return;
  }
  const ControlSpec* sp = d.declaration(o->focus);
  if (!sp || sp->kind != ControlKind::Edit || sp->readOnly || !d.enabled(sp->id)) return;
  // With "40" selected, typing "7" offers "7"; typing "5" next offers "75", because the selection
  // is gone by then.
  const std::string before = o->selected ? std::string() : d.text(sp->id);
  // Cleared before onEditChanged, as the handler may open a dialog and make `o` invalid.
  o->selected = false;
  d.state(sp->id)->text = d.acceptTyped(sp->id, before + keys);
  d.onEditChanged(sp->id);
}

void ScriptedHost::pressReturn(Dialog& d) {
  Open* o = openOf(d);
  if (!o || d.ended()) {
    ADD_FAILURE() << "Return: dialog \"" << d.caption() << "\" is not open";
    return;
  }
  const ControlSpec* focus = d.declaration(o->focus);
  // A focused push button takes Return even when disabled; click then does nothing and the default
  // button is not tried.
  if (focus && focus->kind == ControlKind::PushButton) {
    click(d, focus->id);
    return;
  }
  for (const ControlSpec& sp : d.controls()) {
    if (sp.kind == ControlKind::PushButton && sp.isDefault) {
      // Going through click also moves the focus to the default button and respects its disabled
      // state.
      click(d, sp.id);
      return;
    }
  }
}
