/*
 * Plays games between computer players without a window and reports how they ended. Set-up fills
 * the global game tables. After that a game is a loop of rounds, a round is a loop of turns, and
 * each turn ends by applying EndTurn, which moves currentPlayer on. All of it works on the same
 * global state, so one game runs at a time and set-up must come before any turn. A violation found
 * in a turn is passed up through the round and stops the game. The result is then read back from
 * the final state, including the winners, which are recovered from the text of the first event
 * message.
 */
#include "ai/headless_game.h"

#include <cstdio>
#include <cstring>

#include "ai/alliance_policy.h"
#include "ai/computer_turn.h"
#include "rules/command_log.h"
#include "rules/commands.h"
#include "rules/new_game.h"
#include "rules/standings.h"

namespace {

// The running value h carries over from one call to the next, so the order of the calls is part of
// the result.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <typename T>
  void add(const T& v) {
    // For an array T is the array type itself, so add(PlayerType) takes in every slot's entry and
    // not a pointer.
    bytes(&v, sizeof v);
  }
  void fleet(const Fleet& f) {
    add(f.fighters);
    add(f.destroyers);
    add(f.combatRate);
    add(f.techLevel);
    add(f.turnsLeft);
    add(f.owner);
  }
  void view(const SectorView& v) {
    add(v.hasPlanet);
    // The whole buffer counts, including whatever follows the terminator, so names that read alike
    // can still hash differently.
    bytes(v.name, sizeof v.name);
    add(v.techLevel);
    add(v.production);
    add(v.defenses);
    add(v.combatRate);
    add(v.destroyerProgress);
    add(v.morale);
    add(v.textureId);
    add(v.owner);
    fleet(v.ownerFleetCopy);
    fleet(v.allyFleetCopy);
    for (const Fleet& f : v.fleets) fleet(f);
    add(v.infoAge);
    bytes(&v.plan, sizeof v.plan);
  }
};

}  // namespace

const char* personalityName(uint8_t type) {
  switch (type) {
    case kNoPlayer:
      return "No Player";
    case kHumanPlayer:
      return "Human Player";
    case kBlade:
      return "Blade";
    case kDoraperem:
      return "Doraperem";
    case kBinaryPlayer:
      return "1010011010";
    case kAzrael:
      return "Azrael";
    case kRoderick:
      return "Roderick";
    default:
      return "Blade";  // any other computer value plays as "Blade"
  }
}

void setUpHeadlessGame(const HeadlessSettings& settings) {
  resetGameState();
  installComputerAllianceAnswer();
  GameSetUp setUp{};
  // The defaults go in first because the loop below replaces just the even entries of the
  // configurable slots.
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(setUp.names[i], kDefaultPlayerNames[i]);
  for (int p = 0; p < kConfigurableSlots; ++p) {
    setUp.types[p] = settings.personalities[p];
    char name[kNameSize];
    // With no name given, a kAzrael player in slot 2 becomes "Azrael-2".
    std::snprintf(name, sizeof name, "%s-%d", personalityName(setUp.types[p]), p);
    copyText(setUp.names[2 * p], settings.names[p][0] != '\0' ? settings.names[p] : name);
  }
  setUp.types[kAlienSlot] = kNoPlayer;
  setUp.types[kRobotSlot] = kNoPlayer;
  setUp.options = settings.options;
  storeGameSetUp(setUp);
  setExtentsForOptions();
  RoundLimit = settings.gameRoundLimit;
  generateGalaxy();  // round 0, the game running
  restartCommandLog();
}

InvariantViolation playHeadlessTurn(bool checks) {
  // Kept aside because the hand-over changes currentPlayer, while EndTurn must be applied for the
  // slot that played.
  const int c = currentPlayer;
  if (isPlayerSlot(c) && PlayerType[c] >= kBlade) computerTurn();
  // The computer's turn can itself end the game, and then there is no turn left to hand over.
  if (!Session.gameRunning) return {};
  // With six slots, 4 passes to 5 and 5 wraps to 0.
  const int next = (isPlayerSlot(c) && c < kPlayerSlots - 1) ? c + 1 : 0;
  // Only a slot in the game can be removed by the hand-over.
  const bool watched = checks && PlayerType[next] != kNoPlayer;
  // Must be read before EndTurn is applied, since the check afterwards needs to know how the slot
  // stood beforehand.
  const bool inPlay = watched && slotStillInPlay(next);
  applyCommand(c, EndTurn{});
  return watched ? checkElimination(next, inPlay) : InvariantViolation{};
}

