#include "support/sample_game.h"

#include "state/game_state.h"
#include "state/saved_game.h"

void randomBytes(std::mt19937& rng, void* p, size_t n) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(rng());
}

void fillSampleGame(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
  auto fixFleet = [&](Fleet& f) { f.owner = static_cast<int8_t>(pick(-2, 5)); };
  auto fixView = [&](SectorView& v) {
    v.name[sizeof v.name - 1] = '\0';
    v.owner = static_cast<int8_t>(pick(-2, 5));
    fixFleet(v.ownerFleetCopy);
    fixFleet(v.allyFleetCopy);
    for (Fleet& f : v.fleets) fixFleet(f);
  };
  for (int n = 0; n < 60; ++n) {
    int s = pick(0, kSectorCount - 1);
    randomBytes(rng, Galaxy[s], sizeof Galaxy[s]);
    randomBytes(rng, Intel[s], sizeof Intel[s]);
    for (int v = 0; v < kViewsPerSector; ++v) {
      fixView(Galaxy[s][v]);
      fixView(Intel[s][v]);
    }
  }
  for (int n = 0; n < 300; ++n) {
    FleetSlot& f = TransitTable[pick(0, kSectorCount - 1)][pick(0, kSlotsPerSector - 1)];
    randomBytes(rng, &f, sizeof f);
    f.owner = static_cast<int8_t>(pick(0, 5));
    f.turnsLeft = static_cast<uint8_t>(pick(0, 16));
  }
  for (int n = 0; n < 80; ++n) {
    EventMessage& m = EventQueue[pick(0, kEventEntries - 1)];
    randomBytes(rng, &m, sizeof m);
    m.text[kEventTextSize - 1] = '\0';
  }
  randomBytes(rng, PlayerNames, sizeof PlayerNames);
  for (auto& name : PlayerNames) terminateText(name);
  for (auto& t : PlayerType) t = static_cast<uint8_t>(pick(0, 6));
  unpackOptionFlags(static_cast<uint8_t>(rng()), true);
  currentPlayer = static_cast<int8_t>(pick(0, 5));
  randomBytes(rng, defaultPlans, sizeof defaultPlans);
  for (AllianceRecord& a : Alliance) {
    randomBytes(rng, &a, sizeof a);
    a.partner = static_cast<int8_t>(pick(0, 6));
  }
  roundNumber = pick(1, 500);
  for (int p = 0; p < kPlayerSlots; ++p) {
    homeX[p] = pick(-1, 9);
    homeY[p] = pick(0, 9);
    homeZ[p] = pick(0, 9);
    allianceAllowed[p] = static_cast<uint8_t>(pick(0, 1));
  }
  for (int p = 0; p < kConfigurableSlots; ++p) {
    randomBytes(rng, Session.autoMoveTarget[p], 3);
    Session.autoMoveTarget[p][3] = '\0';
    Session.autoMoveFighters[p] = static_cast<int32_t>(rng());
    Session.autoMoveDestroyers[p] = static_cast<int32_t>(rng());
  }
}

Bytes serialized() {
  Bytes b(kSavedGameSize);
  serializeGame(b.data());
  return b;
}

uLong gameChecksum() {
  uLong crc = crc32(0L, Z_NULL, 0);
  auto add = [&](const void* p, size_t n) { crc = crc32_z(crc, static_cast<const Bytef*>(p), n); };
  add(EventQueue, sizeof EventQueue);
  add(PlayerNames, sizeof PlayerNames);
  add(PlayerType, sizeof PlayerType);
  add(&Options, sizeof Options);
  add(&currentPlayer, sizeof currentPlayer);
  add(defaultPlans, sizeof defaultPlans);
  add(Intel, sizeof Intel);
  add(Galaxy, sizeof Galaxy);
  add(TransitTable, sizeof TransitTable);
  add(Alliance, sizeof Alliance);
  add(&roundNumber, sizeof roundNumber);
  add(homeX, sizeof homeX);
  add(homeY, sizeof homeY);
  add(homeZ, sizeof homeZ);
  add(allianceAllowed, sizeof allianceAllowed);
  add(&Session, sizeof Session);
  int32_t scalars[] = {maxX, maxY, maxZ, GameMode, returnMode};
  add(scalars, sizeof scalars);
  return crc;
}
