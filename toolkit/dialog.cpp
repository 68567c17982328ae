/*
 * Keeps the contents of a dialog in two parallel vectors, the declared controls and their live
 * values, and passes everything a user would see to the installed host. Code reads and writes by
 * control id: a setter looks up the value, stores it, and then tells the host, but only while
 * hostData is set. Running a dialog clears its end state and hands it to the host, which drives
 * the handlers until endDialog records a result. The free functions forward message boxes, file
 * choosers and notices to the same host, with a silent fallback when none is installed. The rest
 * is computation: default file extensions and the axes of a graph.
 */
#include "toolkit/dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

Dialog::Dialog(std::string caption, int width, int height)
    : caption_(std::move(caption)), width_(width), height_(height) {}

Dialog::~Dialog() = default;

int Dialog::run() {
  resetRunState();
  return host().runModal(*this);
}

// Clears what an earlier run left behind, so one dialog object can be run again. It has to come
// before the host calls onInit, because an endDialog made there would otherwise be wiped out.
void Dialog::resetRunState() {
  ended_ = false;
  result_ = kIdCancel;
}

void Dialog::onCommand(int id) {
  if (id == kIdOk)
    onOk();
  else if (id == kIdCancel)
    onCancel();
}

// Pushes to specs_ and states_ together, since state() relies on both having the same index for a
// control. The returned reference points into specs_, so finish using it before the next add,
// which may reallocate the vector. The initial text is stored as given, before the caller can set
// a maxLength.
ControlSpec& Dialog::add(ControlKind kind, int id, const std::string& text, DialogRect rect) {
  ControlSpec declared;
  declared.kind = kind;
  declared.id = id;
  declared.text = text;
  declared.rect = rect;
  specs_.push_back(std::move(declared));
  ControlState st;
  st.text = text;
  states_.push_back(std::move(st));
  return specs_.back();
}

const ControlSpec* Dialog::declaration(int id) const {
  // Labels and frames share id -1, so a negative id never names one control. If an id is declared
  // twice, the first declaration wins here and in state().
  if (id < 0) return nullptr;
  for (const ControlSpec& s : specs_)
    if (s.id == id) return &s;
  return nullptr;
}

ControlState* Dialog::state(int id) {
  if (id < 0) return nullptr;
  for (size_t i = 0; i < specs_.size(); ++i)
    if (specs_[i].id == id) return &states_[i];
  return nullptr;
}

const ControlState* Dialog::state(int id) const {
  return const_cast<Dialog*>(this)->state(id);
}

void Dialog::changed(int id) {
  // Only a running dialog has widgets to update.
  if (hostData) host().controlChanged(*this, id);
}

std::string Dialog::text(int id) const {
  const ControlState* s = state(id);
  return s ? s->text : std::string();
}

// Cuts the text to the control's maxLength, counted in bytes: with a limit of 3, "12345" is stored
// as "123". digitsOnly and readOnly are not applied to text set by code.
void Dialog::setText(int id, const std::string& text) {
  ControlState* s = state(id);
  if (!s) return;
  const ControlSpec* sp = declaration(id);
  s->text = (sp && sp->maxLength > 0 && static_cast<int>(text.size()) > sp->maxLength)
                ? text.substr(0, sp->maxLength)
                : text;
  changed(id);
}

