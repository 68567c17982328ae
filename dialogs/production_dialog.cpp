/*
 * Edits a production plan and applies it as a command to one of three targets: a planet, the
 * player's default or all the player's planets. readShown turns the controls into clamped values,
 * planOf packs them and orderFor picks the command for the current target; showVerdict takes this
 * path to check the plan, store to apply it. Switching the radio button stores the values to the
 * old target before target_ changes, so the order of store, target_ and load matters.
 */
#include "dialogs/production_dialog.h"

#include <algorithm>
#include <climits>
#include <string>

#include "dialogs/order_check.h"
#include "rules/commands.h"

namespace {

// An item's index is the category code written to plan.order, so reordering the names would change
// what stored plans show.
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
  // Percentages of 50, 70, 20 and 0 become 50, 50, 0 and 0. used never passes 100, so no share
  // turns negative.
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
  add(ControlKind::Label, kVerdictId, "", {7, 124, 169, 18});
  add(ControlKind::PushButton, kIdOk, "OK", {7, 145, 50, 14}).isDefault = true;
  add(ControlKind::PushButton, kIdCancel, "Abbrechen", {126, 145, 50, 14});
}

// The range test must come first, since the coordinates index Galaxy and -1 stands for no source.
bool ProductionDialog::sourceIsOwn() const {
  if (sourceX_ < 0 || sourceX_ >= kGridSide || sourceY_ < 0 || sourceY_ >= kGridSide ||
      sourceZ_ < 0 || sourceZ_ >= kGridSide)
    return false;
  return Galaxy[sectorNumber(sourceX_, sourceY_, sourceZ_)][0].owner == player_;
}

ProductionDialog::Shown ProductionDialog::readShown() const {
  Shown shown{};
  for (int row = 0; row < kRows; ++row) {
    int sel = selection(kFirstCategoryId + row);
    // With no selection the last stored or loaded code is kept, so storing does not replace a code
    // the list lacks.
    shown.category[row] = sel >= 0 ? sel : category_[row];
  }
  for (int row = 0; row < kShareRows; ++row) {
    int id = kFirstShareId + row;
    bool ok = false;
    int v = intValue(id, &ok);
    // An emptied field counts as 0, a number too long for an int ends at kMaxShare through the
    // clamp, and other text that is no number keeps the last stored share.
    if (ok)
      shown.share[row] = v;
    else if (allDigits(text(id)))
      shown.share[row] = INT_MAX;  // too many digits for an int: far above the limit
    else if (text(id).empty())
      shown.share[row] = 0;
    else
      shown.share[row] = share_[row];
  }
  shown.totals = checked(kTotalsId) ? 1 : 0;
  // The Totals box is read first because it decides whether the shares are also limited to 100
  // together.
  clampPlanShares(shown.share, shown.totals != 0);
  return shown;
}

// The casts to a byte lose nothing of the shares, because readShown has clamped them to at most
// 128.
ProductionPlan ProductionDialog::planOf(const Shown& shown) {
  ProductionPlan plan{};
  for (int i = 0; i < kShareRows; ++i) plan.shares[i] = static_cast<uint8_t>(shown.share[i]);
  for (int i = 0; i < kRows; ++i) plan.order[i] = static_cast<uint8_t>(shown.category[i]);
  plan.absolute = static_cast<uint8_t>(shown.totals);
  return plan;
}

std::optional<Command> ProductionDialog::orderFor(const ProductionPlan& plan) const {
  switch (target_) {
    case kPlanet:
      if (sourceIsOwn()) return SetPlanetPlan{sectorNumber(sourceX_, sourceY_, sourceZ_), plan};
      return std::nullopt;
    case kDefault:
      return SetDefaultPlan{plan};
    case kGlobal:
      return SetAllPlans{plan};
    case kNone:
    case kFinished:
      return std::nullopt;
  }
  return std::nullopt;
}

// At kNone or kFinished, or for a planet that is not the player's, orderFor gives no command and
// only the dialog's own copies and fields change.
void ProductionDialog::store() {
  const Shown shown = readShown();
  std::copy(std::begin(shown.category), std::end(shown.category), category_);
  std::copy(std::begin(shown.share), std::end(shown.share), share_);
  totals_ = shown.totals;
  // The fields show what is stored, not what was typed before the clamp.
  for (int row = 0; row < kShareRows; ++row) setInt(kFirstShareId + row, share_[row]);
  if (const std::optional<Command> order = orderFor(planOf(shown))) applyCommand(player_, *order);
}

void ProductionDialog::showVerdict() {
  if (const std::optional<Command> order = orderFor(planOf(readShown()))) {
    showOrderCheck(*this, kVerdictId, player_, *order);
    return;
  }
  // Without an order there is nothing to refuse, so OK is enabled and an earlier reason is
  // cleared.
  enable(kIdOk, true);
  setText(kVerdictId, "");
}

// category_ and share_ are set along with the controls because readShown falls back on them when a
// control holds no usable value.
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
  // The old target takes the shown values first; load then overwrites the controls, and edits not
  // stored by then would be lost.
  store();
  target_ = kPlanet;
  showTarget();
  load(Galaxy[sectorNumber(sourceX_, sourceY_, sourceZ_)][0].plan);
}

void ProductionDialog::selectDefault() {
  // When onInit calls this, target_ is still kNone, so the values of the unfilled controls are
  // applied nowhere.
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
  showVerdict();
}

void ProductionDialog::onEditChanged(int) {
  showVerdict();
}

void ProductionDialog::onSelectionChanged(int) {
  showVerdict();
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
  // A new target or the Totals box: the plan OK would store has changed.
  if (id == kPlanetId || id == kDefaultId || id == kGlobalId || id == kTotalsId) showVerdict();
}

void ProductionDialog::onOk() {
  // The store needs the target still set; kFinished maps to no order, so a store after it would
  // apply nothing.
  store();
  target_ = kFinished;
  endDialog(kIdOk);
}

bool runProductionDialog(int slot, int sourceX, int sourceY, int sourceZ) {
  if (!isPlayerSlot(slot)) return false;
  ProductionDialog dialog(sourceX, sourceY, sourceZ, slot);
  return dialog.run() == kIdOk;
}
