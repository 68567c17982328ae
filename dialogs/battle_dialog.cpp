/*
 * Lets a player browse the recorded battles, replay one step by step, and save it to a file or
 * open one. A filter choice or an opened file fills the list, shown() turns the selection into a
 * record, and show() redraws the picture, round text and story for one step. Those parts come from
 * free functions that take the record and the step as arguments, so saving can reuse the drawing.
 * Side 0 of a record is the neutral one, and side k above it belongs to player slot k - 1. The
 * list must be filled before a step is shown, because show() works on its selected row.
 */
#include "dialogs/battle_dialog.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/overview_dialog.h"
#include "rules/battle_share.h"
#include "rules/battle_story.h"
#include "state/game_state.h"

namespace {

constexpr const char* kCaption = "Battles";
constexpr uint32_t kBackground = 0x0D0D1F;  // the map's darkness
constexpr uint32_t kTextColour = 0xD8D8D8;
constexpr uint32_t kGhostColour = 0x34344A;  // a side's strength at the start
constexpr uint32_t kNeutralColour = 0xA0A0A0;
constexpr int kPngWidth = 640;

std::string ships(int32_t fighters, int32_t destroyers) {
  return formatText("%d fighters, %d destroyers", fighters, destroyers);
}

// The ships of side `k` at `step`.
void shipsAt(const BattleRecord& r, int k, int step, int32_t& fighters, int32_t& destroyers) {
  // Step 0 reads the strengths before the battle and the last step the final ones kept with each
  // side. A step between them maps to rounds[step - 1], so step 1 reads rounds[0]. Steps outside
  // the range fall to the nearer end.
  if (step <= 0) {
    fighters = r.sides[k].fighters;
    destroyers = r.sides[k].destroyers;
  } else if (step >= BattleDialog::kLastStep) {
    fighters = r.sides[k].fightersLeft;
    destroyers = r.sides[k].destroyersLeft;
  } else {
    fighters = r.rounds[step - 1].fightersLeft[k];
    destroyers = r.rounds[step - 1].destroyersLeft[k];
  }
}

std::string placeOf(const BattleRecord& r) {
  // Reads the state before the battle, so a planet that was destroyed in it still gives its name.
  return r.before.hasPlanet ? r.before.name : "Deep Space";
}

std::string fateText(const BattleRecord& r) {
  std::string text;
  // The sentence is assigned, not appended, so it appears once even if several attacks carry the
  // flag.
  for (const BattleRound& round : r.rounds)
    for (int i = 0; i < round.attackCount; ++i)
      if (round.attacks[i].planetDestroyed) text = formatText("%s was destroyed. ", r.before.name);
  // Sides are shifted by one against player slots: owner 2 is found in sides[3]. A negative owner
  // gives an empty name, and a side without a name falls back on the player's name.
  const char* owner = r.after.owner >= 0 ? r.sides[r.after.owner + 1].name : "";
  if (!owner[0] && r.after.owner >= 0) owner = playerName(r.after.owner);
  switch (r.outcome) {
    case BattleOutcome::kConquered:
      return text +
             formatText("%s took %s.", owner, r.after.hasPlanet ? r.after.name : "the sector");
    case BattleOutcome::kKept:
      return text + formatText("%s keeps %s.", owner, r.after.name);
    case BattleOutcome::kStaysNeutral:
      break;
  }
  return text + formatText("%s stays neutral.", r.after.name);
}

}  // namespace

std::vector<std::string> battleRow(const BattleRecord& r) {
  std::string sides;
  for (int k = 0; k < kFleetSides; ++k) {
    // Skipping absent sides before the comma is added keeps the list free of empty entries.
    if (!r.sides[k].present()) continue;
    if (!sides.empty()) sides += ", ";
    sides += r.sides[k].name;
  }
  const char* outcome = r.outcome == BattleOutcome::kConquered ? "taken"
                        : r.outcome == BattleOutcome::kKept    ? "held"
                                                               : "neutral";
  // The sector is padded to three digits, so 42 reads 042.
  return {formatText("%d", r.round), formatText("%03d", r.sector), placeOf(r), sides, outcome};
}

