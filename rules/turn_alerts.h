// What needs a player at the start of its turn, from what the last round step told it: its
// planets attacked, lost or taken in battle, enemy ships that a battle report says are still
// at one of its planets, and revolts on its planets. Only what `viewer` may know goes in: the
// battles of the log it knows of, the round's messages meant for it (all of them without the
// fog) and its own knowledge of the sectors. No rule tells a player of another empire's fleet
// in flight, so none is ever listed. Reads only; draws no random number.
#pragma once

#include <string>
#include <vector>

#include "rules/battle_log.h"

// In the order the list shows them: what was lost first, what was won last.
enum class AlertKind { kLost, kAttacked, kIncoming, kRevolt, kTaken };

struct TurnAlert {
  AlertKind kind = AlertKind::kAttacked;
  int sector = 0;  // sector number the line selects on the map
  int round = 0;   // the round it happened, or for kIncoming the round of the next battle
  std::string text;
  bool operator==(const TurnAlert&) const = default;
};

// The alerts of `viewer` (a configurable slot) for the round step of roundNumber, grouped by
// kind in AlertKind's order and by sector within a kind. Empty for any other slot.
std::vector<TurnAlert> turnAlerts(int viewer, const BattleLog& log = GameBattles);