InvariantViolation playHeadlessRound(bool checks) {
  // The round step runs when the turn passes back to slot 0 (the round number stops growing
  // at its limit, so it cannot tell).
  do {
    InvariantViolation v = playHeadlessTurn(checks);
    if (v.found) return v;
  } while (Session.gameRunning && currentPlayer != 0);
  if (!checks) return {};
  // After a round step only what it and the turns before it changed needs a look.
  const bool roundStepRan = Session.gameRunning && currentPlayer == 0;
  return roundStepRan ? checkRoundInvariants() : checkInvariants();
}

// Matches the whole message against the text each slot, then each pair, would give. If two slots
// share a name, the lowest one is reported.
int victoryWinners(int (&winners)[2]) {
  winners[0] = winners[1] = -1;
  const char* text = EventQueue[0].text;
  char expected[2 * sizeof PlayerNames + 64];  // never cut: a cut text would match wrongly
  for (int w = 0; w < kPlayerSlots; ++w) {
    std::snprintf(expected, sizeof expected, "The Game was won by:\n %s", PlayerNames[2 * w]);
    if (std::strcmp(text, expected) == 0) {
      winners[0] = w;
      return 1;
    }
  }
  // Both orders of a pair are tried, so winners[0] is the player the message names first.
  for (int a = 0; a < kPlayerSlots; ++a)
    for (int b = 0; b < kPlayerSlots; ++b) {
      std::snprintf(expected, sizeof expected, "The Game was won by:\n The alliance of %s and %s",
                    PlayerNames[2 * a], PlayerNames[2 * b]);
      if (std::strcmp(text, expected) == 0) {
        winners[0] = a;
        winners[1] = b;
        return 2;
      }
    }
  return 0;
}

HeadlessResult playHeadlessGame(const HeadlessSettings& settings,
                                const std::function<void()>& afterRound) {
  HeadlessResult result;
  setUpHeadlessGame(settings);
  if (settings.checkInvariants) result.violation = checkInvariants();
  while (!result.violation.found && Session.gameRunning && roundNumber < settings.roundLimit) {
    result.violation = playHeadlessRound(settings.checkInvariants);
    // Also runs after the round in which the game ended or a violation was found.
    if (afterRound) afterRound();
  }
  // The whole check once more at the end: the rounds' checks read only what changed.
  if (settings.checkInvariants && !result.violation.found) result.violation = checkInvariants();
  result.rounds = roundNumber;
  if (!result.violation.found && !Session.gameRunning) {
    // A game stopped by settings.roundLimit is still running, so it skips this and keeps won false
    // and both winners at -1.
    result.won = victoryWinners(result.winners) > 0;
  }
  result.hash = hashGameState();
  return result;
}

Standing standingOf(int slot) {
  const SlotFigures f = trueFigures(slot);
  return {f.planets, static_cast<int32_t>(f.production), f.fighters, f.destroyers};
}

// Adding, dropping or reordering a field changes every hash, so values from before and after such
// an edit can't be compared. Player names and event messages are left out: games that differ only
// there hash alike.
uint64_t hashGameState() {
  Fnv f;
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) f.view(Galaxy[s][v]);
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) f.view(Intel[s][v]);
  for (int s = 0; s < kSectorCount; ++s)
    for (const FleetSlot& slot : TransitTable[s]) f.fleet(slot);
  for (const AllianceRecord& a : Alliance) f.add(a);
  f.add(allianceAllowed);
  f.add(PlayerType);
  f.add(homeX);
  f.add(homeY);
  f.add(homeZ);
  f.add(roundNumber);
  f.add(currentPlayer);
  f.add(Session.gameRunning);
  return f.h;
}
