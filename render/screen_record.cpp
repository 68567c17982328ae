/*
 * Holds the start-up values of a screen record and the pointer through which the renderer reads
 * the record being shown.
 */
#include "render/screen_record.h"

namespace {

// What the renderer draws from before any record is shown.
ScreenRecord startUpRecord() {
  ScreenRecord screen{};
  resetScreenRecord(screen);
  return screen;
}
const ScreenRecord unshown = startUpRecord();
const ScreenRecord* shown = &unshown;

}  // namespace

void resetScreenRecord(ScreenRecord& screen) {
  screen = ScreenRecord{};
  for (int p = 0; p < kConfigurableSlots; ++p) {
    screen.pitch[p] = 270.0f;
    screen.orientation[p] = 5;
    screen.showPlanets[p] = 1;
    screen.showFleets[p] = 1;
  }
  screen.fullRedraw = 1;
  screen.mapSize = 400;
  screen.legendShown = 1;
  screen.hoveredFleetLine = -1;
  screen.GameMode = kModeMap;
  screen.returnMode = kModeMap;
  screen.Input.lastKey = kNoKey;
}

void ShowScreen(const ScreenRecord& screen) {
  // Keeps the address, not a copy: the record must outlive its use here, and later changes to it
  // are seen without another call.
  shown = &screen;
}

const ScreenRecord& ShownScreen() {
  return *shown;
}
