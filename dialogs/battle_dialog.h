// "Battles" (F4, and from the Messages window): the battles a human may know of, newest
// first, with a filter (all, its own, its ally's, the sector under the cursor). The battle
// chosen is shown round by round: the ships of every side as bars, the hits and losses of the
// round, the planet's fate at the end, and the sentences that tell why it went as it did. A
// battle can be saved as a small text file with a picture of its end, and such a file opened
// again. Changes nothing of the game.
#pragma once

#include <string>
#include <vector>

#include "rules/battle_log.h"
#include "toolkit/dialog.h"

class BattleDialog : public Dialog {
 public:
  static constexpr int kAllId = 10;
  static constexpr int kMineId = 11;
  static constexpr int kAllyId = 12;
  static constexpr int kSectorId = 13;
  static constexpr int kListId = 20;
  static constexpr int kDrawingId = 21;
  static constexpr int kRoundTextId = 22;
  static constexpr int kStoryId = 23;
  static constexpr int kFirstId = 30;
  static constexpr int kStepId = 31;
  static constexpr int kPlayId = 32;
  static constexpr int kSaveId = 33;
  static constexpr int kOpenId = 34;
  static constexpr int kPlayTimer = 1;
  static constexpr int kPlayMilliseconds = 900;
  // Steps of a battle: the sides at the start, after round 1, after round 2 (the end).
  static constexpr int kLastStep = kBattleRounds;

  // The battles of `log` that `viewer` may know of; `sector` is the one "This sector" means.
  BattleDialog(const BattleLog& log, int viewer, int sector);
  void onInit() override;
  void onCommand(int id) override;
  void onSelectionChanged(int id) override;
  void onTimer(int timerId) override;

  int step() const { return step_; }
  // The battle shown, nullptr when none is.
  const BattleRecord* shown() const;

 private:
  void fillList();
  void show(int step);
  void saveShown();
  void openShared();

  const BattleLog& log_;
  int viewer_;
  int sector_;
  std::vector<const BattleRecord*> known_;  // of the filter, newest first
  std::vector<BattleRecord> opened_;        // a shared battle opened from a file
  int step_ = 0;
  bool playing_ = false;
};

// One row of the list: round, sector, place, sides, outcome.
std::vector<std::string> battleRow(const BattleRecord& record);
// What the round text says at `step` (0 the start, 1 and 2 after each round).
std::string battleStepText(const BattleRecord& record, int step);
// The bars of every side at `step`, in the viewer's colours.
Drawing battleDrawing(const BattleRecord& record, int step, int viewer);

// The F4 window for `viewer`, on the game's battles; `sector` is the one under the map's cursor.
void showBattles(int viewer, int sector);
