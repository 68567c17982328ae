// A small dialog with one control of every kind, used to check the hosts. It counts the
// handlers it receives so that tests can see what a user's action reached.
#pragma once

#include <map>
#include <string>

#include "toolkit/dialog.h"

enum SampleId {
  kSampleName = 1001,   // edit, 5 digits at most
  kSampleCount = 1002,  // edit, buddy of the spin
  kSampleSpin = 1003,   // range 0..10
  kSampleNote = 1004,   // read-only edit
  kSampleCheck = 1005,
  kSampleRadioA = 1006,  // first group: A, B, C
  kSampleRadioB = 1007,
  kSampleRadioC = 1008,
  kSampleRadioX = 1009,  // second group: X, Y
  kSampleRadioY = 1010,
  kSampleKind = 1011,  // drop-down with item data 10, 20, 30
  kSampleList = 1012,  // report list, columns "Name" and "Size"
  kSampleAsk = 1013,   // push button asking Yes/No
  kSampleText = 1014,  // rich text
  kSampleTimer = 7,
};

class SampleDialog : public Dialog {
 public:
  explicit SampleDialog(bool armTimer = true);

  void onInit() override;
  void onCommand(int id) override;
  void onEditChanged(int id) override { ++editChanges[id]; }
  void onSelectionChanged(int id) override { ++selectionChanges[id]; }
  void onColumnClick(int listId, int column) override;
  void onTimer(int timerId) override;
  void onOk() override;

  std::map<int, int> commands, editChanges, selectionChanges;
  int ticks = 0;
  int sortColumn = -1;
  bool sortDescending = false;
  int lastAnswer = 0;

 private:
  bool armTimer_;
};
