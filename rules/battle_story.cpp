/*
 * Tells a battle record as a paragraph of plain English and weighs what decided the battle.
 * battleStory first has principalSides pick the two sides to tell about, then hands that pair to
 * the sentence builders, battleWinner and decidingFactor, so that they agree on who fought whom. A
 * side's index is 0 for the neutral side and the slot plus one for a player, while `viewer` and
 * planet owners are slots. The record is only read, and nothing is kept between calls.
 */
#include "rules/battle_story.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

// A factor stands out when its advantage (a natural logarithm of a ratio) is at least this
// and beats the next one by the margin.
constexpr double kStandsOut = 0.4;
// As plain ratios, 0.4 is an advantage of about 1.49 to 1, and the margin asks that the best
// factor's ratio be about 1.22 times the next one's.
constexpr double kMargin = 0.2;
// Ship for ship, one side hits harder when its hits per ship are this many times the other's.
constexpr double kHarder = 1.15;
// Defenses that let through less than this share are worth a word.
constexpr float kNotableShare = 0.95f;

// A destroyer weighs as much as five fighters: 10 fighters and 2 destroyers make 20. The counts
// are those from before the losses, not the ships left.
int32_t strength(const BattleSide& s) {
  return s.fighters + 5 * s.destroyers;
}

bool alive(const BattleSide& s) {
  return s.fightersLeft > 0 || s.destroyersLeft > 0;
}

// The chance of one hit-roll draw: draws 0..199 at or below the combat rate (0 counts as 1).
double hitChance(int8_t combatRate) {
  // A rate of 40 hits on the 41 draws 0 to 40, a chance of 0.205. A rate of 0 is raised to 1 and
  // gives 0.01.
  const int rate = combatRate == 0 ? 1 : combatRate;
  return (rate + 1) / 200.0;
}

// A kind of ship with a count of 0 or less is left out, so callers can pass both counts without
// testing them.
std::string shipsText(int32_t fighters, int32_t destroyers) {
  auto count = [](int32_t n, const char* one, const char* many) {
    return formatText("%d %s", n, n == 1 ? one : many);
  };
  if (fighters > 0 && destroyers > 0)
    return count(fighters, "fighter", "fighters") + " and " +
           count(destroyers, "destroyer", "destroyers");
  if (destroyers > 0) return count(destroyers, "destroyer", "destroyers");
  if (fighters > 0) return count(fighters, "fighter", "fighters");
  return "no ships";
}

// How the story names a side: the viewer's as "you", the others by their names.
struct Naming {
  std::string subject;     // "you", "Blade", "the neutral side"
  std::string possessive;  // "your", "Blade's"
  std::string owned;       // "yours", "Blade's"
};

Naming naming(const BattleRecord& r, int k, int viewer) {
  if (k == viewer + 1) return {"you", "your", "yours"};
  if (k == 0) return {"the neutral side", "the neutral side's", "the neutral side's"};
  // An empty name would leave the sentences without a subject.
  const std::string name = r.sides[k].name[0] ? r.sides[k].name : "an unnamed empire";
  return {name, name + "'s", name + "'s"};
}

