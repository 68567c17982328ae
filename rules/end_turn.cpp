#include "rules/end_turn.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rules/alliances.h"
#include "rules/battle.h"
#include "rules/event_queue.h"
#include "rules/fleets.h"
#include "rules/production.h"
#include "rules/random_events.h"
#include "rules/standings.h"
#include "rules/world_support.h"
#include "state/cache_checks.h"
#include "state/game_state.h"
#include "state/queries.h"
#include "state/transit_index.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

constexpr int kOldestView = kViewsPerSector - 1;  // Galaxy view 5: the state five rounds ago
constexpr uint8_t kConfigurableMask = 15;         // bits of slots 0..3
constexpr int kUnarmedMoralePenalty = 10;

void emptyEntry(EventMessage& message) {
  message.mask = 0;
  message.text[0] = '\0';
}

// Adds `delta` to a morale value without leaving its range.
void addMorale(int32_t& morale, int delta) {
  morale = addWithin(morale, delta, kMaxMorale);
}

// ---------------------------------------------------------------------------------------------
// Turn start
// ---------------------------------------------------------------------------------------------

// True while slot c owns a planet within the extents or has ships there or in flight.
bool stillInGame(int c) {
  bool alive = false;
  // A quiet sector holds neither a planet nor ships.
  forEachLivelySectorInExtents([&](int, int, int, int s) {
    const SectorView& v = Galaxy[s][0];
    if ((v.hasPlanet && v.owner == c) || hasShips(v.fleets[c + 1])) alive = true;
  });
  if (alive) return true;
  // Every slot that holds ships is in use.
  forEachTransitSlotInUse([&](int s, int i) {
    const FleetSlot& slot = TransitTable[s][i];
    if (slot.owner == c && hasShips(slot)) alive = true;
  });
  return alive;
}

// Removes slot c when it has lost everything; clears its farewell once the turn is back at it.
// (state/invariants.h checks this rule with its own, independent slotStillInPlay.)
void removeIfEliminated(int c) {
  if (PlayerType[c] == kNoPlayer) {
    if (c < kConfigurableSlots && EventQueue[kFarewellEntry + c].mask != (1u << c)) {
      EventQueue[kFarewellEntry + c].text[0] = '\0';
    }
    return;
  }
  if (stillInGame(c)) return;
  PlayerType[c] = kNoPlayer;
  if (c < kConfigurableSlots) {
    // The farewell lives outside the round's entries, which appendEvent keeps to.
    EventMessage& farewell = EventQueue[kFarewellEntry + c];
    farewell.mask = static_cast<uint8_t>((1u << c) ^ kConfigurableMask);
    std::snprintf(farewell.text, sizeof farewell.text,
                  "The empire of %s has been shattered!\n\nWhat a looser!", playerName(c));
  }
}

// ---------------------------------------------------------------------------------------------
// Round step
// ---------------------------------------------------------------------------------------------

void syncGarrisons() {
  forEachLivelySector([](int s) {  // every planet's sector is lively
    SectorView& v = Galaxy[s][0];
    if (!v.hasPlanet) return;
    if (Fleet* garrison = garrisonOf(v)) {
      garrison->combatRate = v.combatRate;
      garrison->techLevel = v.techLevel;
      garrison->owner = v.owner;
    }
  });
}

// Every view moves one round back: view k takes view k - 1. Views that already hold the bytes
// they would take are not copied: views 1..depth of a sector are known to be equal, and view
// 0 is compared with view 1 (a quiet sector's view 0 is its view 1). A sector the shift leaves
// quiet drops out of the round's scans until ships arrive.
void shiftHistory() {
  for (int s = 0; s < kSectorCount; ++s) {
    SectorView* views = Galaxy[s];
    uint8_t& depth = viewChanges.historyDepth[s];
    const bool lively = sectorIsLively(s);
    if (!lively && depth >= kOldestView) {  // all six views are the same: nothing moves
      viewChanges.changed[s] = 0;
      viewChanges.historyMoved[s] = 0;
      continue;
    }
    const bool same =
        depth > 0 && (!lively || std::memcmp(&views[0], &views[1], sizeof(SectorView)) == 0);
    // Views 2..depth would take copies of view 1 that they hold already.
    const int lowestCopied = depth > 0 ? depth + 1 : 2;
    for (int k = kOldestView; k >= lowestCopied; --k) views[k] = views[k - 1];
    if (!same) views[1] = views[0];
    viewChanges.changed[s] = !same;
    viewChanges.historyMoved[s] = !same || lowestCopied <= kOldestView;
    depth = same ? static_cast<uint8_t>(depth < kOldestView ? depth + 1 : kOldestView) : 1;
    if (lively && sectorIsQuiet(views[0])) noteSectorQuiet(s);
  }
}

