#include "dialogs/alliance_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/order_check.h"
#include "rules/commands.h"
#include "state/game_state.h"

namespace {

const char kNotANumber[] = "Please enter a whole number of percent.";
constexpr const char* kAllianceCaption = "Alliance";

// Tells a human proposer how its proposal to slot `partner` went; computer proposers are told
// nothing.
void tellProposer(int proposer, int partner, ProposalOutcome outcome) {
  if (!isPlayerSlot(proposer) || PlayerType[proposer] != kHumanPlayer) return;
  const char* format = nullptr;
  switch (outcome) {
    case ProposalOutcome::kNotThisRound:
      format = "%s cannot accept an Alliance this round!";
      break;
    case ProposalOutcome::kRefused:
      format = "%s refuses the alliance!";
      break;
    case ProposalOutcome::kAccepted:
      format = "%s accepts the alliance!";
      break;
    case ProposalOutcome::kNotProposed:
      return;
  }
  char text[128];
  std::snprintf(text, sizeof text, format, playerName(partner));
  messageBox(text, kAllianceCaption, MessageButtons::Ok);
}

}  // namespace

bool askHumanPartner(const AllianceProposal& proposal) {
  char text[400];
  std::snprintf(text, sizeof text,
                "%s,\n%s offers you an Alliance. He wants %d%% of your production. And he "
                "offers you %d%% of his production.\nDo you accept?",
                playerName(proposal.partner), playerName(proposal.proposer), proposal.wanted,
                proposal.offered);
  return messageBox(text, kAllianceCaption, MessageButtons::YesNo) == kIdYes;
}

AllianceDialog::AllianceDialog(int slot) : Dialog("Allianz", 262, 129), slot_(slot) {
  add(ControlKind::Label, -1, "Alliance with", {7, 41, 48, 8});
  ControlSpec& list = add(ControlKind::DropDown, kPartnerId, "", {57, 39, 48, 63});
  list.items.push_back("None");
  list.itemData.push_back(0);
  // Every slot in play but the current one: a slot cannot be its own ally.
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (p == slot_ || PlayerType[p] == kNoPlayer) continue;
    list.items.emplace_back(PlayerNames[2 * p], strnlen(PlayerNames[2 * p], kNameSize));
    list.itemData.push_back(p + 1);
  }
  // One percentage: a label before it, an integer edit with its spin and a label after it.
  auto share = [this](const char* before, DialogRect beforeAt, int editId, int y, int spinId,
                      int spinX, int afterX, int afterY) {
    add(ControlKind::Label, -1, before, beforeAt);
    add(ControlKind::Edit, editId, "", {135, y, 30, 14});
    ControlSpec& spin = add(ControlKind::Spin, spinId, "", {spinX, y, 9, 14});
    spin.buddyId = editId;
    spin.minValue = kMinShare;
    spin.maxValue = kMaxShare;
    add(ControlKind::Label, -1, "% of production", {afterX, afterY, 60, 8});
  };
  share("offers", {113, 41, 20, 8}, kOfferedId, 39, kOfferedSpinId, 154, 167, 41);
  share("and wants", {98, 62, 34, 8}, kWantedId, 60, kWantedSpinId, 155, 169, 64);
  add(ControlKind::Label, kVerdictId, "", {7, 84, 248, 18});
  add(ControlKind::PushButton, kIdOk, "OK", {7, 108, 50, 14}).isDefault = true;
  add(ControlKind::PushButton, kIdCancel, "Abbrechen", {205, 108, 50, 14});
}

void AllianceDialog::onInit() {
  const AllianceRecord& own = Alliance[slot_];
  // The current partner is selected; a partner that is no longer listed leaves no selection.
  const ControlSpec* list = declaration(kPartnerId);
  for (size_t i = 0; list && i < list->itemData.size(); ++i)
    if (list->itemData[i] == own.partner) setSelection(kPartnerId, static_cast<int>(i));
  setInt(kOfferedId, clampAllianceShare(own.shareGiven));
  setInt(kWantedId, clampAllianceShare(own.shareReceived));
  showVerdict();
}

void AllianceDialog::onEditChanged(int id) {
  if (id == kOfferedId || id == kWantedId) showVerdict();
}

void AllianceDialog::onSelectionChanged(int id) {
  if (id == kPartnerId) showVerdict();
}

void AllianceDialog::showVerdict() {
  bool offeredOk = false, wantedOk = false;
  // A share that is no number yet is told on OK; the order is checked as OK would clamp it.
  const int offered = clampAllianceShare(intValue(kOfferedId, &offeredOk));
  const int wanted = clampAllianceShare(intValue(kWantedId, &wantedOk));
  const int partner = selectedData(kPartnerId);
  if (partner < 0 || !offeredOk || !wantedOk) {
    enable(kIdOk, true);
    setText(kVerdictId, "");
    return;
  }
  const CommandResult verdict =
      partner == 0
          ? showOrderCheck(*this, kVerdictId, slot_, DissolveAlliance{})
          : showOrderCheck(*this, kVerdictId, slot_, ProposeAlliance{partner - 1, offered, wanted});
  if (partner == 0 || verdict.alliance == ProposalOutcome::kNotThisRound) enable(kIdOk, true);
}

void AllianceDialog::onOk() {
  bool offeredOk = false, wantedOk = false;
  int offered = intValue(kOfferedId, &offeredOk);
  int wanted = intValue(kWantedId, &wantedOk);
  if (!offeredOk || !wantedOk) {
    messageBox(kNotANumber, "Allianz");
    return;  // the dialog stays open for a correction
  }
  offered = clampAllianceShare(offered);
  wanted = clampAllianceShare(wanted);
  setInt(kOfferedId, offered);
  setInt(kWantedId, wanted);

  int partner = selectedData(kPartnerId);
  if (partner == 0)
    applyCommand(slot_, DissolveAlliance{});  // without an alliance there is nothing to end
  else if (partner > 0)
    tellProposer(slot_, partner - 1,
                 applyCommand(slot_, ProposeAlliance{partner - 1, offered, wanted}).alliance);
  // No item shown (the old partner left the game): nothing is proposed or ended.
  endDialog(kIdOk);
}

bool runAllianceDialog(int slot) {
  if (!isPlayerSlot(slot)) return false;
  AllianceDialog dialog(slot);
  return dialog.run() == kIdOk;
}