std::string capitalised(std::string text) {
  // Only the letters a to z are raised, 32 being the distance between the cases in ASCII. A name
  // that starts with any other byte stays as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// "your 80 fighters (tech 2.1, combat rate 40)"
std::string fleetText(const BattleRecord& r, int k, int viewer) {
  const BattleSide& s = r.sides[k];
  // The neutral side has its owner after the ships, as in "12 fighters of the neutral side", so
  // nothing is put in front.
  const std::string owner = k == 0 ? "" : naming(r, k, viewer).possessive + " ";
  const std::string ships =
      k == 0 ? formatText("%s of the neutral side", shipsText(s.fighters, s.destroyers).c_str())
             : shipsText(s.fighters, s.destroyers);
  return owner + ships + formatText(" (tech %.1f, combat rate %d)", s.techLevel, s.combatRate);
}

std::string placeText(const BattleRecord& r) {
  if (r.before.hasPlanet) return formatText("at %s", r.before.name);
  return formatText("in deep space (sector %03d)", r.sector);
}

// A share as the words a person would use.
const char* shareWords(double share) {
  static const struct {
    double value;
    const char* words;
  } kShares[] = {{0.05, "a twentieth"},   {0.1, "a tenth"},         {0.2, "a fifth"},
                 {0.25, "a quarter"},     {1 / 3.0, "a third"},     {0.5, "half"},
                 {2 / 3.0, "two thirds"}, {0.75, "three quarters"}, {0.9, "nine tenths"},
                 {0.99, "nearly all"}};
  const char* best = kShares[0].words;
  // Starts above any distance two shares between 0 and 1 can have, so the first entry is taken and
  // then beaten by nearer ones. For 0.6, "half" is 0.1 away and "two thirds" about 0.07, so the
  // latter is used.
  double distance = 2;
  for (const auto& s : kShares)
    if (std::fabs(s.value - share) < distance) {
      distance = std::fabs(s.value - share);
      best = s.words;
    }
  return best;
}

// Ship for ship: hits of one of `a`'s ships on `b` for one of `b`'s on `a`.
double hitsForEach(const BattleSide& a, const BattleSide& b) {
  // Tech counts for the shooter and against the target, so the quotient holds the tech ratio
  // squared: tech 2 against tech 1 at equal combat rates gives 4 hits for one.
  const double aHits = a.techLevel * hitChance(a.combatRate) / b.techLevel;
  const double bHits = b.techLevel * hitChance(b.combatRate) / a.techLevel;
  return bHits > 0 ? aHits / bHits : 0;
}

// The first round in which side `k` shot before `other` only thanks to its surge.
bool surgeGaveFirstShot(const BattleRecord& r, int k, int other) {
  for (const BattleRound& round : r.rounds) {
    if (round.surge[k] <= 0) continue;
    // Finds which of the two sides attacked first in this round; attacks by other fleets are
    // passed over.
    int first = -1;
    for (int i = 0; i < round.attackCount; ++i)
      if (round.attacks[i].attacker == k || round.attacks[i].attacker == other) {
        first = round.attacks[i].attacker;
        break;
      }
    // Takes the surge away again to see whether it mattered. An initiative of 12 with a surge of 5
    // against 9 leaves 7, so the surge gave the first shot; against 6 the side would have led
    // anyway.
    if (first == k && round.initiative[k] - round.surge[k] <= round.initiative[other]) return true;
  }
  return false;
}

std::string whySentence(const BattleRecord& r, const BattleSides& p, int viewer) {
  const BattleSide& o = r.sides[p.ours];
  const BattleSide& t = r.sides[p.theirs];
  const Naming us = naming(r, p.ours, viewer), them = naming(r, p.theirs, viewer);
  // The hits of one of their ships for one of ours: 1.15 or more is told in their favour, 1 / 1.15
  // or less in ours, and anything between as even.
  const double ratio = hitsForEach(t, o);
  std::string text;
  // The side that hits harder must lead in tech, in combat rate or in both, as the ratio is built
  // from these two. That is why "combat rate" needs no test of its own once tech is ruled out.
  auto reasons = [](const BattleSide& a, const BattleSide& b) {
    const bool tech = a.techLevel > b.techLevel;
    const bool rate = hitChance(a.combatRate) > hitChance(b.combatRate);
    return std::string(tech && rate ? "tech and combat rate" : tech ? "tech" : "combat rate");
  };
  if (ratio >= kHarder) {
    // The strings behind these c_str() calls outlive the call: temporaries last until the end of
    // the full expression.
    text = formatText("Ship for ship, %s %s gave %s %.1f hits for each of %s",
                      them.possessive.c_str(), reasons(t, o).c_str(),
                      p.theirs == viewer + 1 ? "you" : "them", ratio, us.owned.c_str());
  } else if (ratio > 0 && 1 / ratio >= kHarder) {
    text = formatText("Ship for ship, %s %s gave %s %.1f hits for each of %s",
                      us.possessive.c_str(), reasons(o, t).c_str(),
                      p.ours == viewer + 1 ? "you" : "them", 1 / ratio, them.owned.c_str());
  } else {
    text = "Ship for ship, both sides hit about as hard";
  }
  // The defenses shield the defending side from the attacker's shots.
  const int attacker = o.defending ? p.theirs : p.ours;
  // principalSides can pair two defending sides; the test of a.defending then keeps the planet's
  // defenses out of the story. A shareThrough of 0.75 is told as "stopped a quarter of".
  const BattleSide& a = r.sides[attacker];
  if (!a.defending && a.shareThrough < kNotableShare && r.before.defenses > 0)
    text += formatText("; the planet's %d defenses stopped %s of %s shots", r.before.defenses,
                       shareWords(1.0 - a.shareThrough),
                       naming(r, attacker, viewer).possessive.c_str());
  text += ".";
  // Stays 0 when either side has no strength, which drops both sentences and keeps 1 / more from
  // dividing by zero. Strengths of 90 and 60 give 1.5, just enough to be told.
  const double more = strength(t) > 0 ? double(strength(o)) / strength(t) : 0;
  if (more >= 1.5)
    text += formatText(" %s had %.1f times %s strength.", capitalised(us.subject).c_str(), more,
                       them.possessive.c_str());
  else if (more > 0 && 1 / more >= 1.5)
    text += formatText(" %s had %.1f times %s strength.", capitalised(them.subject).c_str(),
                       1 / more, us.possessive.c_str());
  for (int k : {p.ours, p.theirs}) {
    const int other = k == p.ours ? p.theirs : p.ours;
    if (surgeGaveFirstShot(r, k, other))
      text += formatText(" Newly arrived ships gave %s the first shot.",
                         naming(r, k, viewer).subject.c_str());
  }
  return text;
}

// "You lost 3 fighters", or after a semicolon (`first` false) "the neutral side lost nothing".
std::string lossesText(const BattleRecord& r, int k, int viewer, bool first) {
  const BattleSide& s = r.sides[k];
  // Losses are the ships a side began with less those it has left.
  const int32_t fighters = s.fighters - s.fightersLeft,
                destroyers = s.destroyers - s.destroyersLeft;
  const std::string subject = naming(r, k, viewer).subject;
  const std::string who = first ? capitalised(subject) : subject;
  if (fighters <= 0 && destroyers <= 0) return who + " lost nothing";
  return who + " lost " + shipsText(fighters, destroyers);
}

// Builds the ending in the order result, losses, bombardment, wrecks, fate of the planet. The
// result is always told; each later part appears only when the record has something for it.
std::string endSentences(const BattleRecord& r, const BattleSides& p, int viewer) {
  std::string text;
  const int winner = battleWinner(r, p);
  const int rounds = kBattleRounds;
  if (winner >= 0) {
    text = formatText("%s won after %d rounds.",
                      capitalised(naming(r, winner, viewer).subject).c_str(), rounds);
    // A viewer who fought and lost is addressed directly, in place of the sentence that names the
    // winner.
    if (winner != p.ours && p.ours == viewer + 1)
      text = formatText("You lost after %d rounds.", rounds);
  } else if (p.theirs >= 0 && alive(r.sides[p.ours]) && alive(r.sides[p.theirs])) {
    text = formatText("After %d rounds both sides still have ships: the battle goes on.", rounds);
  } else {
    text = formatText("After %d rounds no side was left standing.", rounds);
  }
  if (p.theirs >= 0)
    text += " " + lossesText(r, p.ours, viewer, true) + "; " +
            lossesText(r, p.theirs, viewer, false) + ".";
  // The bombardment, from its first strike to its last.
  const BattleAttack* first = nullptr;
  const BattleAttack* last = nullptr;
  // The studies of wrecks are tracked like the strikes, so that many small steps become one: 2.00
  // to 2.05 and then 2.05 to 2.10 is told as 2.00 to 2.10.
  const BattleAttack* study = nullptr;
  const BattleAttack* lastStudy = nullptr;
  for (const BattleRound& round : r.rounds)
    for (int i = 0; i < round.attackCount; ++i) {
      const BattleAttack& a = round.attacks[i];
      if (a.bombarded) {
        if (!first) first = &a;
        last = &a;
      }
      if (a.wrecksStudied) {
        if (!study) study = &a;
        lastStudy = &a;
      }
    }
  // `first` and `last` are set together, so this test covers both pointers; the same holds for the
  // two study pointers.
  if (first) {
    text += formatText(" The destroyers' bombardment brought the defenses from %d down to %d",
                       first->defensesBefore, last->defensesAfter);
    // The tech level is left out when the strikes did not change it, and when the planet is gone,
    // since its destruction is told instead.
    if (last->bombardTLAfter != first->bombardTLBefore && !last->planetDestroyed)
      text += formatText(" and the tech level from %.2f to %.2f", first->bombardTLBefore,
                         last->bombardTLAfter);
    text += ".";
    if (last->planetDestroyed) text += formatText(" %s was destroyed.", r.before.name);
  }
  if (study)
    text += formatText(" Studying the wrecks raised the planet's tech level from %.2f to %.2f.",
                       study->wrecksTLBefore, lastStudy->wrecksTLAfter);
  // Uses the record's own winner, a side index that need not be one of the two sides the story is
  // about.
  if (r.outcome == BattleOutcome::kConquered && r.winner >= 0) {
    text += formatText(" %s took %s.", capitalised(naming(r, r.winner, viewer).subject).c_str(),
                       r.after.hasPlanet ? r.after.name : "the sector");
    if (r.techCaptured)
      text += formatText(" The victors' tech raised the planet's tech level from %.2f to %.2f.",
                         r.capturedTLBefore, r.capturedTLAfter);
    if (r.after.morale != r.before.morale)
      text += formatText(" Morale there fell to %d.", r.after.morale);
  } else if (r.outcome == BattleOutcome::kStaysNeutral && r.after.hasPlanet) {
    text += formatText(" %s stays neutral.", r.after.name);
  } else if (r.outcome == BattleOutcome::kKept && r.after.hasPlanet) {
    // The owner is a slot, so one is added to get the side index that naming() expects.
    text +=
        formatText(" %s keeps %s.",
                   capitalised(naming(r, r.after.owner + 1, viewer).subject).c_str(), r.after.name);
  }
  return text;
}

}  // namespace

