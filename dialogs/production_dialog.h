// The production plan dialog of the "Production" command: edits the plan of one planet of the
// player, the player's default plan, or the plans of all the player's planets at once.
#pragma once

#include <cstdint>
#include <optional>

#include "rules/commands.h"
#include "state/game_state.h"
#include "toolkit/dialog.h"

// Runs the dialog for `slot` with the selected fleet source (sourceX -1 = none). Returns true
// when it was closed with OK. What the radio switches stored stays stored however it closes.
// Does nothing when `slot` is not a player slot.
bool runProductionDialog(int slot, int sourceX, int sourceY, int sourceZ);

class ProductionDialog : public Dialog {
 public:
  static constexpr int kFirstCategoryId = 1000;  // rows 1..5: 1000..1004
  static constexpr int kFirstShareId = 1005;     // rows 1..4: 1005..1008
  static constexpr int kPlanetId = 1009;
  static constexpr int kDefaultId = 1010;
  static constexpr int kGlobalId = 1011;
  static constexpr int kTotalsId = 1043;
  static constexpr int kVerdictId = 1012;  // why the plan would be refused, or nothing

  // The highest share a plan row may hold.
  static constexpr int kMaxShare = 128;

  enum Target { kNone = 0, kPlanet = 1, kDefault = 2, kGlobal = 3, kFinished = 4 };

  // sourceX -1 = no source sector; `player` must be a player slot.
  ProductionDialog(int sourceX, int sourceY, int sourceZ, int player);

  void onInit() override;
  void onCommand(int id) override;
  void onEditChanged(int id) override;
  void onSelectionChanged(int id) override;
  void onOk() override;

  Target target() const { return target_; }

 private:
  // True when the source sector is given and its true owner is the player.
  bool sourceIsOwn() const;
  // The values shown as store() takes them: the categories chosen, the shares clamped as a
  // plan requires and the Totals box.
  struct Shown {
    int category[5];
    int share[4];
    int totals;
  };
  Shown readShown() const;
  // The plan of `shown`.
  static ProductionPlan planOf(const Shown& shown);
  // The order that stores `plan` at the current target; none where nothing is stored.
  std::optional<Command> orderFor(const ProductionPlan& plan) const;
  // Writes the values shown to the current target, clamped as a plan requires.
  void store();
  // Greys out OK while the plan shown would be refused at the current target, and says why.
  void showVerdict();
  // Shows `plan` in the controls.
  void load(const ProductionPlan& plan);
  // Checks the radio button of the current target and clears the others.
  void showTarget();
  void selectPlanet();
  void selectDefault();
  void selectGlobal();

  int category_[5];  // category codes as last stored or loaded (a code the list lacks is kept)
  int share_[4];
  int totals_;
  int sourceX_, sourceY_, sourceZ_;
  int player_;
  Target target_ = kNone;
};

// The shares of a plan as the dialog stores them: each within 0..128 and, for percentages
// (`absolute` false), each at most 100 minus the shares above it.
void clampPlanShares(int shares[4], bool absolute);
