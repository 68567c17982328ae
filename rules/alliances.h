// Alliances: the only way they are made or ended.
#pragma once

// Acts for currentPlayer: proposes an alliance with `partner` (slot + 1) on the given terms,
// or ends the current alliance when partner is 0.
void proposeAlliance(int partner, int offered, int wanted);
// Acts for currentPlayer: ends its alliance.
void dissolveAlliance();
