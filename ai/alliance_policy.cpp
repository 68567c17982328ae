// How a computer player judges, makes and answers alliances. Everything is computed from the
// deciding slot's own knowledge; the loops visit all 1000 sector numbers.
#include "ai/alliance_policy.h"

#include "ai/ai_support.h"
#include "rules/commands.h"
#include "state/game_state.h"
#include "state/queries.h"

using namespace ai;

namespace {

// What an existing alliance is worth to `slot`: the share it receives of the partner's known
// planets, minus the share it gives of its own, plus the partner's ships guarding its planets
// as a percentage of its own. With `partnerMustAnswer` an alliance whose partner no longer
// points back is worth nothing.
int64_t allianceValue(int slot, bool partnerMustAnswer) {
  const int ally = allyOf(slot);
  if (ally < 0) return 0;
  if (partnerMustAnswer && Alliance[ally].partner == 0) return 0;
  const int64_t given = Alliance[slot].shareGiven;
  const int64_t received = Alliance[slot].shareReceived;
  int64_t value = 0;
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Intel[s][slot];
    if (v.hasPlanet == 0) continue;
    const int64_t points = productionPoints(v);
    if (v.owner == ally) {
      value += points * received / 100;
    } else if (v.owner == slot) {
      value -= points * given / 100;
      const int64_t own = shipsOf(v, slot).fighters;
      if (own > 0) value += static_cast<int64_t>(v.allyFleetCopy.fighters) * 100 / own;
    }
  }
  return value;
}

}  // namespace

int choosePartner() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me)) return 0;
  int64_t sums[kFleetSides] = {};
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Intel[s][me];
    if (v.owner == me || v.production < 1.0) continue;
    const int index = fleetIndexOf(v.owner);
    if (index < 0) continue;
    sums[index] += productionPoints(v);
  }
  if (sums[0] > 100) return 0;
  sums[0] = 500000;
  int best = 0;
  for (int i = 1; i <= 3; ++i)
    if (sums[i] != 0 && sums[i] < sums[best]) best = i;
  return best;
}

void reviewAlliance() {
  const int me = currentPlayer;
  if (!isPlayerSlot(me) || allianceAllowed[me] == 0) return;

  if (allianceValue(me, true) + 10 < 0) applyCommand(me, DissolveAlliance{});
  if (Alliance[me].partner != 0) return;

  // An empire holding more than 13/20 of the known production of slots 1 to 5 and itself
  // wants no ally.
  int64_t own = 0, others = 0;
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Intel[s][me];
    if (v.owner == me)
      own += productionPoints(v);
    else if (v.owner >= 1 && v.owner <= 5)
      others += productionPoints(v);
  }
  if (own > (own + others) * 13 / 20) return;

  const int partner = choosePartner();
  if (partner == 0) return;

  // Haggle: `givenSum` adds what the offered share gives of the own planets, `receivedSum`
  // takes off what the wanted share takes of the partner's; both are kept from pass to pass.
  // No percentage goes above 99.
  int offered = 5, wanted = 5;
  int64_t givenSum = 0, receivedSum = 0;
  for (;;) {
    for (int s = 0; s < kSectorCount; ++s) {
      const SectorView& v = Intel[s][me];
      if (v.hasPlanet == 0) continue;
      if (v.owner == me)
        givenSum += static_cast<int64_t>(productionPoints(v)) * offered / 100;
      else if (v.owner == partner - 1)
        receivedSum -= static_cast<int64_t>(productionPoints(v)) * wanted / 100;
    }
    bool changed = false;
    if (givenSum > receivedSum + 10) {
      if (wanted == kMaxAllianceShare) return;
      ++wanted;
      changed = true;
    }
    if (givenSum < receivedSum + 5) {
      if (offered == kMaxAllianceShare) return;
      ++offered;
      changed = true;
    }
    if (givenSum > 50) return;
    if (!changed) break;
  }
  applyCommand(me, ProposeAlliance{partner - 1, offered, wanted});
}

bool answerProposal(int proposer, int proposedPartner, int offered, int wanted) {
  if (proposedPartner < 1 || proposedPartner > kPlayerSlots) return false;
  const int slot = proposedPartner - 1;
  int64_t threshold = 2 * allianceValue(slot, false);
  if (Alliance[slot].partner != 0) threshold += 20;
  int64_t gain = 0;
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Intel[s][slot];
    if (v.hasPlanet == 0) continue;
    if (v.owner == proposer)
      gain += static_cast<int64_t>(productionPoints(v)) * offered / 100;
    else if (v.owner == slot)
      gain -= static_cast<int64_t>(productionPoints(v)) * wanted / 100;
  }
  return gain > threshold;
}

void installComputerAllianceAnswer() {
  setComputerAllianceAnswer([](const AllianceProposal& proposal) {
    return answerProposal(proposal.proposer, proposal.partner + 1, proposal.offered,
                          proposal.wanted);
  });
}
