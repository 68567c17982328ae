#include "rules/alliances.h"

#include <cstdint>

#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/game_state.h"
#include "state/queries.h"

namespace {

AllianceAnswer humanAnswer = nullptr;
AllianceAnswer computerAnswer = nullptr;

// Notes for the next round step that `slot` lost its alliance with `partner`, when `slot` is
// a human player (computer players read their alliance records).
void noteEnded(int slot, int partner) {
  if (PlayerType[slot] == kHumanPlayer) AllianceEnded[slot][partner] = 1;
}

// Ends the alliance of `slot`, if any, on both sides.
void leaveAlliance(int slot) {
  const int ally = allyOf(slot);
  if (ally >= 0) {
    // Only a partner that points back had an alliance with `slot` to lose.
    if (Alliance[ally].partner == slot + 1) noteEnded(ally, slot);
    noteEnded(slot, ally);
    Alliance[ally].partner = 0;
  }
  Alliance[slot].partner = 0;
}

}  // namespace

bool partnerAccepts(const AllianceProposal& proposal) {
  const uint8_t type = PlayerType[proposal.partner];
  if (type == kNoPlayer) return false;
  const AllianceAnswer answer = type == kHumanPlayer ? humanAnswer : computerAnswer;
  return answer != nullptr && answer(proposal);
}

void bindAlliance(const AllianceProposal& proposal) {
  const int proposer = proposal.proposer;
  const int target = proposal.partner;
  leaveAlliance(proposer);
  leaveAlliance(target);
  Alliance[proposer] = {static_cast<int8_t>(target + 1), static_cast<int8_t>(proposal.offered),
                        static_cast<int8_t>(proposal.wanted)};
  Alliance[target] = {static_cast<int8_t>(proposer + 1), static_cast<int8_t>(proposal.wanted),
                      static_cast<int8_t>(proposal.offered)};
  // Bound again to each other (new terms with the same partner): nothing ended between them.
  AllianceEnded[proposer][target] = AllianceEnded[target][proposer] = 0;
  allianceAllowed[target] = 0;
  allianceAllowed[proposer] = 0;
}

void setHumanAllianceAnswer(AllianceAnswer answer) {
  humanAnswer = answer;
}

void setComputerAllianceAnswer(AllianceAnswer answer) {
  computerAnswer = answer;
}

ProposalOutcome proposeAlliance(int partner, int offered, int wanted) {
  if (partner == 0) {
    dissolveAlliance();
    return ProposalOutcome::kNotProposed;
  }
  const AllianceProposal proposal{currentPlayer, partner - 1, clampAllianceShare(offered),
                                  clampAllianceShare(wanted)};
  const int proposer = proposal.proposer;
  const int target = proposal.partner;
  // A slot cannot ally with itself, and only player slots have alliance records.
  if (!isPlayerSlot(proposer) || !isPlayerSlot(target) || target == proposer)
    return ProposalOutcome::kNotProposed;

  if (allianceAllowed[target] == 0) return ProposalOutcome::kNotThisRound;
  if (!partnerAccepts(proposal)) return ProposalOutcome::kRefused;
  bindAlliance(proposal);
  return ProposalOutcome::kAccepted;
}

void dissolveAlliance() {
  if (!isPlayerSlot(currentPlayer)) return;
  leaveAlliance(currentPlayer);
}

void appendAllianceNotices(int& counter) {
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    for (int partner = 0; partner < kPlayerSlots; ++partner) {
      if (AllianceEnded[slot][partner] == 0) continue;
      AllianceEnded[slot][partner] = 0;
      appendEvent(counter, static_cast<uint8_t>(1u << slot), "Your alliance with %s has ended.",
                  playerName(partner));
    }
  }
}