std::string formatText(const char* fmt, ...) {
  // vsnprintf writes at most 511 characters and the closing zero, so a longer text is cut rather
  // than written past the buffer. The return copies the text out before the buffer goes away.
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

BattleSides principalSides(const BattleRecord& r, int viewer) {
  BattleSides p;
  // Returns the index of the strongest present side that passes `wanted`, or -1 when there is
  // none. Only a greater strength replaces the best so far, so a tie goes to the lower index.
  auto strongest = [&](auto wanted) {
    int best = -1;
    for (int k = 0; k < kFleetSides; ++k)
      if (r.sides[k].present() && wanted(k) &&
          (best < 0 || strength(r.sides[k]) > strength(r.sides[best])))
        best = k;
    return best;
  };
  const int own = viewer + 1;
  // The viewer's own fleet comes first, however small. Without one, a viewer who owns the planet
  // is represented by its strongest defender. Each fallback below runs only when the steps before
  // it found nobody.
  if (own >= 1 && own < kFleetSides && r.sides[own].present()) {
    p.ours = own;
  } else if (isPlayerSlot(viewer) && r.before.owner == viewer) {
    p.ours = strongest([&](int k) { return r.sides[k].defending != 0; });
  }
  if (p.ours < 0) p.ours = strongest([&](int k) { return r.sides[k].defending == 0; });
  if (p.ours < 0) p.ours = strongest([](int) { return true; });
  if (p.ours < 0) return p;
  // The opponent is sought first among the sides with the other defending flag, so a defender is
  // matched with an attacker even when a stronger fellow defender is present.
  const bool defending = r.sides[p.ours].defending != 0;
  p.theirs =
      strongest([&](int k) { return k != p.ours && (r.sides[k].defending != 0) != defending; });
  // Two attackers at a neutral planet with no garrison left to fight.
  if (p.theirs < 0) p.theirs = strongest([&](int k) { return k != p.ours; });
  return p;
}

// If just one of the two sides has ships left, it won. If both are wiped out, a conquest in the
// record still names a winner, possibly a third fleet, which is why decidingFactor tests that the
// winner belongs to the pair.
int battleWinner(const BattleRecord& r, const BattleSides& p) {
  if (p.ours < 0) return -1;
  const bool ours = alive(r.sides[p.ours]);
  const bool theirs = p.theirs >= 0 && alive(r.sides[p.theirs]);
  if (ours && !theirs) return p.ours;
  if (theirs && !ours) return p.theirs;
  if (!ours && !theirs && r.outcome == BattleOutcome::kConquered) return r.winner;
  return -1;
}

// Puts the factors on one scale as logarithms of the winner's value over the loser's. Tech 3
// against 2 weighs 2 * ln 1.5, about 0.81, and strength 90 against 80 about 0.12; tech leads by
// 0.69, beyond the margin, and is returned.
BattleFactor decidingFactor(const BattleRecord& r, const BattleSides& p) {
  const int winner = battleWinner(r, p);
  if (winner < 0 || p.theirs < 0 || (winner != p.ours && winner != p.theirs))
    return BattleFactor::kNone;
  const int loser = winner == p.ours ? p.theirs : p.ours;
  const BattleSide& w = r.sides[winner];
  const BattleSide& l = r.sides[loser];
  // Defenses count only for a winner that defended against a loser that did not; letting half the
  // shots through weighs 0.69. The surge has no ratio to measure, so it gets a fixed 0.7, about as
  // much as double strength.
  struct Weighed {
    BattleFactor factor;
    double advantage;
  } weighed[] = {
      // Tech counts twice: it raises one's own hits and cuts the damage taken.
      {BattleFactor::kTech, 2 * std::log(w.techLevel / l.techLevel)},
      {BattleFactor::kCombatRate, std::log(hitChance(w.combatRate) / hitChance(l.combatRate))},
      {BattleFactor::kDefenses,
       w.defending && !l.defending && l.shareThrough > 0 ? -std::log(double(l.shareThrough)) : 0},
      {BattleFactor::kNumbers, strength(l) > 0 ? std::log(double(strength(w)) / strength(l)) : 0},
      {BattleFactor::kSurge, surgeGaveFirstShot(r, winner, loser) ? 0.7 : 0},
  };
  double best = 0, second = 0;
  BattleFactor factor = BattleFactor::kNone;
  for (const Weighed& f : weighed) {
    // A zero in a ratio can make its logarithm infinite or not a number; such a factor counts as 0
    // and cannot decide the battle.
    const double a = std::isfinite(f.advantage) ? f.advantage : 0;
    // Both `best` and `second` start at 0, so a factor that favoured the loser, being negative,
    // enters neither.
    if (a > best) {
      // The old best has to move down before it is overwritten, or the margin would be measured
      // against the wrong factor.
      second = best;
      best = a;
      factor = f.factor;
    } else if (a > second) {
      second = a;
    }
  }
  if (best < kStandsOut || best - second < kMargin) return BattleFactor::kNone;
  return factor;
}

const char* factorName(BattleFactor factor) {
  switch (factor) {
    case BattleFactor::kTech:
      return "tech";
    case BattleFactor::kCombatRate:
      return "combat rate";
    case BattleFactor::kDefenses:
      return "the planet's defenses";
    case BattleFactor::kNumbers:
      return "numbers";
    case BattleFactor::kSurge:
      return "the surge of newly arrived ships";
    case BattleFactor::kNone:
      // Leaves the switch for the return below, which also serves a value that is not in the
      // enumeration.
      break;
  }
  return "none";
}

std::string battleStory(const BattleRecord& r, int viewer) {
  const BattleSides p = principalSides(r, viewer);
  // With no side present there is nobody to name, and the functions below would index the sides
  // with -1.
  if (p.ours < 0) return formatText("A battle was fought %s.", placeText(r).c_str());
  std::string text;
  if (p.theirs < 0) {
    text = capitalised(fleetText(r, p.ours, viewer)) + " met no one to fight " + placeText(r) + ".";
  } else if (r.sides[p.ours].defending && !r.sides[p.theirs].defending) {
    text = capitalised(fleetText(r, p.ours, viewer)) + " defended " +
           (r.before.hasPlanet ? std::string(r.before.name) : placeText(r)) + " against " +
           fleetText(r, p.theirs, viewer) + ".";
  } else {
    // Also covers two attackers that met each other, since "defended" is used only when our side
    // defends and theirs does not.
    text = capitalised(fleetText(r, p.ours, viewer)) + " attacked " +
           fleetText(r, p.theirs, viewer) + " " + placeText(r) + ".";
  }
  int others = 0;
  for (int k = 0; k < kFleetSides; ++k)
    if (r.sides[k].present() && k != p.ours && k != p.theirs) ++others;
  if (others == 1) text += " One other fleet took part.";
  if (others > 1) text += formatText(" %d other fleets took part.", others);
  // whySentence reads both sides of the pair, so it must not be called when there is no opponent.
  if (p.theirs >= 0) text += " " + whySentence(r, p, viewer);
  text += " " + endSentences(r, p, viewer);
  const BattleFactor factor = decidingFactor(r, p);
  if (factor != BattleFactor::kNone)
    text += formatText(" The deciding factor was %s.", factorName(factor));
  return text;
}
