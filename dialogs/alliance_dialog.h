// The alliance dialog of the "Make Aliance" command: the current slot chooses a partner and
// the terms, or "None" to end its alliance.
#pragma once

#include "rules/alliances.h"
#include "state/queries.h"
#include "toolkit/dialog.h"

// Runs the dialog for `slot`. On OK it gives the order to propose the alliance or to end the
// current one, and tells a human proposer in a message box how the proposal went; returns true
// when it was closed with OK. Does nothing when `slot` is not a player slot.
bool runAllianceDialog(int slot);

// The answer hook for human partners (setHumanAllianceAnswer): asks the partner in a Yes/No
// box whether it accepts; Yes accepts.
bool askHumanPartner(const AllianceProposal& proposal);

class AllianceDialog : public Dialog {
 public:
  static constexpr int kPartnerId = 1000;
  static constexpr int kOfferedId = 1037;
  static constexpr int kWantedId = 1038;
  static constexpr int kOfferedSpinId = 1035;
  static constexpr int kWantedSpinId = 1036;
  static constexpr int kVerdictId = 1039;  // why the order would be refused, or nothing
  // The percentages an alliance may name.
  static constexpr int kMinShare = kMinAllianceShare;
  static constexpr int kMaxShare = kMaxAllianceShare;

  // `slot` is the current player slot (0..5).
  explicit AllianceDialog(int slot);

  void onInit() override;
  void onEditChanged(int id) override;
  void onSelectionChanged(int id) override;
  void onOk() override;

 private:
  // Shows whether the order the fields make now would be refused. OK stays for the refusals
  // that OK itself answers: a partner who may not ally this round (the proposer is told so)
  // and "None" without an alliance (there is nothing to end).
  void showVerdict();

  int slot_;
};
