// The dialog layer. A dialog is a class that declares its controls (kind, id, text, position
// in dialog units, limits) and overrides handlers; it reads and writes control values by id.
// The values live in the dialog object itself, so dialog code never sees a toolkit. A host
// carries the dialog out: the GTK host builds real widgets from the declaration, the scripted
// host of the tests plays a user. The free-standing interactions (message box, file chooser,
// active-window test, modeless notice) go through the same host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Result codes of dialogs and message boxes.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// The font size of a dialog that declares none, in points.
constexpr int kDialogFontPoints = 8;

enum class ControlKind {
  Label,     // static text
  GroupBox,  // frame with a caption
  Edit,      // one-line text; maxLength, digitsOnly, readOnly
  CheckBox,
  Radio,       // radio button; firstInGroup starts a new group
  DropDown,    // fixed list of items with item data; selection -1 = none
  PushButton,  // isDefault marks the default button
  Spin,        // up-down control bound to the edit `buddyId`, range minValue..maxValue
  ReportList,  // list with column headers, rows of texts with item data, sortable
  RichText,    // multi-line read-only text
  Graph,       // read-only line graph: series of points over x, a legend in their colours
  Drawing,     // read-only picture of rectangles and texts (DrawShape), scaled to the control
};

struct DialogRect {
  int x, y, w, h;  // dialog units, as in a dialog template
};

// How a control of a resizable dialog follows the window's size.
enum class ControlAnchor {
  Fixed,         // keeps its place and size
  Fill,          // keeps its distance to every edge of the dialog: grows with the window
  BottomCentre,  // keeps its distance to the bottom edge and stays centred across
  BottomLeft,    // keeps its distance to the bottom and the left edge
  BottomRight,   // keeps its distance to the bottom and the right edge
};

struct ListColumn {
  std::string title;
  int width;  // dialog units
};

struct ControlSpec {
  int id = -1;  // -1 for static labels and frames
  ControlKind kind = ControlKind::Label;
  std::string text;  // caption of labels, buttons, check boxes and radios; initial edit text
  DialogRect rect{0, 0, 0, 0};
  int maxLength = 0;  // edits: characters that can be typed, 0 = no limit
  bool digitsOnly = false;
  bool readOnly = false;
  bool alignRight = false;      // edits: text aligned to the right edge
  bool centered = false;        // labels and rich text: every line centred
  bool borderless = false;      // edits: drawn without a frame (display fields)
  bool menuBackground = false;  // rich text: the system menu colour behind the text, not white
  bool isDefault = false;
  bool firstInGroup = false;
  int buddyId = -1;
  int minValue = 0, maxValue = 0;
  std::vector<std::string> items;   // drop-down items
  std::vector<int> itemData;        // drop-down item data (defaults to the index)
  std::vector<ListColumn> columns;  // report list
  ControlAnchor anchor = ControlAnchor::Fixed;
};

// One line of a graph control: its legend text, its colour (0xRRGGBB) and its points in
// order of x.
struct GraphPoint {
  double x, y;
  bool operator==(const GraphPoint&) const = default;
};
struct GraphSeries {
  std::string name;
  uint32_t colour = 0;
  std::vector<GraphPoint> points;
};

// One shape of a drawing, in the drawing's own units (x right, y down), which the host scales
// to the control: a filled rectangle, or a text whose base line starts at (x, y) and whose
// letters are h units high.
struct DrawShape {
  enum class Kind { Rect, Text } kind = Kind::Rect;
  double x = 0, y = 0, w = 0, h = 0;
  uint32_t colour = 0;  // 0xRRGGBB
  std::string text;
  bool operator==(const DrawShape&) const = default;
};
// A whole drawing: its size in its own units and its shapes in the order they are drawn.
struct Drawing {
  double width = 100, height = 100;
  uint32_t background = 0;
  std::vector<DrawShape> shapes;
  bool operator==(const Drawing&) const = default;
};

// The axes a graph is drawn with: x from xMin to xMax, y from 0 to yMax in `yStep` steps
// (1, 2 or 5 times a power of ten, at most kGraphYSteps of them). Every point of every series
// lies within them; without points the axes run 0..1.
struct GraphAxes {
  double xMin = 0, xMax = 1;
  double yMax = 1, yStep = 1;
};
constexpr int kGraphYSteps = 5;
GraphAxes graphAxes(const std::vector<GraphSeries>& series);

