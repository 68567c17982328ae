/*
 * Builds a random but repeatable game in the global state tables and turns that state into bytes
 * or a checksum for tests to compare. Table entries are first overwritten with raw random bytes,
 * then the fields with limited values are drawn again within their ranges, so what is not repaired
 * stays random. Every draw comes from one seeded generator, so adding, removing or reordering a
 * draw changes all values after it. runAnotherGame calls resetGameState first because the fill
 * leaves entries it does not pick as they were.
 */
#include "support/sample_game.h"

#include "state/game_state.h"
#include "state/saved_game.h"
#include "state/value_ranges.h"

void randomBytes(std::mt19937& rng, void* p, size_t n) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // Each byte costs one whole draw, of which the low eight bits are kept.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(rng());
}

void fillSampleGame(unsigned seed) {
  std::mt19937 rng(seed);
  // Both ends are included: pick(-2, 5) draws an offset from 0 to 7 and adds -2. `hi` must not be
  // below `lo`, or the unsigned span would wrap to a huge value.
  auto pick = [&](int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(std::uniform_int_distribution<uint64_t>(0, hi - lo)(rng));
  };
  auto real = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  auto count = [&](bool mayBeNegative) {
    return static_cast<int32_t>(pick(mayBeNegative ? -kMaxShipCount : 0, kMaxShipCount));
  };
  auto fixFleet = [&](Fleet& f, bool mayBeNegative) {
    f.fighters = count(mayBeNegative);
    f.destroyers = count(mayBeNegative);
    f.combatRate = static_cast<int8_t>(pick(0, kMaxCombatRate));
    f.techLevel = real(0.0, kMaxTechLevel);
    f.owner = static_cast<int8_t>(pick(-2, 5));
  };
  auto fixPlan = [&](ProductionPlan& plan) {
    for (uint8_t& code : plan.order) code = static_cast<uint8_t>(pick(0, kCatDestroyers));
    plan.absolute = static_cast<uint8_t>(pick(0, 1));
  };
  auto fixView = [&](SectorView& v, ViewKind kind) {
    v.name[sizeof v.name - 1] = '\0';
    v.hasPlanet = static_cast<uint8_t>(pick(0, 1));
    v.owner = static_cast<int8_t>(pick(-2, 5));
    // A planet in the present view has stricter limits: an owner other than kOwnerNone, and a tech
    // level and combat rate of at least 1.
    const bool planetNow = kind == ViewKind::kPresent && v.hasPlanet;
    if (planetNow && v.owner == kOwnerNone) v.owner = kOwnerNeutral;
    v.techLevel = planetNow ? real(1.0, kMaxTechLevel) : real(-kMaxTechLevel, kMaxTechLevel);
    v.production = real(-kMaxProduction, kMaxProduction);
    // Zeroed after the draw, so the generator advances equally with or without a planet.
    if (kind == ViewKind::kPresent && !v.hasPlanet) v.production = 0.0;
    v.defenses = static_cast<int32_t>(pick(0, kMaxDefenses));
    v.combatRate = static_cast<int8_t>(pick(planetNow ? 1 : 0, kMaxCombatRate));
    v.destroyerProgress = static_cast<int32_t>(pick(0, 99));
    v.morale = static_cast<int32_t>(pick(-kMaxMorale, kMaxMorale));
    v.infoAge = static_cast<uint8_t>(pick(0, kMaxInfoAge));
    fixPlan(v.plan);
    fixFleet(v.ownerFleetCopy, true);
    fixFleet(v.allyFleetCopy, true);
    for (Fleet& f : v.fleets) fixFleet(f, kind == ViewKind::kKnowledge);
  };
  for (int n = 0; n < 60; ++n) {
    // Sectors may repeat, so at most 60 are filled; a repeat overwrites the sector's views
    // entirely.
    int s = static_cast<int>(pick(0, kSectorCount - 1));
    randomBytes(rng, Galaxy[s], sizeof Galaxy[s]);
    randomBytes(rng, Intel[s], sizeof Intel[s]);
    for (int v = 0; v < kViewsPerSector; ++v) {
      fixView(Galaxy[s][v], v == 0 ? ViewKind::kPresent : ViewKind::kHistory);
      fixView(Intel[s][v], ViewKind::kKnowledge);
    }
  }
  for (int n = 0; n < 300; ++n) {
    FleetSlot& f = TransitTable[pick(0, kSectorCount - 1)][pick(0, kSlotsPerSector - 1)];
    randomBytes(rng, &f, sizeof f);
    fixFleet(f, false);
    // fixFleet allows tech levels below 1 and owners -2 and -1; a slot in transit gets narrower
    // ranges here.
    f.techLevel = real(1.0, kMaxTechLevel);
    f.owner = static_cast<int8_t>(pick(0, 5));
    f.turnsLeft = static_cast<uint8_t>(pick(0, kMaxTravelTurns));
  }
  for (int n = 0; n < 80; ++n) {
    EventMessage& m = EventQueue[pick(0, kEventEntries - 1)];
    randomBytes(rng, &m, sizeof m);
    // Random bytes need not contain a zero, so the text is ended by force.
    m.text[kEventTextSize - 1] = '\0';
  }
  randomBytes(rng, PlayerNames, sizeof PlayerNames);
  for (auto& name : PlayerNames) terminateText(name);
  for (auto& t : PlayerType) t = static_cast<uint8_t>(pick(0, 6));
  unpackOptionFlags(static_cast<uint8_t>(rng()), true);
  // Every sector may hold something: the flat map would refuse the layers above it.
  Options.plain2DMap = 0;
  currentPlayer = static_cast<int8_t>(pick(0, 5));
  randomBytes(rng, defaultPlans, sizeof defaultPlans);
  for (ProductionPlan& plan : defaultPlans) fixPlan(plan);
  for (AllianceRecord& a : Alliance) {
    a.partner = static_cast<int8_t>(pick(0, 6));
    a.shareGiven = static_cast<int8_t>(pick(0, kMaxAllianceShare));
    a.shareReceived = static_cast<int8_t>(pick(0, kMaxAllianceShare));
  }
  roundNumber = static_cast<int32_t>(pick(1, 500));
  for (int p = 0; p < kPlayerSlots; ++p) {
    homeX[p] = static_cast<int32_t>(pick(-1, 9));
    homeY[p] = static_cast<int32_t>(pick(0, 9));
    homeZ[p] = static_cast<int32_t>(pick(0, 9));
    allianceAllowed[p] = static_cast<uint8_t>(pick(0, 1));
  }
  for (int p = 0; p < kConfigurableSlots; ++p) {
    randomBytes(rng, Session.autoMoveTarget[p], 3);
    Session.autoMoveTarget[p][3] = '\0';
    Session.autoMoveFighters[p] = static_cast<int32_t>(pick(0, kMaxAutoMoveCount));
    Session.autoMoveDestroyers[p] = static_cast<int32_t>(pick(0, kMaxAutoMoveCount));
  }
}

Bytes serialized() {
  // The buffer has its full size beforehand, because serializeGame receives a pointer without a
  // length.
  Bytes b(kSavedGameSize);
  serializeGame(b.data());
  return b;
}

uLong gameChecksum() {
  uLong crc = crc32(0L, Z_NULL, 0);
  // Each block continues the previous CRC, so the result depends on the order of the tables as
  // well as their bytes.
  auto add = [&](const void* p, size_t n) { crc = crc32_z(crc, static_cast<const Bytef*>(p), n); };
  forEachGameTable(add);
  // The whole session, which a load must leave alone too.
  add(&Session, sizeof Session);
  return crc;
}

void runAnotherGame() {
  resetGameState();
  fillSampleGame(99);
  Session.gameRunning = 0;
}
