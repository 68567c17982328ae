/*
 * Turns win counts into a 95 % range or a p-value, keeping no state between calls.
 */
#include "tools/simulate_stats.h"

#include <cmath>

namespace {
// The standard normal quantile of 97.5 %, for a two-sided 95 % interval.
constexpr double kZ95 = 1.959963984540054;
}  // namespace

Interval wilsonInterval(long wins, long games) {
  const double n = static_cast<double>(games);
  const double p = static_cast<double>(wins) / n;
  const double z2 = kZ95 * kZ95;
  // centre (p + z²/2n) / (1 + z²/n), half width z / (1 + z²/n) * sqrt(p(1-p)/n + z²/4n²)
  const double scale = 1 + z2 / n;
  const double centre = (p + z2 / (2 * n)) / scale;
  // For 0 wins of 10, centre and half are both about 0.139, so the interval is 0 to 0.277.
  const double half = kZ95 / scale * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {std::fmax(0.0, centre - half), std::fmin(1.0, centre + half)};
}

double twoProportionP(long winsA, long gamesA, long winsB, long gamesB) {
  const double nA = static_cast<double>(gamesA), nB = static_cast<double>(gamesB);
  const double pooled = static_cast<double>(winsA + winsB) / (nA + nB);
  const double spread = std::sqrt(pooled * (1 - pooled) * (1 / nA + 1 / nB));
  // The negated test also catches the NaN that comes from no games on either side.
  if (!(spread > 0)) return 1;
  const double z = (static_cast<double>(winsA) / nA - static_cast<double>(winsB) / nB) / spread;
  // This is the area of both normal tails: |z| = 1.96 gives about 0.05.
  return std::erfc(std::fabs(z) / std::sqrt(2.0));
}
