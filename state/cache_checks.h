// The two caches beside the tables compared with the tables themselves: the index of the
// transit slots in use (state/transit_index.h) and what the view changes claim of the history
// (state/view_changes.h). The caches stay exact only because every writer keeps them; a build
// with VQ_CHECKS compares them after every round step and stops at the first difference.
#pragma once

// What the caches say that the tables contradict, as a short phrase, with its sector; nullptr
// when they agree: a slot in use missing from the index or the other way round, history views
// said to be equal that differ, a sector left out of the round's scans whose present differs
// from its view of one round ago or that the round step could change.
const char* cacheProblem(int* sector);

// With VQ_CHECKS: a difference found by cacheProblem() goes to the handler, which by default
// prints it with the round and the sector and aborts. Without it nothing is checked.
void checkCachesAfterRound();

// Tests that plant a fault behind the caches' back install a handler that notes it; nullptr
// restores the default. Returns the previous handler.
using CacheProblemHandler = void (*)(int round, int sector, const char* problem);
CacheProblemHandler setCacheProblemHandler(CacheProblemHandler handler);