// Accepts a decimal number with blanks or tabs around it: " 42 " gives 42, while "42x" and an
// empty text fail. Failure returns 0, so a caller that must tell it from a real 0 has to pass
// `ok`.
int Dialog::intValue(int id, bool* ok) const {
  std::string t = text(id);
  size_t b = t.find_first_not_of(" \t");
  size_t e = t.find_last_not_of(" \t");
  bool good = b != std::string::npos;
  long v = 0;
  if (good) {
    std::string core = t.substr(b, e - b + 1);
    char* end = nullptr;
    v = std::strtol(core.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which rejects trailing characters. The
    // range check keeps the later cast to int from changing the value.
    good = end && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX;
  }
  if (ok) *ok = good;
  return good ? static_cast<int>(v) : 0;
}

void Dialog::setInt(int id, int value) {
  setText(id, std::to_string(value));
}

bool Dialog::checked(int id) const {
  const ControlState* s = state(id);
  return s && s->checked;
}

void Dialog::setChecked(int id, bool checked) {
  ControlState* s = state(id);
  if (!s) return;
  s->checked = checked;
  changed(id);
}

int Dialog::selection(int id) const {
  const ControlState* s = state(id);
  return s ? s->selection : -1;
}

// An index outside the items or rows becomes -1, no selection. The host is told, but
// onSelectionChanged is not called from here.
void Dialog::setSelection(int id, int index) {
  ControlState* s = state(id);
  const ControlSpec* sp = declaration(id);
  if (!s || !sp) return;
  // A drop-down chooses among its items, a list among its rows.
  const size_t count = sp->kind == ControlKind::ReportList ? s->rows.size() : sp->items.size();
  s->selection = (index >= 0 && index < static_cast<int>(count)) ? index : -1;
  changed(id);
}

int Dialog::selectedData(int id) const {
  const ControlSpec* sp = declaration(id);
  int sel = selection(id);
  if (!sp || sel < 0) return -1;
  // Items without data of their own report their index: with itemData {10, 20}, selection 1 gives
  // 20 and selection 2 gives 2.
  return sel < static_cast<int>(sp->itemData.size()) ? sp->itemData[sel] : sel;
}

bool Dialog::enabled(int id) const {
  const ControlState* s = state(id);
  return s && s->enabled;
}

void Dialog::enable(int id, bool enabled) {
  ControlState* s = state(id);
  if (!s) return;
  s->enabled = enabled;
  changed(id);
}

int Dialog::leftMargin(int editId) const {
  const ControlState* s = state(editId);
  return s ? s->leftMargin : 0;
}

void Dialog::setLeftMargin(int editId, int pixels) {
  ControlState* s = state(editId);
  if (!s) return;
  s->leftMargin = pixels;
  changed(editId);
}

// Changes the declaration, not the buddy's text; a value now out of range stays until stepSpin
// clamps it.
void Dialog::setRange(int spinId, int minValue, int maxValue) {
  for (ControlSpec& s : specs_) {
    if (s.id != spinId || s.kind != ControlKind::Spin) continue;
    s.minValue = minValue;
    s.maxValue = maxValue;
    changed(spinId);
    return;
  }
}

// Collects radios until the next group starts and drops the collection if `id` was not in it. With
// radios 10, 11, 12, 13, where 10 and 12 are firstInGroup, asking for 11 gathers {10, 11} and
// stops at 12. An id that is no radio gives an empty list.
std::vector<int> Dialog::radioGroup(int id) const {
  std::vector<int> group;
  bool found = false;
  for (const ControlSpec& s : specs_) {
    bool startsGroup = s.kind != ControlKind::Radio || s.firstInGroup;
    if (startsGroup) {
      if (found) break;
      group.clear();
    }
    if (s.kind != ControlKind::Radio) continue;
    group.push_back(s.id);
    if (s.id == id) found = true;
  }
  return found ? group : std::vector<int>();
}

void Dialog::selectRadio(int id) {
  for (int other : radioGroup(id)) {
    ControlState* s = state(other);
    // Radios already in the right state are skipped, so the host hears only of those that flip.
    if (s->checked == (other == id)) continue;
    s->checked = other == id;
    changed(other);
  }
}

std::string Dialog::acceptTyped(int editId, const std::string& typed) const {
  const ControlSpec* sp = declaration(editId);
  if (!sp) return {};
  std::string accepted;
  for (char c : typed) {
    // Rejected characters are skipped before the limit is tested and so use up none of it:
    // digitsOnly with maxLength 3 turns "1a2b34" into "123".
    if (sp->digitsOnly && (c < '0' || c > '9')) continue;
    if (sp->maxLength > 0 && static_cast<int>(accepted.size()) >= sp->maxLength) break;
    accepted.push_back(c);
  }
  return accepted;
}

bool Dialog::stepSpin(int spinId, int steps) {
  const ControlSpec* sp = declaration(spinId);
  if (!sp || sp->kind != ControlKind::Spin || !state(sp->buddyId)) return false;
  // The range may be declared with its ends reversed, and std::clamp requires low not to exceed
  // high.
  int low = std::min(sp->minValue, sp->maxValue);
  int high = std::max(sp->minValue, sp->maxValue);
  bool ok = false;
  long value = intValue(sp->buddyId, &ok);
  if (!ok) value = low;
  // With a range of 1..10, a buddy at 9 stepped by 3 stops at 10, and an unreadable buddy stepped
  // by 1 becomes 2.
  value = std::clamp<long>(value + steps, low, high);
  std::string before = text(sp->buddyId);
  setInt(sp->buddyId, static_cast<int>(value));
  // Compares the stored texts, not the numbers, because setText may cut the result and a rewrite
  // such as "007" to "7" also counts as a change.
  return text(sp->buddyId) != before;
}

void Dialog::clearRows(int listId) {
  ControlState* s = state(listId);
  if (!s) return;
  s->rows.clear();
  s->rowData.clear();
  s->selection = -1;
  changed(listId);
}

// Cells and item data are appended as a pair, keeping rows and rowData the same length, which
// sortRows depends on. Returns the new row's index, or -1 for an unknown list.
int Dialog::addRow(int listId, std::vector<std::string> cells, intptr_t data) {
  ControlState* s = state(listId);
  if (!s) return -1;
  s->rows.push_back(std::move(cells));
  s->rowData.push_back(data);
  changed(listId);
  return static_cast<int>(s->rows.size()) - 1;
}

int Dialog::rowCount(int listId) const {
  const ControlState* s = state(listId);
  return s ? static_cast<int>(s->rows.size()) : 0;
}

std::string Dialog::cell(int listId, int row, int column) const {
  const ControlState* s = state(listId);
  if (!s || row < 0 || row >= static_cast<int>(s->rows.size())) return {};
  const auto& r = s->rows[row];
  return (column >= 0 && column < static_cast<int>(r.size())) ? r[column] : std::string();
}

intptr_t Dialog::rowData(int listId, int row) const {
  const ControlState* s = state(listId);
  if (!s || row < 0 || row >= static_cast<int>(s->rowData.size())) return 0;
  return s->rowData[row];
}

void Dialog::setRowData(int listId, int row, intptr_t data) {
  ControlState* s = state(listId);
  if (!s || row < 0 || row >= static_cast<int>(s->rowData.size())) return;
  s->rowData[row] = data;
}

void Dialog::sortRows(int listId, const std::function<bool(intptr_t, intptr_t)>& less) {
  ControlState* s = state(listId);
  if (!s) return;
  // Sorts row numbers instead of rows, so cells and item data can be rearranged alike: data {30,
  // 10, 20} with an ascending `less` gives the order {1, 2, 0}. `less` must be a strict ordering,
  // false for equal values.
  std::vector<size_t> order(s->rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return less(s->rowData[a], s->rowData[b]); });
  std::vector<std::vector<std::string>> rows;
  std::vector<intptr_t> data;
  for (size_t i : order) {
    // Moving the cells out is possible only after the sort, and each row number occurs once in the
    // order, so no row is moved twice.
    rows.push_back(std::move(s->rows[i]));
    data.push_back(s->rowData[i]);
  }
  s->rows = std::move(rows);
  s->rowData = std::move(data);
  changed(listId);
}