// The live value of one control.
struct ControlState {
  std::string text;  // edit, rich text; caption of buttons and labels
  bool checked = false;
  int selection = -1;  // drop-down item; report list row (-1 = none)
  bool enabled = true;
  int leftMargin = 0;                          // edits: extra space in pixels before the text
  std::vector<std::vector<std::string>> rows;  // report list cells
  std::vector<intptr_t> rowData;               // report list item data
  std::vector<GraphSeries> series;             // graph lines
  Drawing drawing;                             // drawing shapes
};

class Dialog;

// Carries out dialogs and the free-standing interactions.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Runs the dialog modally (after onInit) until endDialog; returns its result code.
  virtual int runModal(Dialog& dialog) = 0;
  // The dialog code changed a value or the enabled state of control `id`.
  virtual void controlChanged(Dialog& dialog, int id) = 0;
  // Arms (or re-arms) a repeating timer of the running dialog; onTimer(timerId) is called.
  virtual void setTimer(Dialog& dialog, int timerId, int milliseconds) = 0;
  virtual void killTimer(Dialog& dialog, int timerId) = 0;
};

// A modal dialog. Subclasses declare controls in their constructor and override handlers.
class Dialog {
 public:
  Dialog(std::string caption, int width, int height);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog through the current host and returns kIdOk, kIdCancel or another code.
  int run();

  // Handlers. The defaults: button 1 calls onOk, button 2 calls onCancel.
  virtual void onInit() {}
  virtual void onCommand(int id);                 // push button, check box or radio clicked
  virtual void onEditChanged(int /*id*/) {}       // the user changed an edit's text
  virtual void onSelectionChanged(int /*id*/) {}  // another drop-down item or list row chosen
  virtual void onColumnClick(int /*listId*/, int /*column*/) {}
  // A row of a list was double-clicked or had Enter pressed on it (and is the selection).
  virtual void onRowActivated(int /*listId*/, int /*row*/) {}
  virtual void onTimer(int /*timerId*/) {}
  virtual void onOk() { endDialog(kIdOk); }
  virtual void onCancel() { endDialog(kIdCancel); }  // Cancel button, Escape, close box

