#include "rules/event_queue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "state/game_state.h"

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

const char* playerName(int slot) {
  if (!isPlayerSlot(slot)) return "Neutral";
  const char* name = PlayerNames[2 * slot];
  // A name read from a file may lack its NUL; print nothing rather than run past it.
  return std::memchr(name, '\0', kNameSize) ? name : "";
}
