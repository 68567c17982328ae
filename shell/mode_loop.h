// The mode loop: what the window callbacks record in Input, and the 10 ms tick that measures
// the frame time and runs the handler of the current GameMode. Free of GLUT, so that the
// arithmetic, the tick and the dispatch run in tests without a window.
#pragma once

#include <cstdint>
#include <functional>

// Mouse buttons and states as GLUT numbers them.
constexpr int kLeftButton = 0;
constexpr int kButtonDown = 0;
constexpr int kButtonUp = 1;

constexpr int kVirtualWidth = 640;
constexpr int kVirtualHeight = 480;
constexpr int kTickMilliseconds = 10;
constexpr int kFirstTickMilliseconds = 250;

// A window coordinate scaled to the virtual screen: pos * virtualSize / size (integer
// division). A size of 0 counts as 1.
int toVirtual(int pos, int size, int virtualSize);

// The window callbacks' effect on the game state.
void recordDisplay();             // the next tick redraws everything
int recordReshape(int w, int h);  // returns the height used (0 becomes 1); new picking image
void recordMotion(int x, int y);  // passive motion
void recordMouse(int button, int state, int x, int y);
void recordKey(unsigned char key);  // a shortcut or map key goes to Pending instead

// What the keyboard asked for since the last tick beyond the panel keys; 0 = nothing. The map
// screen takes it; the tick clears it at its end, like the click and the key.
struct PendingKeys {
  int command = 0;        // the command of a shortcut key (Ctrl+N, ...)
  unsigned char map = 0;  // a key of the map (shell/map_keys.h): cursor moves, act on it
};
extern PendingKeys Pending;

// True when GL_RENDERER names a software renderer: "gdi", "generic" or "software", or one of
// Mesa's software rasterisers "llvmpipe", "softpipe", "swrast" (case ignored).
bool isSoftwareRenderer(const char* renderer);

// The tick and what it calls. The handlers and hooks are set by the program (GLUT) or a test.
struct ModeLoop {
  std::function<void()> showEvents;  // GameMode 4
  std::function<void()> mapScreen;   // GameMode 5
  std::function<void()> sendFleet;   // GameMode 7
  std::function<int32_t()> now;      // ms since start (GLUT_ELAPSED_TIME)
  std::function<void()> rearm;       // arms the next tick in 10 ms
  std::function<void(int)> exitProgram;

  int32_t lastTickTime = 0;
  int32_t timeAccumulator = 0;  // ms toward the next frames-per-second update
  int32_t frameCounter = 0;     // ticks since the last update

  // One tick: re-arm, frame time and frames per second, the GameMode handler (any mode but
  // 4, 5 and 7 ends the program with exit code 0), then the click and keys are consumed.
  void tick();
};
