// Alliances: the only way they are made or ended. The rule shows nothing: the partner's answer
// comes from an answer hook, and the outcome goes back to the caller, who tells the proposer.
#pragma once

// A proposal of `proposer` to `partner` (both slots 0..5). `offered` is the share of the
// proposer's production the partner would receive, `wanted` the share of the partner's that
// the proposer would receive, each 0..99 percent.
struct AllianceProposal {
  int proposer;
  int partner;
  int offered;
  int wanted;
};

// Answers a proposal on the partner's behalf: true accepts.
using AllianceAnswer = bool (*)(const AllianceProposal& proposal);

// Who answers for a human partner (the shell sets the question to the player) and for a
// computer partner (the computer players set their policy). A partner without an answer hook
// refuses; nullptr removes the hook.
void setHumanAllianceAnswer(AllianceAnswer answer);
void setComputerAllianceAnswer(AllianceAnswer answer);

enum class ProposalOutcome {
  kNotProposed,   // not a proposal between two different player slots: nothing happened
  kNotThisRound,  // the partner made an alliance this round, or its first turn has not started
  kRefused,
  kAccepted,
};

// The partner's answer: its hook decides; a slot not in play, or one without a hook, refuses.
bool partnerAccepts(const AllianceProposal& proposal);
// Binds proposer and partner on the proposal's terms: both leave their old alliances first,
// and neither may make another alliance this round.
void bindAlliance(const AllianceProposal& proposal);

// Acts for currentPlayer: proposes an alliance with `partner` (slot + 1) on the given terms
// (each clamped to 0..99), or ends the current alliance when partner is 0 (kNotProposed).
// On acceptance both slots leave their old alliances and are bound to each other.
ProposalOutcome proposeAlliance(int partner, int offered, int wanted);
// Acts for currentPlayer: ends its alliance.
void dissolveAlliance();

// The round step's messages of alliances that ended since the last round step: each human
// slot whose alliance ended gets "Your alliance with NAME has ended.", masked for it alone.
void appendAllianceNotices(int& counter);
