/*
 * Guards the shift: an owner outside the player slots yields 0.
 */
#include "rules/world_support.h"

uint8_t ownerBit(int owner) {
  return isPlayerSlot(owner) ? static_cast<uint8_t>(1u << owner) : 0;
}