// Fills the two fleet copies of a knowledge view from the fleets it shows.
void copyOrbitFleets(SectorView& view) {
  int index = fleetIndexOf(view.owner);
  view.ownerFleetCopy = index < 0 ? Fleet{} : view.fleets[index];
  if (isPlayerSlot(view.owner)) view.allyFleetCopy = view.fleets[allyOf(view.owner) + 1];
}

// True when slot p sees sector s as it is: it or its ally owns it, or p has ships there.
bool seesSector(int p, int s) {
  const SectorView& truth = Galaxy[s][0];
  int ally = allyOf(p);
  return truth.owner == p || (ally >= 0 && truth.owner == ally) ||
         hasShips(Intel[s][p].fleets[p + 1]) || hasShips(truth.fleets[p + 1]);
}

void declareVictory() {
  Session.gameRunning = 0;
}

void refreshKnowledge(bool all);

// The round step; true when it ended the game.
bool runRoundStep() {
  // A game of ten million rounds stays in its last round.
  if (roundNumber < kMaxRound) roundNumber += 1;
  for (int i = 0; i < kRoundMessages; ++i) emptyEntry(EventQueue[i]);
  int messageCounter = 0;

  appendAllianceNotices(messageCounter);
  updateMorale();
  alienAttack(messageCounter);
  moveFleets(messageCounter);
  runProduction(messageCounter);
  resolveBattles(messageCounter);
  moraleEvents(messageCounter);
  economyEvent(messageCounter);
  revoltEvent(messageCounter);
  syncGarrisons();
  shiftHistory();
  refreshKnowledge(false);
  const bool won = checkVictory() || endAtRoundLimit();
  // What each human knows at the end of the round goes into the overview's history.
  recordRoundSamples();
  checkCachesAfterRound();
  return won;
}

}  // namespace

namespace {

// Refreshes what every slot knows of sector s. Returns true when, with fog of war, the same
// truth and history would give the same views again (see ViewChanges::knowledgeSettled).
bool refreshSector(int s, bool fog) {
  bool settled = true;
  for (int p = 0; p < kPlayerSlots; ++p) {
    SectorView& view = Intel[s][p];
    if (fog) {
      int age = view.infoAge + 1;
      // A view taken from the oldest history, or seen from the truth alone (checked again on
      // the copy), comes out the same while truth and history stay; an ageing one does not.
      bool again = false;
      if (age > kMaxInfoAge) {
        view = Galaxy[s][kOldestView];
        age = kMaxInfoAge;
        again = true;
      }
      view.infoAge = static_cast<uint8_t>(age);
      if (seesSector(p, s)) {
        view = Galaxy[s][0];
        view.infoAge = 0;
        again = seesSector(p, s);
      }
      settled = settled && again;
    } else {
      view = Galaxy[s][1];
    }
    copyOrbitFleets(view);
  }
  if (!fog) return false;
  // Allies share what they know: each takes the ally's copy when it is younger.
  for (int p = 0; p < kPlayerSlots; ++p) {
    int ally = allyOf(p);
    if (ally >= 0 && Intel[s][ally].infoAge < Intel[s][p].infoAge) {
      Intel[s][p] = Intel[s][ally];
      settled = false;
    }
  }
  return settled;
}

// The refresh of every sector (`all`), or of those whose refresh would change something: a
// sector is passed over when its knowledge is what the last refresh made, the partners and
// the fog option are the same, and the views the refresh copies from did not change (without
// fog view 1; with fog the whole history, and the last refresh settled the sector).
void refreshKnowledge(bool all) {
  const int8_t fog = Options.unknownTeritory ? 1 : 0;
  int8_t partners[kPlayerSlots];
  for (int p = 0; p < kPlayerSlots; ++p) partners[p] = Alliance[p].partner;
  if (viewChanges.refreshedWithFog != fog ||
      std::memcmp(partners, viewChanges.partners, sizeof partners) != 0)
    all = true;
  for (int s = 0; s < kSectorCount; ++s) {
    const bool unchanged = !all && viewChanges.knowledgeCurrent[s] &&
                           (fog ? viewChanges.knowledgeSettled[s] && !viewChanges.historyMoved[s]
                                : !viewChanges.changed[s]);
    viewChanges.refreshed[s] = !unchanged;
    if (unchanged) continue;
    viewChanges.knowledgeSettled[s] = refreshSector(s, fog != 0);
    viewChanges.knowledgeCurrent[s] = 1;
  }
  viewChanges.refreshedWithFog = fog;
  std::memcpy(viewChanges.partners, partners, sizeof partners);
}

}  // namespace

