// How a dialog shows, before OK is pressed, whether the order it would give is refused.
#pragma once

#include "rules/commands.h"
#include "toolkit/dialog.h"

// Checks `command` of `slot` without acting: OK is greyed out while the order would be refused
// and label `reasonId` shows the sentence that says why, or nothing. Returns the verdict.
CommandResult showOrderCheck(Dialog& dialog, int reasonId, int slot, const Command& command);