std::string battleStepText(const BattleRecord& r, int step) {
  if (step <= 0) {
    std::string text = "Before the battle:";
    for (int k = 0; k < kFleetSides; ++k) {
      const BattleSide& s = r.sides[k];
      if (!s.present()) continue;
      text += formatText("\n%s: %s (tech %.2f, combat rate %d)", s.name,
                         ships(s.fighters, s.destroyers).c_str(), s.techLevel, s.combatRate);
    }
    if (r.before.hasPlanet)
      text += formatText("\n%s: %d defenses, tech level %.2f", r.before.name, r.before.defenses,
                         r.before.techLevel);
    return text;
  }
  // Turns the step into an array index: step 1 gives n = 0, printed as round 1. A step past the
  // end is held at the last round.
  const int n = std::min(step, BattleDialog::kLastStep) - 1;
  const BattleRound& round = r.rounds[n];
  std::string text = formatText("Round %d:", n + 1);
  for (int i = 0; i < round.attackCount; ++i) {
    const BattleAttack& a = round.attacks[i];
    const char* target = r.sides[a.target].name;
    text +=
        formatText("\n%s fired at %s: %d hits", r.sides[a.attacker].name, target, a.fighterHits);
    // The share is a fraction, so 0.75 prints as 75%; a full share of 1 is not mentioned.
    if (a.fighterShare < 1.0f)
      text += formatText(" (%.0f%% through the defenses)", 100.0 * a.fighterShare);
    text += formatText(", %d fighters lost", a.fightersLost);
    if (a.overflowLost > 0) text += formatText(" and %d destroyers with them", a.overflowLost);
    if (a.wrecksStudied)
      text += formatText("; the wrecks taught the planet tech level %.2f", a.wrecksTLAfter);
    if (a.strike > 0) {
      if (a.bombarded)
        text += formatText("; the destroyers bombarded the defenses from %d to %d",
                           a.defensesBefore, a.defensesAfter);
      text += formatText("; destroyers: %d hits, %d destroyers lost", a.destroyerHits,
                         a.destroyersLost);
    }
    text += ".";
  }
  if (round.cutShort) text += "\nNo enemy was left to fire at: the round ended.";
  if (round.attackCount == 0 && !round.cutShort) text += "\nNobody fired.";
  text += "\nLosses:";
  for (int k = 0; k < kFleetSides; ++k) {
    if (!r.sides[k].present()) continue;
    int32_t f0, d0, f1, d1;
    // Losses are the difference between two neighbouring steps, not a sum over the attacks. For
    // round 2, n is 1, so a side with 40 fighters at step 1 and 25 at step 2 shows 15 lost.
    shipsAt(r, k, n, f0, d0);
    shipsAt(r, k, n + 1, f1, d1);
    text += formatText("\n%s: %d fighters, %d destroyers", r.sides[k].name, f0 - f1, d0 - d1);
  }
  if (step >= BattleDialog::kLastStep) text += "\n" + fateText(r);
  return text;
}

Drawing battleDrawing(const BattleRecord& r, int step, int viewer) {
  Drawing d;
  d.width = 320;
  d.height = 170;
  d.background = kBackground;
  auto text = [&](double x, double y, double size, uint32_t colour, std::string t) {
    d.shapes.push_back({DrawShape::Kind::Text, x, y, 0, size, colour, std::move(t)});
  };
  auto rect = [&](double x, double y, double w, double h, uint32_t colour) {
    // Empty bars are dropped, so a side without fighters adds no shape for them.
    if (w > 0) d.shapes.push_back({DrawShape::Kind::Rect, x, y, w, h, colour, ""});
  };
  const char* when = step <= 0                         ? "Start"
                     : step >= BattleDialog::kLastStep ? "After round 2"
                                                       : "After round 1";
  text(8, 16, 11, kTextColour,
       formatText("Round %d, %s (%03d): %s", r.round, placeOf(r).c_str(), r.sector, when));
  // Starts at 1 so that the divisions below hold even when no side has ships. Only the starting
  // strengths are compared, which keeps the scale the same at every step and lets the bars be
  // compared through the replay.
  int32_t largest = 1;
  for (const BattleSide& s : r.sides)
    if (s.present()) largest = std::max(largest, s.fighters + 5 * s.destroyers);
  const double barLeft = 92, barWidth = 160;
  double y = 30;
  for (int k = 0; k < kFleetSides; ++k) {
    const BattleSide& s = r.sides[k];
    if (!s.present()) continue;
    int32_t fighters, destroyers;
    shipsAt(r, k, step, fighters, destroyers);
    const uint32_t colour = k == 0 ? kNeutralColour : slotColour(viewer, k - 1);
    // Darker for the destroyers, each worth five fighters.
    const uint32_t darker = (colour >> 1) & 0x7F7F7F;
    text(8, y + 12, 10, colour, s.name);
    // The starting strength is added first and the remaining ships begin at the same left edge, so
    // what stays uncovered is the loss. With largest at 200, a side that began with 100 fighters
    // and 20 destroyers gets the full 160; with 50 and 10 left, each kind takes 40.
    rect(barLeft, y + 2, barWidth * (s.fighters + 5.0 * s.destroyers) / largest, 12, kGhostColour);
    const double fw = barWidth * fighters / largest;
    rect(barLeft, y + 2, fw, 12, colour);
    rect(barLeft + fw, y + 2, barWidth * 5.0 * destroyers / largest, 12, darker);
    text(barLeft + barWidth + 6, y + 12, 9, kTextColour,
         formatText("%d f  %d d", fighters, destroyers));
    y += 18;
  }
  if (step >= BattleDialog::kLastStep) text(8, d.height - 8, 10, kTextColour, fateText(r));
  return d;
}

