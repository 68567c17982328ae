// A dialog host for tests that plays the user: each dialog run is handed to the next scripted
// step, which reads what the dialog shows and acts on it as a user would (typing, clicking,
// closing); message boxes and file choosers take their answers from queues; everything shown
// is recorded.
//
// The host is strict so that a test cannot pass without doing what it says: acting on a
// dialog that is not open (or has already ended), on an unknown id or on a control of the
// wrong kind fails the test, and so does a step, answer or file left unused when the host is
// destroyed. An answer that the message box cannot give (Yes to an OK box) fails too.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/dialog.h"

class ScriptedHost : public InteractionHost {
 public:
  using Step = std::function<void(Dialog&, ScriptedHost&)>;

  ScriptedHost();   // installs itself as the host
  ~ScriptedHost();  // restores the quiet host

  // The next dialog run calls `step` after onInit. If the step leaves the dialog open, the
  // run ends as if the user pressed Escape (onCancel). A run without a step does the same.
  // A dialog that closes itself in onInit takes its step from the queue without calling it.
  // Steps are taken in order, also by dialogs that a step opens (nested runs).
  void onNextDialog(Step step);

  // User actions inside a step. Each changes the value as a user would and calls the handler
  // the toolkit would call; disabled controls ignore the user.
  void type(Dialog& d, int editId, const std::string& text);  // replaces the text, limit kept
  void click(Dialog& d, int id);  // push button, check box (toggles) or radio (selects)
  void choose(Dialog& d, int dropDownId, int index);
  void clickColumn(Dialog& d, int listId, int column);
  void chooseRow(Dialog& d, int listId, int row);    // a click on a row of a report list
  void activateRow(Dialog& d, int listId, int row);  // a double-click (or Enter) on a row
  void spin(Dialog& d, int spinId, int steps);       // up (+) or down (-) by whole steps
  void fireTimer(Dialog& d, int timerId);            // the timer must be armed
  void pressEscape(Dialog& d);
  // What a user sees of a graph of the open dialog: its lines (none for a wrong id or kind,
  // which fails the test).
  std::vector<GraphSeries> readGraph(Dialog& d, int graphId);
  // The same of a drawing: its shapes.
  Drawing readDrawing(Dialog& d, int drawingId);

  // The keyboard. The control that has the focus: the one the dialog names for its opening,
  // else the first that takes the focus in GTK's order (top to bottom, then left to right);
  // an edit that gets the focus on opening has its text selected. A click or typing into a
  // control moves the focus there.
  int focused(const Dialog& d) const;
  // Keys typed at the focus: a focused edit that can be typed into takes them, replacing its
  // text while it is selected; any other control takes nothing.
  void typeKeys(Dialog& d, const std::string& keys);
  // Return: a focused push button is pressed; anywhere else the default button.
  void pressReturn(Dialog& d);

  // What the host was told a control shows: its values when the dialog opened, and after
  // each change the dialog code reported. nullptr when `d` is not open or has no such id.
  const ControlState* shown(const Dialog& d, int id) const;

  // Answers for message boxes in order; without one, OK / the default (Yes if defaultYes).
  void answerMessage(int answer);
  // Answers for file choosers in order; nothing = Cancel.
  void answerFile(std::optional<std::string> path);
  void setGameWindowActive(bool active) { active_ = active; }

  struct Shown {
    std::string text, caption;
    MessageButtons buttons;
    bool defaultYes;
  };
  std::vector<Shown> messages;          // every message box shown
  std::vector<std::string> dialogsRun;  // caption of every dialog run
  struct Look {
    bool hasCaption;  // a title bar
    int fontPoints;
    int width, height;  // dialog units
  };
  std::vector<Look> dialogLooks;  // how every dialog run was shown, in the order of dialogsRun
  std::vector<FileChooserRequest> fileRequests;   // every file chooser shown
  std::vector<std::vector<std::string>> notices;  // every notice shown
  bool noticeVisible = false;
  std::vector<int> timersArmed;  // ids of timers armed and not killed
  // Period in ms of the armed timer `timerId` of the running dialogs, 0 when not armed.
  int timerPeriod(int timerId) const;

  // InteractionHost
  int runModal(Dialog& dialog) override;
  void controlChanged(Dialog& dialog, int id) override;
  void setTimer(Dialog& dialog, int timerId, int milliseconds) override;
  void killTimer(Dialog& dialog, int timerId) override;
  int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 bool defaultYes) override;
  std::optional<std::string> chooseFile(const FileChooserRequest& request) override;
  bool gameWindowActive() override { return active_; }
  // Reports the pointer set by setPointer (game window pixels); nothing set: cannot tell.
  bool pointerInGameWindow(int* x, int* y) override;
  void setPointer(int x, int y) { pointer_ = {x, y}; }
  int pointerReads = 0;  // calls of pointerInGameWindow
  void showNotice(const std::vector<std::string>& lines) override;
  void hideNotice() override;
  // Keeps the drawing and writes a small stand-in file to `path` (not a real image).
  bool saveDrawingAsPng(const Drawing& drawing, int pixelWidth, const std::string& path) override;
  struct SavedImage {
    Drawing drawing;
    int pixelWidth;
    std::string path;
  };
  std::vector<SavedImage> imagesSaved;

 private:
  std::deque<Step> steps_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> files_;
  bool active_ = true;
  std::optional<std::pair<int, int>> pointer_;

  struct Timer {
    Dialog* dialog;
    int id;
    int milliseconds;
  };
  std::vector<Timer> timers_;

  // The keyboard focus and the values shown, per open dialog (nested runs stack up).
  struct Open {
    const Dialog* dialog;
    int focus;
    bool selected;  // the focused edit's whole text is selected
    std::vector<std::pair<int, ControlState>> shown;
  };
  std::vector<Open> open_;
  Open* openOf(const Dialog& d);
  const Open* openOf(const Dialog& d) const;
  void focusOnOpening(Dialog& d);
  void moveFocus(Dialog& d, int id);
  void updateTimersArmed();
  // The declaration of `id` when `d` is open and `id` is a control of one of `kinds`; fails the
  // test and returns nullptr otherwise.
  const ControlSpec* target(Dialog& d, int id, std::initializer_list<ControlKind> kinds,
                            const char* action);
};