void Dialog::setTimer(int timerId, int milliseconds) {
  host().setTimer(*this, timerId, milliseconds);
}
void Dialog::killTimer(int timerId) {
  host().killTimer(*this, timerId);
}

// Only records the outcome; the host has to notice ended() and close the dialog. A later call
// replaces the result of an earlier one.
void Dialog::endDialog(int result) {
  ended_ = true;
  result_ = result;
}

std::string withDefaultExtension(const std::string& path, const std::string& extension) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || extension.empty()) return path;
  size_t dot = name.find_last_of('.');
  // Only the file name is examined, so "a.b/save" still gets the extension. A leading dot does not
  // count either: ".config" becomes ".config.gam", while "save.txt" stays as it is.
  bool hasExtension = dot != std::string::npos && dot > 0;
  return hasExtension ? path : path + extension;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Answers every interaction without showing anything: used when no real host is installed
// (headless tools) so that rules that ask a question still run.
class QuietHost : public InteractionHost {
 public:
  // Runs onInit for its effects, then reports Cancel even if onInit ended the dialog with another
  // result.
  int runModal(Dialog& dialog) override {
    dialog.onInit();
    return kIdCancel;
  }
  void controlChanged(Dialog&, int) override {}
  void setTimer(Dialog&, int, int) override {}
  void killTimer(Dialog&, int) override {}
  int messageBox(const std::string&, const std::string&, MessageButtons buttons, bool) override {
    // A Yes/No question is answered No even when the caller made Yes the default.
    return buttons == MessageButtons::Ok ? kIdOk : kIdNo;
  }
  std::optional<std::string> chooseFile(const FileChooserRequest&) override { return {}; }
  bool gameWindowActive() override { return true; }
  void showNotice(const std::vector<std::string>&) override {}
  void hideNotice() override {}
};

