// What one battle was, as the round step fought it: the sides at the start, every attack of
// both combat rounds with its hits and losses, the bombardment, the wrecks studied, the change
// of owner and the planet afterwards. The battle code fills a record only while a sink is
// installed; without one it records nothing, and recording never draws a random number nor
// changes a value of the game.
#pragma once

#include <cstdint>
#include <string>

#include "state/game_state.h"

constexpr int kBattleRounds = 2;

// One side (fleets entry) of a battle.
struct BattleSide {
  char name[kNameSize] = "";  // the slot's name when the battle was fought, "Neutral" for 0
  int32_t fighters = 0;       // at the start
  int32_t destroyers = 0;
  double techLevel = 0;
  int8_t combatRate = 0;
  uint8_t defending = 0;      // the garrison or the owner's ally (or the neutral side without one)
  float shareThrough = 1.0f;  // of its shots at the defending side: the planet's defense factor
  int32_t fightersLeft = 0;   // after the clean-up
  int32_t destroyersLeft = 0;
  bool present() const { return fighters > 0 || destroyers > 0; }
  bool operator==(const BattleSide&) const = default;
};

// One attack of one side on another.
struct BattleAttack {
  int8_t attacker = 0;  // fleets indexes
  int8_t target = 0;
  int32_t fighterHits = 0;    // hit roll of the attacker's fighters
  float fighterShare = 1.0f;  // share of those hits the defenses let through
  int32_t fightersLost = 0;   // by the target
  int32_t overflowLost = 0;   // destroyers the target lost when its fighters ran out
  int32_t strike = 0;         // the destroyers' strike; 0: the destroyers did not attack
  int32_t destroyerHits = 0;
  float destroyerShare = 1.0f;
  int32_t destroyersLost = 0;
  int32_t absorbedLost = 0;  // fighters that took the destroyers' overflow
  uint8_t wrecksStudied = 0;
  double wrecksTLBefore = 0, wrecksTLAfter = 0;  // the planet's tech level
  uint8_t bombarded = 0;
  int32_t defensesBefore = 0, defensesAfter = 0;
  double bombardTLBefore = 0, bombardTLAfter = 0;
  double productionBefore = 0, productionAfter = 0;
  uint8_t planetDestroyed = 0;
  bool operator==(const BattleAttack&) const = default;
};

// One combat round: the initiative, the order and the attacks.
struct BattleRound {
  int32_t initiative[kFleetSides] = {};  // score of each present side, surge included
  int32_t surge[kFleetSides] = {};
  int8_t order[kFleetSides] = {};
  int8_t attackCount = 0;
  uint8_t cutShort = 0;  // a side found only allies left: the round ended there
  BattleAttack attacks[kFleetSides];
  int32_t fightersLeft[kFleetSides] = {};  // after the round
  int32_t destroyersLeft[kFleetSides] = {};
  bool operator==(const BattleRound&) const = default;
};

// How the sector came out of the battle.
enum class BattleOutcome : uint8_t { kStaysNeutral = 0, kKept = 1, kConquered = 2 };

// The planet (or deep space) of the sector at one moment.
struct BattlePlanet {
  uint8_t hasPlanet = 0;
  char name[23] = "";
  int8_t owner = kOwnerNone;
  double techLevel = 0;
  double production = 0;
  int32_t defenses = 0;
  int32_t morale = 0;
  bool operator==(const BattlePlanet&) const = default;
};

struct BattleRecord {
  int32_t round = 0;  // roundNumber of the round step
  int16_t sector = 0;
  uint8_t mask = 0;      // the battle report's mask
  uint8_t fogged = 0;    // "Unknown Teritory" was on: only the mask's slots know of it
  int8_t enemies = 0;    // sides at war with the owner and its ally
  int8_t allyIndex = 0;  // fleets index of the owner's ally, 0 when it has none
  BattlePlanet before;
  BattleSide sides[kFleetSides];
  BattleRound rounds[kBattleRounds];
  int8_t winner = -1;  // fleets index of the side that took the planet, -1 when none did
  uint8_t techCaptured = 0;
  double capturedTLBefore = 0, capturedTLAfter = 0;
  BattleOutcome outcome = BattleOutcome::kKept;
  BattlePlanet after;
  bool operator==(const BattleRecord&) const = default;
};

// Where the round step hands every battle it has fought.
class BattleSink {
 public:
  virtual ~BattleSink() = default;
  virtual void battleFought(const BattleRecord& record) = 0;
};
// The sink of the battles, none at start (nothing is recorded). The caller keeps ownership.
void setBattleSink(BattleSink* sink);
BattleSink* battleSink();

// True when `viewer` may know of the battle: with the fog only the slots of its report's mask,
// without it everybody.
bool battleKnownTo(const BattleRecord& record, int viewer);
// True when `slot` owned the planet or had ships in the battle.
bool battleInvolves(const BattleRecord& record, int slot);

// The record as text: one line per fact, readable by a person and read back exactly.
std::string formatBattleRecord(const BattleRecord& record);
// Reads one record at `pos` of `text` (from its "battle" line to its "end" line) and moves
// `pos` past it. Accepts only a complete record whose every value lies in the range a game
// can reach; on a fault returns false and says why in `problem`.
bool parseBattleRecord(const std::string& text, size_t& pos, BattleRecord& out,
                       std::string* problem);