void updateKnowledge() {
  refreshKnowledge(true);
}

bool checkVictory() {
  int remaining = 0;
  int first = -1;
  for (int p = 0; p < kPlayerSlots; ++p) {
    if (PlayerType[p] == kNoPlayer) continue;
    if (first < 0) first = p;
    ++remaining;
  }
  int ally = first >= 0 ? allyOf(first) : -1;
  bool allianceWins = remaining == 2 && ally >= 0 && PlayerType[ally] != kNoPlayer;
  if (remaining != 1 && !allianceWins) return false;

  for (EventMessage& message : EventQueue) emptyEntry(message);
  int entry = 0;  // the winner's message is the only one left
  if (allianceWins) {
    appendEvent(entry, kConfigurableMask, "The Game was won by:\n The alliance of %s and %s",
                playerName(first), playerName(ally));
  } else {
    appendEvent(entry, kConfigurableMask, "The Game was won by:\n %s", playerName(first));
  }
  declareVictory();
  // A human slot must be left to see the result.
  if (PlayerType[first] != kHumanPlayer) PlayerType[0] = kHumanPlayer;
  return true;
}

int32_t roundsLeft() {
  if (RoundLimit <= 0) return -1;
  return roundNumber > RoundLimit ? 0 : RoundLimit - roundNumber + 1;
}

bool endAtRoundLimit() {
  // The step into the round after the last one has just raised roundNumber past the limit.
  if (RoundLimit <= 0 || roundNumber <= RoundLimit) return false;
  for (EventMessage& message : EventQueue) emptyEntry(message);
  int entry = 0;
  appendEvent(entry, kConfigurableMask,
              "The round limit of %d round%s was reached.\nThe empires still in play are scored.",
              RoundLimit, RoundLimit == 1 ? "" : "s");
  declareVictory();
  if (!anyHumanSlot()) PlayerType[0] = kHumanPlayer;
  return true;
}

TurnOutcome endTurn() {
  TurnOutcome outcome{};
  int next = currentPlayer + 1;
  outcome.fromLastSlot = next >= kPlayerSlots;
  // -1 (a new galaxy) and any damaged value start over at slot 0.
  if (next >= kPlayerSlots || next < 0) next = 0;
  currentPlayer = static_cast<int8_t>(next);
  const int c = next;
  outcome.slot = currentPlayer;

  allianceAllowed[c] = 1;
  if (homeX[c] >= 0) {
    outcome.hasHome = true;
    outcome.homeX = homeX[c];
    outcome.homeY = homeY[c];
    outcome.homeZ = homeZ[c];
  }
  removeIfEliminated(c);
  if (c != 0) return outcome;
  outcome.won = runRoundStep();
  return outcome;
}

void updateMorale() {
  forEachLivelySectorInExtents([](int, int, int, int s) {
    SectorView& v = Galaxy[s][0];
    if (!v.hasPlanet) return;
    const int garrisonIndex = fleetIndexOf(v.owner);
    if (garrisonIndex < 0) return;
    const int allyIndex = allyOf(v.owner) + 1;  // 0, the neutral entry, without an ally
    const Fleet& garrison = v.fleets[garrisonIndex];

    const int64_t own =
        static_cast<int64_t>(garrison.fighters) + 5LL * garrison.destroyers + v.defenses;
    int64_t foreign = 0;
    for (int k = 0; k < kFleetSides; ++k) {
      if (k == garrisonIndex || k == allyIndex) continue;
      foreign += static_cast<int64_t>(v.fleets[k].fighters) + 5LL * v.fleets[k].destroyers;
    }
    const float factor = defenseFactor(s, static_cast<float>(v.techLevel));

    if (static_cast<float>(own / 2) / factor < static_cast<float>(foreign)) addMorale(v.morale, -1);
    if (own > 3LL * roundNumber) addMorale(v.morale, 1);
    if (own < roundNumber) addMorale(v.morale, -1);
    if (garrison.fighters == 0) addMorale(v.morale, -kUnarmedMoralePenalty);
    if (!Options.simpleRules) {
      const int half = roundNumber / 2;
      const double t = v.techLevel;
      if (truncToInt(t * t) > half) addMorale(v.morale, 1);
      if (truncToInt(t * t * t) < half) addMorale(v.morale, -1);
      const int32_t production = truncToInt(v.production);
      const int32_t lastProduction = truncToInt(Galaxy[s][1].production);
      if (production > lastProduction) addMorale(v.morale, 1);
      if (production < lastProduction) addMorale(v.morale, -1);
    }
  });
}

void closeFinishedGame() {
  roundNumber = 0;
}
