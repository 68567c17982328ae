// Battles between the sides present in a sector, and the pure figures they use.
#pragma once

#include <cstdint>

#include "state/game_state.h"

// Where a battle's random numbers (0..32767) come from.
class BattleRandom {
 public:
  virtual ~BattleRandom() = default;
  virtual int draw() = 0;
};
// The game's own source: every draw is a gameRand() draw.
BattleRandom& gameBattleRandom();

// The round step's battles in every sector, drawing from gameRand(); appends the reports.
void resolveBattles(int& messageCounter);

// The fight of one sector as the round step fights it, on a sector that need not be part of
// the game: `here` is the sector now, `roundAgo` the same sector one round ago. It draws from
// `random`, writes no message and no knowledge, and leaves the outcome (ships, owner, planet)
// in `here`; the morale a capture costs, which goes with the report, is not applied. False, with
// nothing changed, when no side there is hostile to the owner.
bool fightBattle(SectorView& here, const SectorView& roundAgo, BattleRandom& random);

// Hits of `ships` ships of the given tech level and combat rate: trunc(ships x tech level) x
// (draws of 0..199 at or below the combat rate, out of ten) / 10 + 1. Always makes ten draws.
int32_t hitRoll(int32_t ships, float techLevel, int8_t combatRate);
int32_t hitRoll(int32_t ships, float techLevel, int8_t combatRate, BattleRandom& random);
// Share of an attack of tech level attackerTL that gets through the defenses of a sector's
// planet (true state), 0.01..1.0, single precision.
float defenseFactor(int sector, float attackerTL);
float defenseFactor(int x, int y, int z, float attackerTL);
float defenseFactor(const SectorView& sector, float attackerTL);
// Initiative bonus of side k (fleets index 0..6) of a sector for ships that arrived since the
// last round step: (now - g) div g with g the largest of the strength one round ago, 100 and
// the garrison's fighters; 0 when the side did not grow.
int32_t surgeBonus(int sector, int k);
int32_t surgeBonus(const SectorView& sector, const SectorView& roundAgo, int k);
