#include "dialogs/production_dialog.h"

#include <algorithm>
#include <climits>
#include <string>

#include "rules/commands.h"

namespace {

const std::vector<std::string> kCategoryNames = {"Ships", "Defenses", "Production", "TL",
                                                 "Destroyers"};
constexpr int kRows = 5;
constexpr int kShareRows = 4;
constexpr int kRowY0 = 25;
constexpr int kRowStep = 20;

bool allDigits(const std::string& t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void clampPlanShares(int shares[4], bool absolute) {
  for (int i = 0; i < kShareRows; ++i)
    shares[i] = std::clamp(shares[i], 0, ProductionDialog::kMaxShare);
  if (absolute) return;
  // Percentages: each row gets at most what the rows above it left of 100.
  int used = 0;
  for (int i = 0; i < kShareRows; ++i) {
    shares[i] = std::min(shares[i], 100 - used);
    used += shares[i];
  }
}

ProductionDialog::ProductionDialog(int sourceX, int sourceY, int sourceZ, int player)
    : Dialog("Production", 183, 166),
      category_{0, 1, 2, 3, 4},
      share_{0, 0, 0, 0},
      totals_(0),
      sourceX_(sourceX),
      sourceY_(sourceY),
      sourceZ_(sourceZ),
      player_(player) {
  for (int row = 0; row < kRows; ++row) {
    int y = kRowY0 + row * kRowStep;
    ControlSpec& list = add(ControlKind::DropDown, kFirstCategoryId + row, "", {15, y, 55, 80});
    list.items = kCategoryNames;
    if (row < kShareRows)
      add(ControlKind::Edit, kFirstShareId + row, "", {80, y, 40, 14}).digitsOnly = true;
    else
      add(ControlKind::Label, -1, "Rest", {80, y, 40, 8});
  }
  add(ControlKind::Radio, kPlanetId, "Planet", {135, 30, 40, 10}).firstInGroup = true;
  add(ControlKind::Radio, kDefaultId, "Default", {135, 45, 40, 10});
  add(ControlKind::Radio, kGlobalId, "Global", {135, 60, 40, 10});
  add(ControlKind::CheckBox, kTotalsId, "Totals", {135, 87, 40, 10});
  add(ControlKind::PushButton, kIdOk, "OK", {7, 145, 50, 14}).isDefault = true;
  add(ControlKind::PushButton, kIdCancel, "Abbrechen", {126, 145, 50, 14});
}

bool ProductionDialog::sourceIsOwn() const {
  if (sourceX_ < 0 || sourceX_ >= kGridSide || sourceY_ < 0 || sourceY_ >= kGridSide ||
      sourceZ_ < 0 || sourceZ_ >= kGridSide)
    return false;
  return Galaxy[sectorNumber(sourceX_, sourceY_, sourceZ_)][0].owner == player_;
}

void ProductionDialog::store() {
  for (int row = 0; row < kRows; ++row) {
    int sel = selection(kFirstCategoryId + row);
    if (sel >= 0) category_[row] = sel;
  }
  for (int row = 0; row < kShareRows; ++row) {
    int id = kFirstShareId + row;
    bool ok = false;
    int v = intValue(id, &ok);
    if (ok)
      share_[row] = v;
    else if (allDigits(text(id)))
      share_[row] = INT_MAX;  // too many digits for an int: far above the limit
    else if (text(id).empty())
      share_[row] = 0;
  }
  totals_ = checked(kTotalsId) ? 1 : 0;
  clampPlanShares(share_, totals_ != 0);
  // The fields show what is stored, not what was typed before the clamp.
  for (int row = 0; row < kShareRows; ++row) setInt(kFirstShareId + row, share_[row]);

  ProductionPlan plan{};
  for (int i = 0; i < kShareRows; ++i) plan.shares[i] = static_cast<uint8_t>(share_[i]);
  for (int i = 0; i < kRows; ++i) plan.order[i] = static_cast<uint8_t>(category_[i]);
  plan.absolute = static_cast<uint8_t>(totals_);

  switch (target_) {
    case kPlanet:
      if (sourceIsOwn())
        applyCommand(player_, SetPlanetPlan{sectorNumber(sourceX_, sourceY_, sourceZ_), plan});
      break;
    case kDefault:
      applyCommand(player_, SetDefaultPlan{plan});
      break;
    case kGlobal:
      applyCommand(player_, SetAllPlans{plan});
      break;
    case kNone:
    case kFinished:
      break;
  }
}

void ProductionDialog::load(const ProductionPlan& plan) {
  for (int i = 0; i < kRows; ++i) {
    category_[i] = plan.order[i];
    setSelection(kFirstCategoryId + i, plan.order[i]);  // an unknown code shows no selection
  }
  for (int i = 0; i < kShareRows; ++i) {
    share_[i] = plan.shares[i];
    setInt(kFirstShareId + i, plan.shares[i]);
  }
  totals_ = plan.absolute ? 1 : 0;
  setChecked(kTotalsId, totals_ != 0);
}

void ProductionDialog::showTarget() {
  setChecked(kPlanetId, target_ == kPlanet);
  setChecked(kDefaultId, target_ == kDefault);
  setChecked(kGlobalId, target_ == kGlobal);
}

void ProductionDialog::selectPlanet() {
  if (!sourceIsOwn()) {
    showTarget();  // undo whatever the toolkit checked; nothing is stored
    return;
  }
  store();
  target_ = kPlanet;
  showTarget();
  load(Galaxy[sectorNumber(sourceX_, sourceY_, sourceZ_)][0].plan);
}

void ProductionDialog::selectDefault() {
  store();
  target_ = kDefault;
  showTarget();
  if (isPlayerSlot(player_)) load(defaultPlans[player_]);
}

void ProductionDialog::selectGlobal() {
  // The values shown stay; the next store writes them to all the player's planets.
  store();
  target_ = kGlobal;
  showTarget();
}

void ProductionDialog::onInit() {
  if (target_ == kNone) selectDefault();
  if (!sourceIsOwn()) enable(kPlanetId, false);
}

void ProductionDialog::onCommand(int id) {
  switch (id) {
    case kPlanetId:
      selectPlanet();
      break;
    case kDefaultId:
      selectDefault();
      break;
    case kGlobalId:
      selectGlobal();
      break;
    default:
      Dialog::onCommand(id);
  }
}

void ProductionDialog::onOk() {
  store();
  target_ = kFinished;
  endDialog(kIdOk);
}

bool runProductionDialog(int slot, int sourceX, int sourceY, int sourceZ) {
  if (!isPlayerSlot(slot)) return false;
  ProductionDialog dialog(sourceX, sourceY, sourceZ, slot);
  return dialog.run() == kIdOk;
}
