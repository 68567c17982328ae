/*
 * Tallies and ranks what a slot knows and turns the computer players' decisions into game
 * commands. Plans, launches and home changes go through applyCommand instead of being written to
 * the state here. sendShips and submitPlan act for currentPlayer, which must therefore be the
 * deciding slot, while setHome and forgetHome name theirs. TargetList sorts as scores are offered,
 * so its records can be read at any point of a scan.
 */
#include "ai/ai_support.h"

#include "rules/commands.h"

namespace ai {

int32_t hostileFighters(const SectorView& v, int slot) {
  const int partnerByte = Alliance[slot].partner;
  int32_t sum = 0;
  for (int k = 0; k < kFleetSides; ++k) {
    if (k == slot + 1 || k == partnerByte) continue;
    sum += v.fleets[k].fighters;
  }
  return sum;
}

void setPlan(ProductionPlan& plan, const uint8_t (&order)[5], int32_t s0, int32_t s1, int32_t s2,
             int32_t s3, uint8_t absolute) {
  for (int i = 0; i < 5; ++i) plan.order[i] = order[i];
  plan.shares[0] = static_cast<uint8_t>(s0);
  plan.shares[1] = static_cast<uint8_t>(s1);
  plan.shares[2] = static_cast<uint8_t>(s2);
  plan.shares[3] = static_cast<uint8_t>(s3);
  plan.absolute = absolute;
}

void sendShips(int sx, int sy, int sz, int dx, int dy, int dz, int32_t fighters,
               int32_t destroyers) {
  // No more than the source holds: the count may come from a copy that shows more.
  const Fleet& there = truth(sx, sy, sz).fleets[currentPlayer + 1];
  fighters = fighters < 0 ? 0 : (fighters > there.fighters ? there.fighters : fighters);
  destroyers = destroyers < 0 ? 0 : (destroyers > there.destroyers ? there.destroyers : destroyers);
  applyCommand(currentPlayer, LaunchFleet{sectorNumber(sx, sy, sz), sectorNumber(dx, dy, dz),
                                          fighters, destroyers});
}

void submitPlan(int x, int y, int z, const ProductionPlan& plan) {
  applyCommand(currentPlayer, SetPlanetPlan{sectorNumber(x, y, z), plan});
}

void submitPlan(int x, int y, int z, const uint8_t (&order)[5], int32_t s0, int32_t s1, int32_t s2,
                int32_t s3, uint8_t absolute) {
  ProductionPlan plan = truth(x, y, z).plan;
  setPlan(plan, order, s0, s1, s2, s3, absolute);
  submitPlan(x, y, z, plan);
}

bool homeOf(int slot, Home& home) {
  // On false `home` is left untouched, so callers must test the result before using it.
  if (!isPlayerSlot(slot) || !inExtents(homeX[slot], homeY[slot], homeZ[slot])) return false;
  home = Home{homeX[slot], homeY[slot], homeZ[slot]};
  return true;
}

void setHome(int slot, int x, int y, int z) {
  applyCommand(slot, SetHome{x, y, z});
}

void forgetHome(int slot) {
  // Only x marks the missing home; y and z are passed on unchanged.
  applyCommand(slot, SetHome{-1, homeY[slot], homeZ[slot]});
}

void TargetList::offer(int32_t score, int x, int y, int z) {
  const Record candidate{score, x, y, z, true};
  // Offering 50, 30 and 40 leaves 30, 40, 50. Lower records shift down before the new one is
  // written, or they would be lost.
  if (score < rec[0].score) {
    rec[2] = rec[1];
    rec[1] = rec[0];
    rec[0] = candidate;
  } else if (score < rec[1].score) {
    rec[2] = rec[1];
    rec[1] = candidate;
  } else if (score < rec[2].score) {
    rec[2] = candidate;
  }
}

}  // namespace ai
