#include "state/invariants.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "state/game_state.h"
#include "state/queries.h"
#include "state/transit_index.h"

namespace {

InvariantViolation violation(int sector, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

InvariantViolation violation(int sector, const char* format, ...) {
  InvariantViolation v;
  v.found = true;
  v.round = roundNumber;
  v.sector = sector;
  va_list args;
  va_start(args, format);
  std::vsnprintf(v.rule, sizeof v.rule, format, args);
  va_end(args);
  return v;
}

bool ownerInRange(int owner) {
  return owner >= kOwnerNone && owner < kPlayerSlots;
}

template <size_t N>
bool terminated(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

InvariantViolation checkOwners() {
  for (int s = 0; s < kSectorCount; ++s) {
    for (int v = 0; v < kViewsPerSector; ++v) {
      if (!ownerInRange(Galaxy[s][v].owner))
        return violation(s, "Galaxy view %d owner %d outside -2..5", v, Galaxy[s][v].owner);
      if (!ownerInRange(Intel[s][v].owner))
        return violation(s, "Intel view %d owner %d outside -2..5", v, Intel[s][v].owner);
    }
    for (int k = 0; k < kFleetSides; ++k)
      if (!ownerInRange(Galaxy[s][0].fleets[k].owner))
        return violation(s, "fleets entry %d owner %d outside -2..5", k,
                         Galaxy[s][0].fleets[k].owner);
  }
  return {};
}

InvariantViolation checkPartners() {
  for (int p = 0; p < kPlayerSlots; ++p)
    if (Alliance[p].partner < 0 || Alliance[p].partner > kPlayerSlots)
      return violation(-1, "slot %d partner %d outside 0..6", p, Alliance[p].partner);
  return {};
}

InvariantViolation checkShipCounts() {
  for (int s = 0; s < kSectorCount; ++s)
    for (int k = 0; k < kFleetSides; ++k) {
      const Fleet& f = Galaxy[s][0].fleets[k];
      if (f.fighters < 0 || f.destroyers < 0)
        return violation(s, "fleets entry %d holds %d fighters, %d destroyers", k, f.fighters,
                         f.destroyers);
    }
  return {};
}

// Fleets in flight: owner byte, counts, and with the flat map the layer they fly to.
InvariantViolation checkTransit() {
  for (int s = 0; s < kSectorCount; ++s) {
    const bool offMap = maxZ == 0 && sectorZ(s) != 0;
    for (int i = 0; i < kSlotsPerSector; ++i) {
      const FleetSlot& f = TransitTable[s][i];
      if (!ownerInRange(f.owner))
        return violation(s, "transit slot %d owner %d outside -2..5", i, f.owner);
      if (f.fighters < 0 || f.destroyers < 0)
        return violation(s, "transit slot %d holds %d fighters, %d destroyers", i, f.fighters,
                         f.destroyers);
      if (offMap && !isEmptyFleet(f))
        return violation(s, "fleet in flight outside the flat map (slot %d)", i);
    }
  }
  return {};
}

InvariantViolation checkCombatRates() {
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Galaxy[s][0];
    if (v.hasPlanet && (v.combatRate < 1 || v.combatRate > 75))
      return violation(s, "planet combat rate %d outside 1..75", v.combatRate);
  }
  return {};
}

InvariantViolation checkTexts() {
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) {
      if (!terminated(Galaxy[s][v].name))
        return violation(s, "Galaxy view %d name not terminated", v);
      if (!terminated(Intel[s][v].name))
        return violation(s, "Intel view %d name not terminated", v);
    }
  for (int i = 0; i < 2 * kPlayerSlots; ++i)
    if (!terminated(PlayerNames[i])) return violation(-1, "player name %d not terminated", i);
  for (int i = 0; i < kEventEntries; ++i)
    if (!terminated(EventQueue[i].text)) return violation(-1, "message %d not terminated", i);
  return {};
}

InvariantViolation checkFlatMap() {
  if (maxZ != 0) return {};
  for (int s = 0; s < kSectorCount; ++s) {
    if (sectorZ(s) == 0) continue;
    const SectorView& v = Galaxy[s][0];
    if (v.hasPlanet) return violation(s, "planet outside the flat map");
    for (int k = 0; k < kFleetSides; ++k)
      if (!isEmptyFleet(v.fleets[k]))
        return violation(s, "ships of entry %d outside the flat map", k);
  }
  return {};
}

}  // namespace

InvariantViolation checkInvariants() {
  for (auto check : {checkOwners, checkPartners, checkShipCounts, checkTransit, checkCombatRates,
                     checkTexts, checkFlatMap}) {
    InvariantViolation v = check();
    if (v.found) return v;
  }
  return {};
}

bool slotStillInPlay(int slot) {
  if (!isPlayerSlot(slot)) return false;
  for (int x = 0; x <= maxX; ++x)
    for (int y = 0; y <= maxY; ++y)
      for (int z = 0; z <= maxZ; ++z) {
        const SectorView& v = Galaxy[sectorNumber(x, y, z)][0];
        if ((v.hasPlanet && v.owner == slot) || v.fleets[slot + 1].fighters > 0 ||
            v.fleets[slot + 1].destroyers > 0)
          return true;
      }
  // Fleets in flight count wherever they fly to; every slot that holds ships is in use.
  bool inFlight = false;
  forEachTransitSlotInUse([&](int s, int i) {
    const FleetSlot& f = TransitTable[s][i];
    if (f.owner == slot && hasShips(f)) inFlight = true;
  });
  return inFlight;
}

InvariantViolation checkElimination(int slot, bool inPlayBefore) {
  if (!isPlayerSlot(slot) || inPlayBefore || PlayerType[slot] == 0) return {};
  if (slot == 0 && !Session.gameRunning) return {};  // the victory gave slot 0 to a human
  return violation(-1, "slot %d owns nothing and still plays (type %d)", slot, PlayerType[slot]);
}
