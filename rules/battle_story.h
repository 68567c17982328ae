// A battle told in a few plain sentences, from its record and for one player: who attacked
// whom with what, why one side hit harder, what the planet's defenses did, and how it ended,
// naming the factor that decided it when one stands out.
#pragma once

#include <string>

#include "rules/battle_record.h"

enum class BattleFactor { kNone, kTech, kCombatRate, kDefenses, kNumbers, kSurge };

// The two sides a story is about: `ours` is the viewer's side (or its ally's, or the garrison
// of its planet; for a battle of others the strongest attacker), `theirs` the strongest side
// against it. -1 where there is none.
struct BattleSides {
  int ours = -1;
  int theirs = -1;
};
BattleSides principalSides(const BattleRecord& record, int viewer);

// The side that won (kept or took the sector, or is the only one left with ships), -1 when
// the battle goes on or nobody is left.
int battleWinner(const BattleRecord& record, const BattleSides& sides);

// What decided the battle between the winner and the loser, kNone when no factor stands out
// or nobody won.
BattleFactor decidingFactor(const BattleRecord& record, const BattleSides& sides);
const char* factorName(BattleFactor factor);

// printf-style formatting into a string, cut at 511 characters.
std::string formatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The sentences, one paragraph, for `viewer` (a configurable slot).
std::string battleStory(const BattleRecord& record, int viewer);
