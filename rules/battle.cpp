#include "rules/battle.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rules/battle_record.h"
#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

class GameBattleRandom : public BattleRandom {
 public:
  int draw() override { return gameRand(); }
};

}  // namespace

BattleRandom& gameBattleRandom() {
  static GameBattleRandom random;
  return random;
}

int32_t hitRoll(int32_t ships, float techLevel, int8_t combatRate) {
  return hitRoll(ships, techLevel, combatRate, gameBattleRandom());
}

int32_t hitRoll(int32_t ships, float techLevel, int8_t combatRate, BattleRandom& random) {
  const int64_t base = truncToInt(static_cast<float>(ships) * techLevel);
  int64_t count = 0;
  for (int i = 0; i < 10; ++i) {
    const int draw = random.draw() % 200;
    if (draw <= combatRate) ++count;
  }
  return truncToInt(static_cast<double>(count * base / 10 + 1));
}

float defenseFactor(int sector, float attackerTL) {
  if (sector < 0 || sector >= kSectorCount) return 1.0f;
  return defenseFactor(Galaxy[sector][0], attackerTL);
}

float defenseFactor(const SectorView& v, float attackerTL) {
  const int32_t blocks = v.defenses / 5;
  // A destroyed planet's sector may have a tech level of 0 or below: no defenses let all
  // through, any defenses stop all but the least.
  if (!(attackerTL > 0.0f)) return blocks <= 0 ? 1.0f : 0.01f;
  float f = (attackerTL - static_cast<float>(blocks) * static_cast<float>(v.techLevel) * 0.01f) /
            attackerTL;
  if (f > 1.0f) f = 1.0f;
  if (f < 0.01f) f = 0.01f;
  return f;
}

float defenseFactor(int x, int y, int z, float attackerTL) {
  if (x < 0 || x >= kGridSide || y < 0 || y >= kGridSide || z < 0 || z >= kGridSide) return 1.0f;
  return defenseFactor(sectorNumber(x, y, z), attackerTL);
}

int32_t surgeBonus(int sector, int k) {
  if (sector < 0 || sector >= kSectorCount) return 0;
  return surgeBonus(Galaxy[sector][0], Galaxy[sector][1], k);
}

int32_t surgeBonus(const SectorView& v, const SectorView& roundAgo, int k) {
  if (k < 0 || k >= kFleetSides) return 0;
  const int32_t now = strengthOf(v.fleets[k]);
  const int32_t before = strengthOf(roundAgo.fleets[k]);
  if (now <= before) return 0;
  const int garrison = fleetIndexOf(v.owner);
  int32_t baseline = before > 100 ? before : 100;
  if (garrison >= 0 && v.fleets[garrison].fighters > baseline)
    baseline = v.fleets[garrison].fighters;
  return (now - baseline) / baseline;
}

