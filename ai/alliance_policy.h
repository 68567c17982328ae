// How computer players make, keep and answer alliances.
#pragma once

void reviewAlliance();
// Partner number (slot + 1) or 0 for none.
int choosePartner();
// True when the computer slot proposedPartner - 1 accepts the proposal of `proposer`.
bool answerProposal(int proposer, int proposedPartner, int offered, int wanted);
// Makes the computer players answer the proposals made to their slots (by answerProposal).
// The program and the headless games install it before any proposal.
void installComputerAllianceAnswer();
