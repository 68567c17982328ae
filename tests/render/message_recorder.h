// A dialog host that records the message boxes the code under test shows and answers OK.
#pragma once

#include <string>
#include <vector>

#include "toolkit/dialog.h"

class MessageRecorder : public InteractionHost {
 public:
  // The recorder is the host just while it lives. The destructor sets no host instead of restoring
  // an earlier one, so recorders must not be nested.
  MessageRecorder() { setHost(this); }
  ~MessageRecorder() override { setHost(nullptr); }

  struct Shown {
    std::string text, caption;
  };
  std::vector<Shown> messages;

  int messageBox(const std::string& text, const std::string& caption, MessageButtons,
                 bool) override {
    // Kept in the order shown; the answer is OK whatever buttons were offered.
    messages.push_back({text, caption});
    return kIdOk;
  }
  // Dialogs end as cancelled without being run.
  int runModal(Dialog&) override { return kIdCancel; }
  void controlChanged(Dialog&, int) override {}
  void setTimer(Dialog&, int, int) override {}
  void killTimer(Dialog&, int) override {}
  std::optional<std::string> chooseFile(const FileChooserRequest&) override { return {}; }
  bool gameWindowActive() override { return true; }
  void showNotice(const std::vector<std::string>&) override {}
  void hideNotice() override {}
};