// The log is held by reference and known_ holds pointers to records, so the log must outlive the
// dialog and its records must stay in place while it runs.
BattleDialog::BattleDialog(const BattleLog& log, int viewer, int sector)
    : Dialog(kCaption, 400, 300), log_(log), viewer_(viewer), sector_(sector) {
  add(ControlKind::Label, -1, formatText("Battles known to %s, newest first", playerName(viewer)),
      {7, 7, 386, 8});
  add(ControlKind::Radio, kAllId, "All", {7, 18, 40, 10}).firstInGroup = true;
  add(ControlKind::Radio, kMineId, "Mine", {50, 18, 40, 10});
  add(ControlKind::Radio, kAllyId, "My ally's", {93, 18, 55, 10});
  add(ControlKind::Radio, kSectorId, formatText("This sector (%03d)", sector), {151, 18, 90, 10});
  add(ControlKind::ReportList, kListId, "", {7, 31, 386, 66}).columns = {
      {"Round", 30}, {"Sector", 32}, {"Place", 70}, {"Sides", 180}, {"Outcome", 50}};
  // Has nearly the proportions of the 320 by 170 drawing; change both together.
  add(ControlKind::Drawing, kDrawingId, "", {7, 102, 200, 106});
  add(ControlKind::RichText, kRoundTextId, "", {212, 102, 181, 106}).readOnly = true;
  add(ControlKind::RichText, kStoryId, "", {7, 213, 386, 58}).readOnly = true;
  add(ControlKind::PushButton, kFirstId, "|<", {7, 278, 24, 14});
  add(ControlKind::PushButton, kStepId, "Step >", {35, 278, 44, 14});
  add(ControlKind::PushButton, kPlayId, "Play", {83, 278, 44, 14});
  add(ControlKind::PushButton, kSaveId, "Save as...", {170, 278, 56, 14});
  add(ControlKind::PushButton, kOpenId, "Open...", {230, 278, 56, 14});
  add(ControlKind::PushButton, kIdOk, "Close", {343, 278, 50, 14}).isDefault = true;
}

void BattleDialog::onInit() {
  // The filter must be set first, because fillList() reads the radio buttons.
  selectRadio(kAllId);
  fillList();
}

const BattleRecord* BattleDialog::shown() const {
  // An opened file wins over the selected row, since known_ still holds the filtered battles at
  // that time.
  if (!opened_.empty()) return &opened_.front();
  const int row = selection(kListId);
  // No selection, or a row beyond the list, gives nullptr, which callers have to check.
  if (row < 0 || row >= static_cast<int>(known_.size())) return nullptr;
  return known_[static_cast<size_t>(row)];
}

void BattleDialog::fillList() {
  // Without this, shown() would go on returning the opened file; choosing a filter is therefore
  // the way back to the log.
  opened_.clear();
  known_.clear();
  const int ally = allyOf(viewer_);
  for (const BattleRecord* r : battlesKnownTo(log_, viewer_)) {
    if (checked(kMineId) && !battleInvolves(*r, viewer_)) continue;
    // A negative ally means there is none, and this filter then leaves the list empty.
    if (checked(kAllyId) && !(ally >= 0 && battleInvolves(*r, ally))) continue;
    if (checked(kSectorId) && r->sector != sector_) continue;
    known_.push_back(r);
  }
  clearRows(kListId);
  // Rows are added in the order of known_, so a row number is also the index shown() needs.
  for (size_t i = 0; i < known_.size(); ++i)
    addRow(kListId, battleRow(*known_[i]), static_cast<intptr_t>(i));
  if (!known_.empty()) setSelection(kListId, 0);
  show(kLastStep);
}

