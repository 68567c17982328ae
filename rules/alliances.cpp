#include "rules/alliances.h"

#include <cstdio>

#include "ai/alliance_policy.h"
#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/game_state.h"
#include "toolkit/dialog.h"

namespace {

constexpr const char* kAllianceCaption = "Alliance";
constexpr int kMaxShare = 99;

int clampShare(int percent) {
  return percent < 0 ? 0 : (percent > kMaxShare ? kMaxShare : percent);
}

// Tells a human proposer how the proposal went; computer proposers are told nothing.
void tellProposer(int proposer, const char* format, int partner) {
  if (PlayerType[proposer] != kHumanPlayer) return;
  char text[128];
  std::snprintf(text, sizeof text, format, playerName(partner));
  messageBox(text, kAllianceCaption, MessageButtons::Ok);
}

// The answer of slot `partner` to the proposal of `proposer`: a human is asked, a computer
// player decides by its policy, a slot not in play cannot accept.
bool partnerAccepts(int proposer, int partner, int offered, int wanted) {
  if (PlayerType[partner] == kHumanPlayer) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "%s,\n%s offers you an Alliance. He wants %d%% of your production. And he "
                  "offers you %d%% of his production.\nDo you accept?",
                  playerName(partner), playerName(proposer), wanted, offered);
    return messageBox(text, kAllianceCaption, MessageButtons::YesNo) == kIdYes;
  }
  if (PlayerType[partner] == kNoPlayer) return false;
  return answerProposal(proposer, partner + 1, offered, wanted);
}

// Ends the alliance of `slot`, if any, on both sides.
void leaveAlliance(int slot) {
  int ally = allyOf(slot);
  if (ally >= 0) Alliance[ally].partner = 0;
  Alliance[slot].partner = 0;
}

}  // namespace

void proposeAlliance(int partner, int offered, int wanted) {
  if (partner == 0) {
    dissolveAlliance();
    return;
  }
  const int proposer = currentPlayer;
  const int target = partner - 1;
  // A slot cannot ally with itself, and only player slots have alliance records.
  if (!isPlayerSlot(proposer) || !isPlayerSlot(target) || target == proposer) return;
  offered = clampShare(offered);
  wanted = clampShare(wanted);

  if (allianceAllowed[target] == 0) {
    tellProposer(proposer, "%s cannot accept an Alliance this round!", target);
    return;
  }
  if (!partnerAccepts(proposer, target, offered, wanted)) {
    tellProposer(proposer, "%s refuses the alliance!", target);
    return;
  }

  leaveAlliance(proposer);
  leaveAlliance(target);
  tellProposer(proposer, "%s accepts the alliance!", target);
  Alliance[proposer] = {static_cast<int8_t>(target + 1), static_cast<int8_t>(offered),
                        static_cast<int8_t>(wanted)};
  Alliance[target] = {static_cast<int8_t>(proposer + 1), static_cast<int8_t>(wanted),
                      static_cast<int8_t>(offered)};
  allianceAllowed[target] = 0;
  allianceAllowed[proposer] = 0;
}

void dissolveAlliance() {
  if (!isPlayerSlot(currentPlayer)) return;
  leaveAlliance(currentPlayer);
}
