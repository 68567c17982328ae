// A dialog host for tests that plays the user: each dialog run is handed to the next scripted
// step, which reads what the dialog shows and acts on it as a user would (typing, clicking,
// closing); message boxes and file choosers take their answers from queues; everything shown
// is recorded.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/dialog.h"

class ScriptedHost : public InteractionHost {
 public:
  using Step = std::function<void(Dialog&, ScriptedHost&)>;

  ScriptedHost();   // installs itself as the host
  ~ScriptedHost();  // restores the quiet host

  // The next dialog run calls `step` after onInit. If the step leaves the dialog open, the
  // run ends as if the user pressed Escape (onCancel). A run without a step does the same.
  void onNextDialog(Step step);

  // User actions inside a step. Each changes the value as a user would and calls the handler
  // the toolkit would call; disabled controls ignore the user.
  void type(Dialog& d, int editId, const std::string& text);  // replaces the text, limit kept
  void click(Dialog& d, int id);  // push button, check box (toggles) or radio (selects)
  void choose(Dialog& d, int dropDownId, int index);
  void clickColumn(Dialog& d, int listId, int column);
  void spin(Dialog& d, int spinId, int steps);  // up (+) or down (-) by whole steps
  void fireTimer(Dialog& d, int timerId);
  void pressEscape(Dialog& d);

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
  std::vector<Shown> messages;                    // every message box shown
  std::vector<std::string> dialogsRun;            // caption of every dialog run
  std::vector<FileChooserRequest> fileRequests;   // every file chooser shown
  std::vector<std::vector<std::string>> notices;  // every notice shown
  bool noticeVisible = false;
  std::vector<int> timersArmed;                   // ids of timers armed and not killed

  // InteractionHost
  int runModal(Dialog& dialog) override;
  void controlChanged(Dialog& dialog, int id) override;
  void setTimer(Dialog& dialog, int timerId, int milliseconds) override;
  void killTimer(Dialog& dialog, int timerId) override;
  int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 bool defaultYes) override;
  std::optional<std::string> chooseFile(const FileChooserRequest& request) override;
  bool gameWindowActive() override { return active_; }
  void showNotice(const std::vector<std::string>& lines) override;
  void hideNotice() override;

 private:
  std::deque<Step> steps_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> files_;
  bool active_ = true;
};
