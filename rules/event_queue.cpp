#include "rules/event_queue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "state/game_state.h"
#include "state/queries.h"
#include "state/round_history.h"

void appendEvent(int& counter, uint8_t mask, const char* format, ...) {
  // Entries past 999 belong to the farewells (or lie outside the queue): a full round drops
  // its further messages instead of writing there.
  if (counter < 0) return;
  if (counter >= kRoundMessages) {
    counter = kRoundMessages;
    return;
  }
  EventMessage& entry = EventQueue[counter];
  entry.mask = mask;
  va_list args;
  va_start(args, format);
  std::vsnprintf(entry.text, sizeof entry.text, format, args);
  va_end(args);
  ++counter;
}

void setEventMask(int counter, uint8_t mask) {
  if (counter >= 0 && counter < kRoundMessages) EventQueue[counter].mask = mask;
}

uint8_t worldMask(uint8_t fogMask) {
  return Options.unknownTeritory ? fogMask : 1;
}

bool eventMeantFor(const EventMessage& entry, int slot) {
  if (!isPlayerSlot(slot)) return false;
  const int mask = static_cast<int8_t>(entry.mask);
  return (mask >> slot) & 1;
}

namespace {

// Length of an entry's text, which a loaded game may have left without its NUL.
size_t entryLength(const EventMessage& entry) {
  const void* end = std::memchr(entry.text, '\0', sizeof entry.text);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - entry.text)
             : sizeof entry.text - 1;
}

// The next entry to show to `slot`, advancing nextIndex past it; -1 when the scan is over.
int nextEventFor(int slot) {
  EventDisplayState& d = EventDisplay;
  while (true) {
    const int i = d.nextIndex;
    d.nextIndex += 1;
    if (i < 0 || i >= kEventEntries) return -1;
    const EventMessage& entry = EventQueue[i];
    if (!eventMeantFor(entry, slot)) continue;
    const size_t length = entryLength(entry);
    if (length == 0) continue;
    if (std::strlen(d.lastText) == length && std::memcmp(d.lastText, entry.text, length) == 0)
      continue;
    return i;
  }
}

// Keeps the message just taken in the log of every human who reads it now. With "Unknown
// Teritory" off the round's report at slot 0's turn is read by every human at the screen; a
// human whose own bit the entry carries reads it again at its own turn and is logged then.
void logForReaders(const EventMessage& entry, const char* text) {
  const int c = localPlayer();
  if (c < kConfigurableSlots && PlayerType[c] == kHumanPlayer)
    logShownMessage(roundNumber, c, text);
  if (Options.unknownTeritory || c != 0) return;
  for (int h = 1; h < kConfigurableSlots; ++h)
    if (PlayerType[h] == kHumanPlayer && !eventMeantFor(entry, h))
      logShownMessage(roundNumber, h, text);
}

}  // namespace

const char* takeNextEvent() {
  EventDisplayState& d = EventDisplay;
  const int i = nextEventFor(localPlayer());
  if (i < 0) {
    resetEventDisplay();
    return nullptr;
  }
  const EventMessage& entry = EventQueue[i];
  const size_t length = entryLength(entry);
  std::memcpy(d.lastText, entry.text, length);
  d.lastText[length] = '\0';
  logForReaders(entry, d.lastText);
  return d.lastText;
}

bool eventsDueForCurrentTurn() {
  if (!isPlayerSlot(currentPlayer)) return false;
  if (PlayerType[currentPlayer] == kHumanPlayer) return true;
  return !Options.unknownTeritory && currentPlayer == 0 && anyHumanSlot();
}
