#include "shell/mode_loop.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "render/frame.h"
#include "shell/command_menu.h"
#include "shell/map_keys.h"
#include "shell/screen.h"
#include "state/game_state.h"

PendingKeys Pending;

int toVirtual(int pos, int size, int virtualSize) {
  // A window can be 0 pixels wide for a moment; dividing by it would crash.
  return pos * virtualSize / std::max(size, 1);
}

void recordDisplay() {
  ThisScreen.fullRedraw = 1;
  ThisScreen.redrawRequested = 1;
}

int recordReshape(int w, int h) {
  if (h == 0) h = 1;
  windowWidth = w;
  windowHeight = h;
  ThisScreen.redrawRequested = 1;
  // The picking image was drawn for the old size, into a back buffer that a new size empties.
  MarkPickingImageStale();
  return h;
}

void recordMotion(int x, int y) {
  ThisScreen.Input.mouseX = toVirtual(x, windowWidth, kVirtualWidth);
  ThisScreen.Input.mouseY = toVirtual(y, windowHeight, kVirtualHeight);
}

void recordMouse(int button, int state, int x, int y) {
  if (button == kLeftButton && state == kButtonDown) {
    ThisScreen.Input.leftClicked = 0;
    ThisScreen.Input.leftDown = 1;
  } else if (button == kLeftButton && state == kButtonUp) {
    ThisScreen.Input.leftClicked = 1;
    ThisScreen.Input.leftDown = 0;
  }
  recordMotion(x, y);
}

void recordKey(unsigned char key) {
  // A shortcut is the map screen's, not the panel's: the panel keys keep their meaning.
  if (const int command = shortcutCommand(key)) {
    Pending.command = command;
    return;
  }
  if (isMapKey(key)) {
    Pending.map = key;
    return;
  }
  ThisScreen.Input.lastKey = key;
}

bool isSoftwareRenderer(const char* renderer) {
  if (!renderer) return false;
  std::string name(renderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"gdi", "generic", "software", "llvmpipe", "softpipe", "swrast"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

void ModeLoop::tick() {
  // The next tick is armed first, so that the period does not include the work of this one.
  rearm();
  // The time since the last tick, and the ticks counted in each full second.
  int32_t t = now();
  frameTime = t - lastTickTime;
  lastTickTime = t;
  timeAccumulator += frameTime;
  frameCounter += 1;
  if (timeAccumulator >= 1000) {
    framesPerSecond = frameCounter;
    frameCounter = 0;
    timeAccumulator -= 1000;
  }
  // The step of the current mode.
  switch (ThisScreen.GameMode) {
    case kModeEvents:
      showEvents();
      break;
    case kModeMap:
      mapScreen();
      break;
    case kModeSendFleet:
      sendFleet();
      break;
    default:
      exitProgram(0);
      break;
  }
  // The input is consumed: each click and key is seen by exactly one handler.
  ThisScreen.Input.leftClicked = 0;
  ThisScreen.Input.lastKey = kNoKey;
  Pending = PendingKeys{};
}
