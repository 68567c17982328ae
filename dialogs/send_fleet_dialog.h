// The send-fleet dialog of GameMode 7: asks how many ships to send.
#pragma once

#include <cstdint>

// Handed between the map screen (which fills it and launches) and the dialog (which asks).
struct SendFleetRequest {
  int32_t fightersToSend;
  int32_t destroyersToSend;
  char fromName[24];
  char toName[24];
  int32_t fightersAvailable;
  int32_t destroyersAvailable;
  uint8_t pending;  // the dialog has returned since the last map-screen frame
};
extern SendFleetRequest SendFleet;
void resetSendFleetRequest();

// The GameMode 7 step: runs the dialog, fills SendFleet, returns to returnMode.
void runSendFleetDialog();