namespace {

// Formats onto the end of a battle report, cut at the size of a message entry.
void appendText(char (&text)[kEventTextSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void appendText(char (&text)[kEventTextSize], const char* format, ...) {
  const size_t used = std::strlen(text);
  if (used + 1 >= sizeof text) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
}

// One line per present side, neutral first.
void appendFleetLines(char (&text)[kEventTextSize], const SectorView& v) {
  for (int k = 0; k < kFleetSides; ++k) {
    const Fleet& f = v.fleets[k];
    if (!hasShips(f)) continue;
    appendText(text, "%s  %03d (%d)  TL: %#.2f\n", playerName(k - 1), f.fighters, f.destroyers,
               f.techLevel);
  }
}

// The battle in one sector: its sides, who defends, and the report's mask. It fights on `here`
// (the sector now) and reads `roundAgo` (the sector one round ago); it writes messages and
// knowledge only when it is given a message counter.
class Battle {
 public:
  Battle(SectorView& here, const SectorView& roundAgo, BattleRandom& random, int* counter,
         BattleRecord* record = nullptr)
      : sector_(here),
        before_(roundAgo),
        random_(random),
        counter_(counter),
        record_(record),
        owner_(sector_.owner),
        garrison_(fleetIndexOf(owner_)) {
    const int ally = isPlayerSlot(owner_) ? allyOf(owner_) : -1;
    allyIndex_ = ally >= 0 ? ally + 1 : 0;
  }

  // The game's battle: the report and the knowledge of those who saw it.
  void resolve(int sector);
  // The fight alone, when there are enemies: false when there are none.
  bool fightIfHostile();

 private:
  bool defending(int k) const { return k == garrison_ || k == allyIndex_; }
  int32_t damage(int target, int32_t hits, float aTL, float tTL) const;
  int countEnemies();
  void writeHeader();
  void fightRound();
  int chooseTarget(int k) const;
  void attack(int k, int target);
  void studyWrecks(float targetTL, int damage);
  void bombard(const Fleet& attacker, float aTL, float& targetTL, int32_t strike);
  void fight();
  void cleanUp();
  void changeOwner();
  void captureTech(int winner);
  void writeResult();
  void shareIntelligence(int sector) const;
  void recordStart(int sector);
  void recordPlanet(BattlePlanet& planet) const;
  void recordEnd();
  BattleAttack* recordedAttack();

  SectorView& sector_;
  const SectorView& before_;
  BattleRandom& random_;
  int* counter_;          // the round step's message counter; null when nothing is reported
  BattleRecord* record_;  // where the battle is recorded as it is fought; null when it is not
  int round_ = 0;         // the combat round being fought, 0 or 1
  int owner_;             // the owner byte of the sector: a slot, neutral (-1) or no planet (-2)
  int garrison_;          // fleets index of the planet owner's side, -1 where there is none
  int allyIndex_ = 0;     // fleets index of the owner's ally; 0 (the neutral side) when it has none
  int enemies_ = 0;  // sides at war with the owner and its ally; the rounds let enemies_ + 1 attack
  uint8_t mask_ = 0;
  int32_t scores_[kFleetSides] = {};
  int order_[kFleetSides] = {};
};

int Battle::countEnemies() {
  int n = 0;
  uint8_t mask = 0;
  for (int k = 0; k < kFleetSides; ++k) {
    if (k == owner_ + 1 || !hasShips(sector_.fleets[k])) continue;
    if (k != allyIndex_) ++n;
    if (k >= 1) mask = static_cast<uint8_t>(mask | (1u << (k - 1)));
  }
  if (isPlayerSlot(owner_)) mask = static_cast<uint8_t>(mask | (1u << owner_));
  mask_ = mask;
  return n;
}

void Battle::writeHeader() {
  char text[kEventTextSize] = "";
  if (!sector_.hasPlanet)
    appendText(text, "There is a battle in Deep Space.\nInvolving the following fleets.\n");
  else if (owner_ < 0)
    appendText(text,
               "There is a battle on the neutral Planet %s. \nInvolving the following fleets.\n",
               sector_.name);
  else
    appendText(text, "There is a battle on %ss Planet %s. \nInvolving the following fleets.\n",
               playerName(owner_), sector_.name);
  appendFleetLines(text, sector_);
  appendEvent(*counter_, mask_, "%s", text);
}

void Battle::fightRound() {
  BattleRound* recorded = record_ ? &record_->rounds[round_] : nullptr;
  for (int k = 0; k < kFleetSides; ++k) {
    const Fleet& f = sector_.fleets[k];
    if (!hasShips(f)) continue;
    const int draw = random_.draw() % 10 + 1;
    const int32_t surge = surgeBonus(sector_, before_, k);
    scores_[k] = truncToInt(draw * f.techLevel) + surge;
    if (recorded) {
      recorded->initiative[k] = scores_[k];
      recorded->surge[k] = surge;
    }
  }
  for (int i = 0; i < kFleetSides; ++i) {
    int32_t best = 0;
    int pick = 0;
    for (int k = 0; k < kFleetSides; ++k)
      if (scores_[k] > best) {
        best = scores_[k];
        pick = k;
      }
    order_[i] = pick;
    scores_[pick] = 0;
    if (recorded) recorded->order[i] = static_cast<int8_t>(pick);
  }
  for (int i = 0; i <= enemies_ && i < kFleetSides; ++i) {
    const int k = order_[i];
    if (strengthOf(sector_.fleets[k]) <= 0) continue;
    const int target = chooseTarget(k);
    if (target < 0) {
      if (recorded) recorded->cutShort = 1;
      break;  // only allies left: the round is over for everybody
    }
    attack(k, target);
  }
  if (recorded) {
    for (int k = 0; k < kFleetSides; ++k) {
      recorded->fightersLeft[k] = sector_.fleets[k].fighters;
      recorded->destroyersLeft[k] = sector_.fleets[k].destroyers;
    }
  }
  ++round_;
}

// The next attack of the round's record, null when nothing is recorded.
BattleAttack* Battle::recordedAttack() {
  if (!record_) return nullptr;
  BattleRound& r = record_->rounds[round_];
  if (r.attackCount >= kFleetSides) return nullptr;
  return &r.attacks[r.attackCount++];
}

int Battle::chooseTarget(int k) const {
  // An attacker without an ally may attack the neutral side.
  const int ally = k >= 1 ? allyOf(k - 1) : -1;
  const int allyIndex = ally >= 0 ? ally + 1 : -1;
  int32_t best = 0;
  int target = -1;
  for (int l = kFleetSides - 1; l >= 0; --l) {
    if (l == k || l == allyIndex) continue;
    const Fleet& f = sector_.fleets[l];
    const int32_t weighted = truncToInt(static_cast<float>(strengthOf(f)) * f.techLevel);
    if (weighted > best) {
      best = weighted;
      target = l;
    }
  }
  return target;
}

void Battle::studyWrecks(float targetTL, int damage) {
  const double pTL = sector_.techLevel;
  const int draw = random_.draw() % 10;
  const int64_t divisor = int64_t{truncToInt(pTL)} * 1000;
  double studied;
  if (divisor == 0) {
    studied = targetTL;  // the quotient is unbounded: the wrecks teach all they hold
  } else {
    studied = pTL + (targetTL - pTL) * static_cast<double>(int64_t{draw} * damage) /
                        static_cast<double>(divisor);
    if (studied < 1.0) studied = addWithin(before_.techLevel, 1.0, kMaxTechLevel);
    if (studied > targetTL) studied = targetTL;
  }
  sector_.techLevel = studied;
  if (garrison_ >= 0) sector_.fleets[garrison_].techLevel = studied;
}

void Battle::bombard(const Fleet& attacker, float aTL, float& targetTL, int32_t strike) {
  const int64_t left = int64_t{sector_.defenses} - int64_t{5} * strike;
  if (left >= 0) {
    sector_.defenses = static_cast<int32_t>(left);
    return;
  }
  sector_.defenses = 0;
  // A planet bombarded below tech level 1 is destroyed; its sector's level goes no lower
  // than minus the highest level, which keeps its sign.
  sector_.techLevel =
      addWithin(sector_.techLevel, -(aTL * attacker.destroyers * 0.005), kMaxTechLevel);
  if (garrison_ >= 0) sector_.fleets[garrison_].techLevel = sector_.techLevel;
  targetTL = static_cast<float>(sector_.techLevel);
  sector_.production =
      addWithin(sector_.production, -(aTL * attacker.destroyers * 0.02), kMaxProduction);
  if (sector_.techLevel < 1.0) {
    if (counter_)
      appendEvent(*counter_, mask_, "Planet %s was destroyed in the battle!", sector_.name);
    copyText(sector_.name, "Deep Space");
    targetTL = 1.0f;
    sector_.hasPlanet = 0;
    sector_.production = 0.0;
    if (garrison_ >= 0) sector_.fleets[garrison_].techLevel = 1.0;
  }
}

// Ships lost by the target to `hits`; the planet's defenses shield its defending side.
int32_t Battle::damage(int target, int32_t hits, float aTL, float tTL) const {
  const int32_t raw = truncToInt(hits / tTL);
  return defending(target) ? truncToInt(defenseFactor(sector_, aTL) * raw) : raw;
}

void Battle::attack(int k, int target) {
  Fleet& attacker = sector_.fleets[k];
  Fleet& t = sector_.fleets[target];
  if (attacker.combatRate == 0) attacker.combatRate = 1;
  const float aTL = static_cast<float>(attacker.techLevel);
  float tTL = static_cast<float>(t.techLevel);
  BattleAttack* rec = recordedAttack();
  // The share of the hits that gets through, as damage() applies it; for the record only.
  auto shareOf = [&] { return defending(target) ? defenseFactor(sector_, aTL) : 1.0f; };
  const int32_t fightersBefore = t.fighters, destroyersBefore = t.destroyers;

  const int32_t hits = hitRoll(attacker.fighters, aTL, attacker.combatRate, random_);
  const int32_t lost = damage(target, hits, aTL, tTL);
  if (rec) {
    rec->attacker = static_cast<int8_t>(k);
    rec->target = static_cast<int8_t>(target);
    rec->fighterHits = hits;
    rec->fighterShare = shareOf();
  }
  if (lost > 0) {
    if (target != garrison_ && sector_.techLevel < tTL) {
      if (rec) {
        rec->wrecksStudied = 1;
        rec->wrecksTLBefore = sector_.techLevel;
      }
      studyWrecks(tTL, lost);
      if (rec) rec->wrecksTLAfter = sector_.techLevel;
    }
    t.fighters -= lost;
  }
  if (t.fighters < 0) {
    const int draw = random_.draw() % 10;
    t.destroyers += static_cast<int32_t>(int64_t{draw} * t.fighters / 10);
    t.fighters = 0;
    if (t.destroyers < 0) t.destroyers = 0;
  }
  if (rec) {
    rec->fightersLost = fightersBefore - t.fighters;
    rec->overflowLost = destroyersBefore - t.destroyers;
  }

  const int32_t strike = truncToInt(truncToInt(attacker.destroyers * attacker.techLevel) / tTL);
  if (strike <= 0) return;
  const int32_t fightersLeft = t.fighters, destroyersLeft = t.destroyers;
  if (rec) rec->strike = strike;
  if (sector_.hasPlanet && !defending(k)) {
    if (rec) {
      rec->bombarded = 1;
      rec->defensesBefore = sector_.defenses;
      rec->bombardTLBefore = sector_.techLevel;
      rec->productionBefore = sector_.production;
    }
    bombard(attacker, aTL, tTL, strike);
    if (rec) {
      rec->defensesAfter = sector_.defenses;
      rec->bombardTLAfter = sector_.techLevel;
      rec->productionAfter = sector_.production;
      rec->planetDestroyed = sector_.hasPlanet ? 0 : 1;
    }
  }

  const int32_t hits2 = hitRoll(attacker.destroyers, aTL, attacker.combatRate, random_);
  if (rec) {
    rec->destroyerHits = hits2;
    rec->destroyerShare = shareOf();
  }
  t.destroyers -= damage(target, hits2, aTL, tTL);
  if (t.destroyers < 0) {
    if (t.fighters > 0) t.fighters += t.destroyers;
    t.destroyers = 0;
    if (t.fighters < 0) t.fighters = 0;
  }
  if (rec) {
    rec->destroyersLost = destroyersLeft - t.destroyers;
    rec->absorbedLost = fightersLeft - t.fighters;
  }
}

void Battle::cleanUp() {
  for (Fleet& f : sector_.fleets) {
    if (f.fighters < 0) f.fighters = 0;
    if (f.destroyers < 0) f.destroyers = 0;
    if (isEmptyFleet(f)) {
      f.combatRate = 0;
      f.techLevel = 0.0;
    }
  }
}

void Battle::captureTech(int winner) {
  const Fleet& w = sector_.fleets[winner];
  const float aTL = static_cast<float>(w.techLevel);
  const float pTL = static_cast<float>(sector_.techLevel);
  if (record_) record_->capturedTLBefore = sector_.techLevel;
  if (aTL > pTL) {
    const double tl = sector_.techLevel;
    double captured = tl + (aTL - pTL) * static_cast<float>(w.fighters) / (tl * 100);
    if (!(captured >= pTL)) captured = pTL;
    if (captured > aTL) captured = aTL;
    if (captured > pTL + 1.0) captured = pTL + 1.0;
    sector_.techLevel = captured;
  }
  if (record_) {
    record_->capturedTLAfter = sector_.techLevel;
    record_->techCaptured = sector_.techLevel > record_->capturedTLBefore ? 1 : 0;
  }
  sector_.fleets[winner].techLevel = sector_.techLevel;
  const int ally = allyOf(winner - 1);
  if (ally >= 0) sector_.fleets[ally + 1].techLevel = sector_.techLevel;
}

void Battle::changeOwner() {
  const int64_t defenders = int64_t{garrison_ >= 0 ? strengthOf(sector_.fleets[garrison_]) : 0} +
                            strengthOf(sector_.fleets[allyIndex_]);
  if (defenders >= 1) return;
  int32_t best = 0;
  int winner = -1;
  for (int k = 0; k < kFleetSides; ++k) {
    const Fleet& f = sector_.fleets[k];
    const int32_t weighted = truncToInt(strengthOf(f) * f.techLevel);
    if (weighted > best) {
      best = weighted;
      winner = k;
    }
  }
  if (winner < 0) return;
  if (record_) record_->winner = static_cast<int8_t>(winner);
  sector_.owner = static_cast<int8_t>(winner - 1);
  // The neutral side has no default plan: a planet it wins keeps its own.
  if (isPlayerSlot(winner - 1)) sector_.plan = defaultPlans[winner - 1];
  if (sector_.hasPlanet) captureTech(winner);
}

void Battle::writeResult() {
  char text[kEventTextSize] = "";
  if (record_)
    record_->outcome = sector_.owner < 0                ? BattleOutcome::kStaysNeutral
                       : sector_.owner == before_.owner ? BattleOutcome::kKept
                                                        : BattleOutcome::kConquered;
  if (sector_.owner < 0) {
    appendText(text, "%s stays neutral.\nFollowing Fleets remain:\n", sector_.name);
  } else if (sector_.owner == before_.owner) {
    appendText(text, "%s keeps  %s\nFollowing Fleets remain:\n", playerName(sector_.owner),
               sector_.name);
  } else {
    appendText(text, "%s conquests %s\nFollowing Fleets remain:\n", playerName(sector_.owner),
               sector_.name);
    int32_t morale = sector_.morale - 50;
    if (morale > 50) morale = 50;
    if (morale < -50) morale = -50;
    sector_.morale = morale;
  }
  appendFleetLines(text, sector_);
  appendEvent(*counter_, mask_, "%s", text);
}

void Battle::shareIntelligence(int sector) const {
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (!(mask_ & (1u << p))) continue;
    Intel[sector][p] = sector_;
    Intel[sector][p].infoAge = 0;
    noteKnowledgeWritten(sector);
  }
}

// Two combat rounds, the clean-up and the change of owner.
void Battle::fight() {
  fightRound();
  fightRound();
  cleanUp();
  changeOwner();
}

bool Battle::fightIfHostile() {
  enemies_ = countEnemies();
  if (enemies_ == 0) return false;
  fight();
  return true;
}

void Battle::recordPlanet(BattlePlanet& planet) const {
  planet.hasPlanet = sector_.hasPlanet;
  copyText(planet.name, sector_.name);
  planet.owner = sector_.owner;
  planet.techLevel = sector_.techLevel;
  planet.production = sector_.production;
  planet.defenses = sector_.defenses;
  planet.morale = sector_.morale;
}

void Battle::recordStart(int sector) {
  BattleRecord& r = *record_;
  r = BattleRecord{};
  r.round = roundNumber;
  r.sector = static_cast<int16_t>(sector);
  r.mask = mask_;
  r.fogged = Options.unknownTeritory ? 1 : 0;
  r.enemies = static_cast<int8_t>(enemies_);
  r.allyIndex = static_cast<int8_t>(allyIndex_);
  recordPlanet(r.before);
  for (int k = 0; k < kFleetSides; ++k) {
    const Fleet& f = sector_.fleets[k];
    if (!hasShips(f)) continue;
    BattleSide& side = r.sides[k];
    copyText(side.name, playerName(k - 1));
    side.fighters = f.fighters;
    side.destroyers = f.destroyers;
    side.techLevel = f.techLevel;
    side.combatRate = f.combatRate;
    side.defending = defending(k) ? 1 : 0;
    side.shareThrough =
        defending(k) ? 1.0f : defenseFactor(sector_, static_cast<float>(f.techLevel));
  }
}

void Battle::recordEnd() {
  BattleRecord& r = *record_;
  recordPlanet(r.after);
  for (int k = 0; k < kFleetSides; ++k) {
    r.sides[k].fightersLeft = sector_.fleets[k].fighters;
    r.sides[k].destroyersLeft = sector_.fleets[k].destroyers;
  }
}

void Battle::resolve(int sector) {
  setEventMask(*counter_, 0);
  enemies_ = countEnemies();
  if (enemies_ == 0) return;
  if (!Options.unknownTeritory) mask_ = 1;
  if (record_) recordStart(sector);
  writeHeader();
  fight();
  writeResult();
  shareIntelligence(sector);
  if (record_) {
    recordEnd();
    battleSink()->battleFought(*record_);
  }
}

}  // namespace

void resolveBattles(int& messageCounter) {
  // The one record being filled while a sink takes the battles; static, so that recording
  // allocates nothing.
  static BattleRecord recording;
  BattleRecord* record = battleSink() ? &recording : nullptr;
  auto resolveIn = [&](int sector) {
    Battle battle(Galaxy[sector][0], Galaxy[sector][1], gameBattleRandom(), &messageCounter,
                  record);
    battle.resolve(sector);
  };
  // A quiet sector holds no ships: only its clearing of the next message's mask would be left,
  // and the last sector's clearing is the one that lasts, so the last sector is always visited.
  const int last = sectorNumber(gridExtent(maxX), gridExtent(maxY), gridExtent(maxZ));
  forEachLivelySectorInExtents([&](int, int, int, int s) {
    if (s != last) resolveIn(s);
  });
  resolveIn(last);
}

bool fightBattle(SectorView& here, const SectorView& roundAgo, BattleRandom& random) {
  Battle battle(here, roundAgo, random, nullptr);
  return battle.fightIfHostile();
}
