#include "rules/production.h"

#include <cstdint>
#include <initializer_list>

#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/game_state.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

namespace {

// The planet's garrison takes the planet's combat rate and tech level (and its owner byte);
// so does the owner's ally's side in the sector.
void syncGarrisonAndAlly(SectorView& here, int garrison) {
  const int o = here.owner;
  const int ally = allyOf(o);
  for (int index : {garrison, ally >= 0 ? ally + 1 : -1}) {
    if (index < 0) continue;
    Fleet& f = here.fleets[index];
    f.combatRate = here.combatRate;
    f.techLevel = here.techLevel;
    f.owner = here.owner;
  }
}

// Spends `points` on category `code`; false for a code that names no category.
bool spend(int sector, int line, uint8_t code, int32_t points, uint8_t mask, int& counter) {
  SectorView& here = Galaxy[sector][0];
  const SectorView& before = Galaxy[sector][1];
  const int o = here.owner;
  Fleet& garrison = here.fleets[o + 1];
  switch (code) {
    case kCatShips:
      garrison.fighters = addShips(garrison.fighters, points);
      return true;
    case kCatDefenses:
      here.defenses = addWithin(here.defenses, points, kMaxDefenses);
      return true;
    case kCatProduction:
      here.production =
          addWithin(here.production,
                    static_cast<float>(points) / static_cast<float>(truncToInt(here.production)),
                    kMaxProduction);
      if (truncToInt(here.production) > int64_t{truncToInt(before.production)} + 1)
        here.production = addWithin(before.production, 1.0, kMaxProduction);
      return true;
    case kCatTechLevel: {
      const int64_t n = truncToInt(here.techLevel + 1.0);
      here.techLevel =
          addWithin(here.techLevel, static_cast<float>(points) / static_cast<float>(n * n * n),
                    kMaxTechLevel);
      if (truncToInt(here.techLevel) > int64_t{truncToInt(before.techLevel)} + 1) {
        here.techLevel = addWithin(before.techLevel, 1.0, kMaxTechLevel);
        garrison.techLevel = here.techLevel;
      }
      return true;
    }
    case kCatDestroyers: {
      const int64_t progress = int64_t{here.destroyerProgress} + points;
      const int64_t built = progress / kDestroyerCost;
      here.destroyerProgress = static_cast<int32_t>(progress % kDestroyerCost);
      garrison.destroyers = addShips(garrison.destroyers, built);
      // A neutral planet has no Intel view of its own to keep up to date.
      if (isPlayerSlot(o) && built > 0) {
        Fleet& known = Intel[sector][o].fleets[o + 1];
        known.destroyers = addShips(known.destroyers, built);
        noteKnowledgeWritten(sector);
      }
      // One message per destroyer; those past the end of the round's messages are not kept,
      // so a huge output need not write them all.
      for (int64_t i = 0; i < built && counter >= 0 && counter < kRoundMessages; ++i)
        appendEvent(counter, mask, "Planet %s builded a new destroyer!", here.name);
      return true;
    }
    default:
      appendEvent(counter, mask,
                  "An Error occured while processing production info %d\nShould produce %d", line,
                  code);
      return false;
  }
}

void produce(int sector, int& counter) {
  SectorView& here = Galaxy[sector][0];
  const int o = here.owner;
  const int garrison = here.hasPlanet ? fleetIndexOf(o) : -1;
  if (garrison >= 0) syncGarrisonAndAlly(here, garrison);

  if (here.production < 1.0) {
    if (here.hasPlanet) here.production += 1.0;
    return;
  }
  if (o < 0 && !Options.neutralProduceShips) return;
  // Output goes to the owner's side of the sector; an owner byte without a side produces
  // nothing.
  if (fleetIndexOf(o) < 0) return;

  int32_t p = truncToInt(here.production);
  const int ally = allyOf(o);
  if (ally >= 0) {
    const int32_t share = static_cast<int32_t>((int64_t{Alliance[o].shareGiven} * p) / 100);
    here.fleets[ally + 1].fighters = addShips(here.fleets[ally + 1].fighters, share);
    p -= share;
  }

  if (Options.simpleRules) {
    here.fleets[o + 1].fighters = addShips(here.fleets[o + 1].fighters, p);
    return;
  }

  const ProductionPlan& plan = here.plan;
  const uint8_t mask = worldMask(isPlayerSlot(o) ? static_cast<uint8_t>(1u << o) : 0);
  int32_t remaining = p;
  for (int i = 0; i < 5; ++i) {
    int32_t amount = 0;
    if (i < 4)
      amount =
          plan.absolute == 1
              ? plan.shares[i]
              : static_cast<int32_t>((int64_t{plan.shares[i]} * truncToInt(here.production)) / 100);
    setEventMask(counter, mask);
    const int32_t points = (i < 4 && remaining > amount) ? amount : remaining;
    if (spend(sector, i, plan.order[i], points, mask, counter)) remaining -= points;
  }
}

}  // namespace

void runProduction(int& messageCounter) {
  // A quiet sector has no planet and too little production to make anything.
  forEachLivelySectorInExtents([&](int, int, int, int s) { produce(s, messageCounter); });
}