  // Declaration, read by hosts.
  const std::string& caption() const { return caption_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<ControlSpec>& controls() const { return specs_; }
  const ControlSpec* declaration(int id) const;
  ControlState* state(int id);
  const ControlState* state(int id) const;

  // Values by id. Unknown ids read as empty and ignore writes.
  std::string text(int id) const;
  void setText(int id, const std::string& text);
  // The edit's text as an integer; `ok` is false when it is not a whole number.
  int intValue(int id, bool* ok = nullptr) const;
  void setInt(int id, int value);
  bool checked(int id) const;
  void setChecked(int id, bool checked);
  int selection(int id) const;
  void setSelection(int id, int index);
  int selectedData(int id) const;  // item data of the selection, -1 when none
  bool enabled(int id) const;
  void enable(int id, bool enabled);
  int leftMargin(int editId) const;
  void setLeftMargin(int editId, int pixels);
  // Sets the range of a spin control (the arrows keep its buddy within min..max).
  void setRange(int spinId, int minValue, int maxValue);

  // Radio groups: consecutive radios in declaration order; a radio marked firstInGroup or
  // following any other kind of control starts a new group. The ids of the group of `id`.
  std::vector<int> radioGroup(int id) const;
  // Checks radio `id` and clears the others of its group, as a click on it does.
  void selectRadio(int id);

  // Report lists.
  void clearRows(int listId);
  int addRow(int listId, std::vector<std::string> cells, intptr_t data);
  int rowCount(int listId) const;
  std::string cell(int listId, int row, int column) const;
  intptr_t rowData(int listId, int row) const;
  void setRowData(int listId, int row, intptr_t data);
  // Sorts the rows with `less` on their item data (a stable order for equal rows).
  void sortRows(int listId, const std::function<bool(intptr_t a, intptr_t b)>& less);

  // Graphs: the lines shown (unknown ids read as no lines).
  void setSeries(int graphId, std::vector<GraphSeries> series);
  const std::vector<GraphSeries>& series(int graphId) const;
  // Drawings: the picture shown (unknown ids read as an empty drawing).
  void setDrawing(int drawingId, Drawing drawing);
  const Drawing& drawing(int drawingId) const;

  void setTimer(int timerId, int milliseconds);
  void killTimer(int timerId);

  // Closes the dialog with `result` once the current handler returns.
  void endDialog(int result);
  bool ended() const { return ended_; }
  int result() const { return result_; }

  // A pop-up shows no caption and closes as cancelled when the user clicks outside it.
  bool popup() const { return popup_; }
  // A resizable dialog opens at its declared size and can be enlarged and maximised; its
  // controls follow the window as their anchors say.
  bool resizable() const { return resizable_; }
  // The control that has the keyboard focus when the dialog opens, -1 for the host's own
  // choice. An edit that opens with the focus has its whole text selected, so that what the
  // user types at once replaces it.
  int initialFocus() const { return initialFocus_; }
  // False for a dialog shown without a title bar (every pop-up, and dialogs that say so).
  bool hasCaption() const { return hasCaption_ && !popup_; }
  // The size of the dialog's texts in points.
  int fontPoints() const { return fontPoints_; }

  // What a user's input does, shared by every host. The text an edit accepts when the user
  // types `typed` into it: digits only where the edit asks, cut to its limit.
  std::string acceptTyped(int editId, const std::string& typed) const;
  // One press of a spin arrow, `steps` times up (+) or down (-): sets the buddy's text to its
  // value moved within the range (a buddy that is not a number starts from the range's low
  // end). Returns true when the text changed.
  bool stepSpin(int spinId, int steps);

  // Host-side bookkeeping.
  void resetRunState();
  void* hostData = nullptr;

 protected:
  void setPopup(bool popup) { popup_ = popup; }
  void setResizable(bool resizable) { resizable_ = resizable; }
  void setInitialFocus(int id) { initialFocus_ = id; }
  void hideCaption() { hasCaption_ = false; }
  void setFontPoints(int points) { fontPoints_ = points; }

  // Declares a control; returns its declaration for further settings.
  ControlSpec& add(ControlKind kind, int id, const std::string& text, DialogRect rect);

 private:
  void changed(int id);

  std::string caption_;
  int width_, height_;
  std::vector<ControlSpec> specs_;
  std::vector<ControlState> states_;
  bool ended_ = false;
  int result_ = kIdCancel;
  bool popup_ = false;
  bool resizable_ = false;
  int initialFocus_ = -1;
  bool hasCaption_ = true;
  int fontPoints_ = kDialogFontPoints;
};

// ---------------------------------------------------------------------------------------------
// Free-standing interactions
// ---------------------------------------------------------------------------------------------

enum class MessageButtons { Ok, YesNo };

struct FileFilter {
  std::string name;     // "Save Games (*.gam)"
  std::string pattern;  // "*.gam"
};

struct FileChooserRequest {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;  // the first is selected
  std::string defaultName;          // proposed file name (save)
  std::string defaultExtension;     // ".gam": added when the typed name has none
  bool confirmOverwrite = true;
};

// `path` with `extension` (".gam") appended when its file name has no extension of its own.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

// The interactions that are not dialog classes.
class InteractionHost : public DialogHost {
 public:
  // Shows a modal message box; returns kIdOk, kIdYes or kIdNo. `defaultYes` makes Yes the
  // answer to Return.
  virtual int messageBox(const std::string& text, const std::string& caption,
                         MessageButtons buttons, bool defaultYes) = 0;
  // Runs a file chooser; the chosen path, or nothing on Cancel.
  virtual std::optional<std::string> chooseFile(const FileChooserRequest& request) = 0;
  // True when the game window is the active window.
  virtual bool gameWindowActive() = 0;
  // Where the pointer is now, in pixels of the game window (origin top left); false when the
  // host cannot tell. The game window hears no motion while a dialog of the host is open.
  virtual bool pointerInGameWindow(int* /*x*/, int* /*y*/) { return false; }
  // Writes `drawing` as a PNG image of `pixelWidth` pixels across to `path`; false when it
  // could not be written.
  virtual bool saveDrawingAsPng(const Drawing& /*drawing*/, int /*pixelWidth*/,
                                const std::string& /*path*/) {
    return false;
  }
  // A small undecorated notice window without buttons; hideNotice() removes it.
  virtual void showNotice(const std::vector<std::string>& lines) = 0;
  virtual void hideNotice() = 0;
};

// The host in use. Without one installed, a quiet host answers: dialogs return Cancel, message
// boxes OK (No for Yes/No), file choosers nothing, the window counts as active.
InteractionHost& host();
// Installs `h` (nullptr restores the quiet host). The caller keeps ownership.
void setHost(InteractionHost* h);

int messageBox(const std::string& text, const std::string& caption,
               MessageButtons buttons = MessageButtons::Ok, bool defaultYes = false);
std::optional<std::string> chooseFile(const FileChooserRequest& request);
bool gameWindowActive();
bool pointerInGameWindow(int* x, int* y);
bool saveDrawingAsPng(const Drawing& drawing, int pixelWidth, const std::string& path);
void showNotice(const std::vector<std::string>& lines);
void hideNotice();
