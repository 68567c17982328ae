// How sure a win rate is: the Wilson score interval of a rate, and the two-proportion test of
// whether two rates differ beyond chance.
#pragma once

struct Interval {
  double low = 0, high = 0;
};

// The 95 % Wilson score interval of `wins` out of `games` (games > 0).
Interval wilsonInterval(long wins, long games);

// The two-sided p-value of the two-proportion z-test (pooled) that `winsA` of `gamesA` and
// `winsB` of `gamesB` come from one rate; 1 when the pooled rate is 0 or 1 (no difference).
double twoProportionP(long winsA, long gamesA, long winsB, long gamesB);
