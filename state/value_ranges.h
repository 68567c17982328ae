// The range of every value of the game's tables: what a game can reach, however long it runs.
// A saved game loads only when every value lies in its range, the invariant checks test the
// same ranges after every round, and the rules keep growing values inside them (adding in 64
// bits and stopping at the limit), so that no sum or product of a round can overflow.
//
// The limits lie far above what long games reach: in 30,000-round games garrisons grew to
// about 23 million fighters and 2 million destroyers, defenses to 23 million, production to
// 29,000, tech levels to 190 and morale to +-60,000.
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "state/queries.h"  // kMaxAllianceShare

// Fighters and destroyers of one side, of a fleet in flight and of a knowledge copy (which a
// launch may charge down to minus this). Five destroyers count as 25 fighters' strength, so
// that one fleet's strength, fighters + 5 x destroyers, always fits 32 bits.
constexpr int32_t kMaxShipCount = 300'000'000;
constexpr int32_t kMaxDefenses = 1'000'000'000;
constexpr int32_t kMaxMorale = 1'000'000'000;  // either way
constexpr int32_t kMaxRound = 10'000'000;
// Tech levels of planets and fleets. The cube of trunc(level + 1) fits 64 bits.
constexpr double kMaxTechLevel = 1'000'000.0;
constexpr double kMaxProduction = 1'000'000'000.0;  // either way
constexpr int8_t kMinCombatRate = 1;                // of a planet; a fleet may have 0
constexpr int8_t kMaxCombatRate = 75;
constexpr uint8_t kMaxInfoAge = 5;
constexpr int32_t kDestroyerCost = 100;      // production points of one destroyer
constexpr int kMaxTravelTurns = 16;          // the longest diagonal at tech level 1
constexpr int32_t kMaxAutoMoveCount = 9999;  // four digits in the panel field
constexpr uint8_t kOptionFlagBits = 0x7f;
constexpr uint8_t kLastCategory = kCatDestroyers;

// `value` + `delta`, kept within -limit..limit.
int32_t addWithin(int32_t value, int64_t delta, int32_t limit);
// `value` + `delta`, kept within -limit..limit (NaN stays NaN).
double addWithin(double value, double delta, double limit);
// Ship counts: `count` + `delta` within -kMaxShipCount..kMaxShipCount.
inline int32_t addShips(int32_t count, int64_t delta) {
  return addWithin(count, delta, kMaxShipCount);
}

// Which table a sector view is of: the rules act on the present of the true galaxy; its
// history and the players' knowledge are copies taken at other moments.
enum class ViewKind {
  kPresent,    // Galaxy view 0
  kHistory,    // Galaxy views 1..5
  kKnowledge,  // Intel
};

// Each check returns what is wrong as a short phrase, or nullptr when the record is in range.
const char* sectorViewProblem(const SectorView& v, ViewKind kind);
const char* transitSlotProblem(const FleetSlot& f);
const char* planProblem(const ProductionPlan& plan);
const char* allianceProblem(const AllianceRecord& a);
// The small per-player tables and the scalars as they lie in a game.
struct GameScalars {
  const uint8_t* types;       // kPlayerSlots
  const uint8_t* typesAgain;  // the saved game's second copy; nullptr in a running game
  uint8_t optionFlags;
  int8_t currentPlayer;
  int32_t round;
  const int32_t* homeX;  // kPlayerSlots each
  const int32_t* homeY;
  const int32_t* homeZ;
  const int32_t* autoMoveFighters;  // kConfigurableSlots each
  const int32_t* autoMoveDestroyers;
  const uint8_t* allianceAllowed;  // kPlayerSlots
};
const char* scalarsProblem(const GameScalars& s);
// With the flat map nothing lies above the bottom layer: no planet, no ships in the present
// of sector `sector`, and no fleet flying to it.
const char* flatMapProblem(int sector, const SectorView& present);
const char* flatMapSlotProblem(int sector, const FleetSlot& f);
