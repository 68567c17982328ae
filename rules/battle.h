// Battles between the sides present in a sector, and the pure figures they use.
#pragma once

#include <cstdint>

void resolveBattles(int& messageCounter);

// Hits of n ships of tech level t and combat rate c. Always makes ten draws.
int32_t hitRoll(int32_t n, float t, int8_t c);
// Share of an attack of tech level attackerTL that gets through the defenses of a sector's
// planet (true state), 0.01..1.0, single precision.
float defenseFactor(int sector, float attackerTL);
float defenseFactor(int x, int y, int z, float attackerTL);
// Initiative bonus of side k (fleets index 0..6) of a sector for ships that arrived since the
// last round step: (now - g) div g with g the largest of the strength one round ago, 100 and
// the garrison's fighters; 0 when the side did not grow.
int32_t surgeBonus(int sector, int k);
