#include "rules/turn_alerts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/battle_record.h"
#include "rules/event_queue.h"
#include "state/game_state.h"

namespace {

// Galaxy view 2 holds each sector as the round step before the last one left it: the owner a
// planet had when the viewer's last turn was played (a player always knew its own planets).
constexpr int kViewBeforeLastStep = 2;

template <size_t N>
std::string textOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

template <typename... Args>
std::string formatLine(const char* format, Args... args) {
  char line[kEventTextSize];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// What the battle at one of the viewer's planets, or at one it took, means for it.
void battleAlerts(const BattleRecord& r, int viewer, std::vector<TurnAlert>& out) {
  // A lone fleet "conquering" deep space is no news.
  if (!r.before.hasPlanet) return;
  const std::string name = textOf(r.before.name);
  const bool wasMine = r.before.owner == viewer;
  const bool isMine = r.after.owner == viewer;
  if (wasMine && !r.after.hasPlanet) {
    out.push_back({AlertKind::kLost, r.sector, r.round,
                   formatLine("%s was destroyed in the battle.", name.c_str())});
  } else if (wasMine && !isMine) {
    out.push_back({AlertKind::kLost, r.sector, r.round,
                   formatLine("%s was taken by %s.", name.c_str(), playerName(r.after.owner))});
  } else if (wasMine) {
    out.push_back({AlertKind::kAttacked, r.sector, r.round,
                   formatLine("%s was attacked and held.", name.c_str())});
    // The battle report lists who remains: an enemy still in orbit fights again next round.
    bool enemyLeft = false;
    for (const BattleSide& side : r.sides)
      enemyLeft =
          enemyLeft || (!side.defending && (side.fightersLeft > 0 || side.destroyersLeft > 0));
    if (enemyLeft)
      out.push_back({AlertKind::kIncoming, r.sector, r.round + 1,
                     formatLine("Enemy ships are still at %s: the battle goes on in round %d.",
                                name.c_str(), r.round + 1)});
  } else if (isMine && r.after.hasPlanet) {
    const std::string text =
        isPlayerSlot(r.before.owner)
            ? formatLine("You took %s from %s.", name.c_str(), playerName(r.before.owner))
            : formatLine("You took the neutral planet %s.", name.c_str());
    out.push_back({AlertKind::kTaken, r.sector, r.round, text});
  }
}

// The planet named `name` in the viewer's knowledge of the map, -1 when it knows none.
int knownPlanetNamed(int viewer, const std::string& name) {
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& v = Intel[s][viewer];
    if (v.hasPlanet && inExtents(sectorX(s), sectorY(s), sectorZ(s)) && textOf(v.name) == name)
      return s;
  }
  return -1;
}

// The part of `text` between `prefix` and the first `end` after it; false when `text` does
// not have that shape.
bool partBetween(const std::string& text, const char* prefix, const char* end, std::string& part) {
  const size_t start = std::strlen(prefix);
  if (text.compare(0, start, prefix) != 0) return false;
  const size_t stop = text.find(end, start);
  if (stop == std::string::npos) return false;
  part = text.substr(start, stop - start);
  return true;
}

// A revolt message of the round that concerns one of the viewer's planets, then or now.
void revoltAlert(const std::string& message, int viewer, int round, std::vector<TurnAlert>& out) {
  std::string name, newSide;
  enum { kJoined, kRobots, kFailed } what;
  constexpr const char* kPeople = "The people on ";
  constexpr const char* kAllyWith = " revolt. They ally with ";
  if (partBetween(message, kPeople, kAllyWith, name)) {
    what = kJoined;
    // The new side's name runs to the full stop that ends the message.
    newSide = message.substr(std::strlen(kPeople) + name.size() + std::strlen(kAllyWith));
    if (!newSide.empty() && newSide.back() == '.') newSide.pop_back();
  } else if (partBetween(message, "The robots on ", " revolt.", name)) {
    what = kRobots;
  } else if (partBetween(message, "Some people on ", " tried to revolt.", name)) {
    what = kFailed;
  } else {
    return;
  }
  const int s = knownPlanetNamed(viewer, name);
  if (s < 0) return;
  const bool isMine = Intel[s][viewer].owner == viewer;
  const bool wasMine = Galaxy[s][kViewBeforeLastStep].owner == viewer;
  std::string text;
  if (what == kFailed && isMine)
    text = formatLine("Some people on %s tried to revolt; it stays yours.", name.c_str());
  else if (what == kJoined && isMine)
    text = formatLine("The people on %s revolted and joined you.", name.c_str());
  else if (what == kJoined && wasMine)
    text = formatLine("The people on %s revolted and joined %s.", name.c_str(), newSide.c_str());
  else if (what == kRobots && wasMine)
    text = formatLine("The robots took %s in a revolt.", name.c_str());
  if (!text.empty()) out.push_back({AlertKind::kRevolt, s, round, text});
}

}  // namespace

std::vector<TurnAlert> turnAlerts(int viewer, const BattleLog& log) {
  std::vector<TurnAlert> out;
  if (viewer < 0 || viewer >= kConfigurableSlots) return out;
  for (const BattleRecord& r : log.records)
    if (r.round == roundNumber && battleKnownTo(r, viewer)) battleAlerts(r, viewer, out);
  for (int i = 0; i < kRoundMessages; ++i) {
    const EventMessage& entry = EventQueue[i];
    // Without the fog every human reads the round's messages.
    if (Options.unknownTeritory && !eventMeantFor(entry, viewer)) continue;
    revoltAlert(textOf(entry.text), viewer, roundNumber, out);
  }
  std::stable_sort(out.begin(), out.end(), [](const TurnAlert& a, const TurnAlert& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.sector < b.sector;
  });
  return out;
}