void BattleDialog::show(int step) {
  // The clamp lets callers pass step_ + 1 without checking for the end.
  step_ = std::clamp(step, 0, kLastStep);
  const BattleRecord* r = shown();
  for (int id : {kFirstId, kStepId, kPlayId, kSaveId}) enable(id, r != nullptr);
  if (!r) {
    setDrawing(kDrawingId, Drawing{320, 170, kBackground, {}});
    setText(kRoundTextId, "");
    // The text stays empty when the list has rows but none is selected.
    setText(kStoryId, known_.empty() && opened_.empty() ? "No battles to show." : "");
    return;
  }
  setDrawing(kDrawingId, battleDrawing(*r, step_, viewer_));
  setText(kRoundTextId, battleStepText(*r, step_));
  setText(kStoryId, battleStory(*r, viewer_));
  // Reaching the end stops the playback here, not in onTimer(), so choosing another battle, which
  // jumps to the last step, stops it too.
  if (step_ >= kLastStep && playing_) {
    playing_ = false;
    killTimer(kPlayTimer);
    setText(kPlayId, "Play");
  }
}

void BattleDialog::onSelectionChanged(int id) {
  if (id == kListId) show(kLastStep);
}

void BattleDialog::onTimer(int timerId) {
  if (timerId == kPlayTimer) show(step_ + 1);
}

void BattleDialog::onCommand(int id) {
  switch (id) {
    case kAllId:
    case kMineId:
    case kAllyId:
    case kSectorId:
      fillList();
      return;
    case kFirstId:
      show(0);
      return;
    case kStepId:
      // From the last step it wraps to the start: 0, 1, 2, then 0 again.
      show(step_ >= kLastStep ? 0 : step_ + 1);
      return;
    case kPlayId:
      if (playing_) {
        playing_ = false;
        killTimer(kPlayTimer);
        setText(kPlayId, "Play");
        return;
      }
      // Playback restarts from step 0 whatever step was shown. The timer then advances it every
      // 900 ms, so step 2 comes after about 1.8 seconds and show() ends it.
      playing_ = true;
      setText(kPlayId, "Pause");
      show(0);
      setTimer(kPlayTimer, kPlayMilliseconds);
      return;
    case kSaveId:
      saveShown();
      return;
    case kOpenId:
      openShared();
      return;
    default:
      // The Close button has no case above, so its kIdOk is left to the base class.
      Dialog::onCommand(id);
  }
}

void BattleDialog::saveShown() {
  const BattleRecord* r = shown();
  if (!r) return;
  FileChooserRequest request;
  request.save = true;
  request.title = "Save Battle As";
  request.filters = {{"Battles (*.battle)", "*.battle"}, {"All Files (*.*)", "*"}};
  // Round 7 in sector 42 suggests battle-7-042.battle.
  request.defaultName = formatText("battle-%d-%03d.battle", r->round, r->sector);
  request.defaultExtension = ".battle";
  const std::optional<std::string> path = chooseFile(request);
  if (!path) return;
  if (!writeSharedBattle(*path, *r, viewer_)) {
    messageBox("The battle could not be saved to " + *path + ".", kCaption);
    return;
  }
  // The picture's name is added to the full file name, giving battle-7-042.battle.png. It shows
  // the end of the battle whatever step is on screen, and if it fails the battle file is kept.
  const std::string image = *path + ".png";
  if (!saveDrawingAsPng(battleDrawing(*r, kLastStep, viewer_), kPngWidth, image))
    messageBox("The battle was saved, but its picture could not be saved to " + image + ".",
               kCaption);
}

void BattleDialog::openShared() {
  FileChooserRequest request;
  request.title = "Open Battle";
  request.filters = {{"Battles (*.battle)", "*.battle"}, {"All Files (*.*)", "*"}};
  request.confirmOverwrite = false;
  const std::optional<std::string> path = chooseFile(request);
  if (!path) return;
  BattleRecord record;
  std::string problem;
  // A file that cannot be read leaves the list and the battle shown as they were.
  if (!readSharedBattle(*path, record, &problem)) {
    messageBox("The battle " + *path + " could not be opened (" + problem + ").", kCaption);
    return;
  }
  // Must run before the record is stored, because fillList() clears opened_. Its rows are then
  // replaced by the single opened battle, so opened_ holds one record at most.
  fillList();
  clearRows(kListId);
  opened_.push_back(record);
  addRow(kListId, battleRow(record), 0);
  setSelection(kListId, 0);
  show(kLastStep);
}

void showBattles(int viewer, int sector) {
  BattleDialog dialog(GameBattles, viewer, sector);
  dialog.run();
}