QuietHost quietHost;
InteractionHost* current = &quietHost;

}  // namespace

InteractionHost& host() {
  return *current;
}
void setHost(InteractionHost* h) {
  // `current` is never null, so host() can dereference it unchecked. An installed host must be
  // replaced here before it is destroyed.
  current = h ? h : &quietHost;
}

int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
               bool defaultYes) {
  return host().messageBox(text, caption, buttons, defaultYes);
}
std::optional<std::string> chooseFile(const FileChooserRequest& request) {
  return host().chooseFile(request);
}
bool gameWindowActive() {
  return host().gameWindowActive();
}

bool pointerInGameWindow(int* x, int* y) {
  return host().pointerInGameWindow(x, y);
}
bool saveDrawingAsPng(const Drawing& drawing, int pixelWidth, const std::string& path) {
  return host().saveDrawingAsPng(drawing, pixelWidth, path);
}
void showNotice(const std::vector<std::string>& lines) {
  host().showNotice(lines);
}
void hideNotice() {
  host().hideNotice();
}

void Dialog::setSeries(int graphId, std::vector<GraphSeries> series) {
  ControlState* s = state(graphId);
  if (!s) return;
  s->series = std::move(series);
  changed(graphId);
}

const std::vector<GraphSeries>& Dialog::series(int graphId) const {
  // Unknown ids share this one empty list, which lets the method return a reference in every case.
  static const std::vector<GraphSeries> none;
  const ControlState* s = state(graphId);
  return s ? s->series : none;
}

void Dialog::setDrawing(int drawingId, Drawing drawing) {
  ControlState* s = state(drawingId);
  if (!s) return;
  s->drawing = std::move(drawing);
  changed(drawingId);
}

const Drawing& Dialog::drawing(int drawingId) const {
  static const Drawing none;
  const ControlState* s = state(drawingId);
  return s ? s->drawing : none;
}

GraphAxes graphAxes(const std::vector<GraphSeries>& series) {
  GraphAxes axes;
  bool any = false;
  double top = 0;
  for (const GraphSeries& line : series)
    for (const GraphPoint& p : line.points) {
      // The first point sets both ends, so the default 0..1 does not widen the axis: points at 5
      // and 8 give 5..8.
      axes.xMin = any ? std::min(axes.xMin, p.x) : p.x;
      axes.xMax = any ? std::max(axes.xMax, p.x) : p.x;
      top = std::max(top, p.y);
      any = true;
    }
  if (!any) return GraphAxes{};
  // A single round still gets an x axis of some width.
  if (axes.xMax <= axes.xMin) axes.xMax = axes.xMin + 1;
  // The smallest step of 1, 2 or 5 times a power of ten that covers the top in kGraphYSteps.
  double step = 1;
  const double factors[] = {1, 2, 5};
  for (double magnitude = 1;; magnitude *= 10) {
    bool found = false;
    for (double f : factors) {
      // For a top of 37, steps 1, 2 and 5 reach only 5, 10 and 25, so the next magnitude gives
      // step 10, which reaches 50.
      if (f * magnitude * kGraphYSteps >= top) {
        step = f * magnitude;
        found = true;
        break;
      }
    }
    if (found || magnitude > 1e15) break;
  }
  axes.yStep = step;
  // Rounds the top up to a whole step, 37 to 40 with step 10. The max keeps one step of height
  // when the top is 0.
  axes.yMax = std::max(step, std::ceil(top / step) * step);
  return axes;
}
