/*
 * Asks the rules for a verdict on an order and mirrors it in the dialog's OK button and reason
 * label, clearing an earlier reason once the order is allowed.
 */
#include "dialogs/order_check.h"

CommandResult showOrderCheck(Dialog& dialog, int reasonId, int slot, const Command& command) {
  const CommandResult verdict = check(slot, command);
  dialog.enable(kIdOk, !verdict.refused);
  dialog.setText(reasonId, verdict.refused ? verdict.reason : "");
  return verdict;
}
