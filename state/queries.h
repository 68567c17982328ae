// Small questions about the tables that several layers ask: whether a fleet holds ships, a
// sector's garrison, whether any slot is played by a human, the alliance share limits, and the
// saturating conversion into the int32 fields. One definition each, so that a change of
// meaning reaches every caller.
#pragma once

#include <cstdint>

#include "state/game_state.h"

// The share of its production a slot may give or ask in an alliance, in percent.
constexpr int kMinAllianceShare = 0;
constexpr int kMaxAllianceShare = 99;

// A percentage limited to the shares an alliance may name.
inline int clampAllianceShare(int percent) {
  return percent < kMinAllianceShare ? kMinAllianceShare
                                     : (percent > kMaxAllianceShare ? kMaxAllianceShare : percent);
}

// True when the fleet has fighters or destroyers (a negative count is no ships).
inline bool hasShips(const Fleet& f) {
  return f.fighters > 0 || f.destroyers > 0;
}

// True when both counts are zero: a free transit slot, or an entry that holds nothing at all
// (a damaged negative count is not empty).
inline bool isEmptyFleet(const Fleet& f) {
  return f.fighters == 0 && f.destroyers == 0;
}

// The garrison of a sector view (fleets entry owner + 1), or nullptr when the owner byte has
// no entry (no planet, or a damaged byte).
inline Fleet* garrisonOf(SectorView& view) {
  const int index = fleetIndexOf(view.owner);
  return index < 0 ? nullptr : &view.fleets[index];
}

// The garrison of a view to read, or an empty fleet where the owner byte has no entry.
inline const Fleet& garrisonOrNoShips(const SectorView& view) {
  static const Fleet kNoShips{};
  const int index = fleetIndexOf(view.owner);
  return index < 0 ? kNoShips : view.fleets[index];
}

// True when any of the six slots is played by a human.
inline bool anyHumanSlot() {
  for (uint8_t type : PlayerType)
    if (type == kHumanPlayer) return true;
  return false;
}

// A 64-bit value kept within the int32 range: values beyond it saturate.
inline int32_t saturateToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX
                           : (value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value));
}
