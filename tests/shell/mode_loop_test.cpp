// The window callbacks' arithmetic and the tick, without a window.
#include "shell/mode_loop.h"

#include <vector>

#include "render/frame.h"
#include "shell/screen.h"
#include "support/game_fixture.h"

namespace {

// `expected` is pos * virtualSize / size in whole numbers with the fraction cut off: 1279 * 640 /
// 1280 gives 639.
struct ScaleCase {
  int pos, size, virtualSize, expected;
};

// Dividing first would turn positions inside the window into 0: 3 / 4 is 0, while 3 * 480 / 4 is
// 360. The result is not clamped to the virtual screen: 5 in a window of width 0 gives 3200, and
// -10 stays -10.
TEST(ToVirtual, MultipliesBeforeDividing) {
  const ScaleCase cases[] = {
      {0, 639, 640, 0},     {638, 639, 640, 638}, {320, 639, 640, 320},
      {1, 639, 640, 1},     {100, 1280, 640, 50}, {1279, 1280, 640, 639},
      {478, 479, 480, 478}, {3, 4, 480, 360},     {5, 0, 640, 3200},  // width 0 counts as 1
      {-10, 640, 640, -10},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(toVirtual(c.pos, c.size, c.virtualSize), c.expected) << c.pos << " of " << c.size;
}

class CallbackTest : public GameTest {};

TEST_F(CallbackTest, ReshapeTreatsHeightZeroAsOne) {
  // The redraw flag is cleared and the picking image marked fresh first, so that the checks below
  // show what the reshape itself changed.
  ThisScreen.redrawRequested = 0;
  MarkPickingImageFresh();
  EXPECT_EQ(recordReshape(800, 0), 1);
  EXPECT_EQ(windowWidth, 800);
  EXPECT_EQ(windowHeight, 1);
  EXPECT_EQ(ThisScreen.redrawRequested, 1);
  EXPECT_TRUE(PickingImageStale());  // the picking image is drawn anew at the new size
  // Motion is scaled by the size the reshape stored: 400 * 640 / 800 = 320.
  recordMotion(400, 0);
  EXPECT_EQ(ThisScreen.Input.mouseX, 320);
  EXPECT_EQ(ThisScreen.Input.mouseY, 0);
}

TEST_F(CallbackTest, MouseIsScaledToTheVirtualScreenWhateverTheWindow) {
  // This window is twice the virtual screen in both directions, so its last pixel (1279, 959) must
  // land on the last virtual unit (639, 479) and not one past it.
  recordReshape(1280, 960);
  recordMotion(1279, 959);
  EXPECT_EQ(ThisScreen.Input.mouseX, 639);
  EXPECT_EQ(ThisScreen.Input.mouseY, 479);
  recordMouse(2, kButtonDown, 640, 480);  // another button still moves the mouse
  EXPECT_EQ(ThisScreen.Input.mouseX, 320);
  EXPECT_EQ(ThisScreen.Input.mouseY, 240);
}

// The events are played in order with no tick between them; `clicked` and `down` are the flags
// expected after the last one.
struct ButtonCase {
  const char* what;
  std::vector<std::pair<int, int>> events;  // button, state
  uint8_t clicked, down;
};

// A click counts on release, not on press, and a new press withdraws a click that no tick has
// taken yet: press, release, press leaves leftClicked 0 and leftDown 1. Buttons 2 and 3 touch
// neither flag.
TEST_F(CallbackTest, LeftButtonRules) {
  const ButtonCase cases[] = {
      {"press", {{kLeftButton, kButtonDown}}, 0, 1},
      {"press and release", {{kLeftButton, kButtonDown}, {kLeftButton, kButtonUp}}, 1, 0},
      {"release, press again",
       {{kLeftButton, kButtonDown}, {kLeftButton, kButtonUp}, {kLeftButton, kButtonDown}},
       0,
       1},
      {"right button", {{2, kButtonDown}, {2, kButtonUp}}, 0, 0},
      {"wheel", {{3, kButtonDown}}, 0, 0},
  };
  for (const ButtonCase& c : cases) {
    // The cases share one ThisScreen, so a flag left by the case before would spoil this one.
    ThisScreen.Input.leftClicked = 0;
    ThisScreen.Input.leftDown = 0;
    for (auto [button, state] : c.events) recordMouse(button, state, 10, 10);
    EXPECT_EQ(ThisScreen.Input.leftClicked, c.clicked) << c.what;
    EXPECT_EQ(ThisScreen.Input.leftDown, c.down) << c.what;
  }
}

TEST_F(CallbackTest, KeyAndDisplay) {
  recordKey('a');
  EXPECT_EQ(ThisScreen.Input.lastKey, 'a');
  // Codes above 127 must survive: held in a signed 8-bit value, 200 would read back as -56.
  recordKey(200);
  EXPECT_EQ(ThisScreen.Input.lastKey, 200);
  ThisScreen.fullRedraw = 0;
  ThisScreen.redrawRequested = 0;
  recordDisplay();
  EXPECT_EQ(ThisScreen.fullRedraw, 1);
  EXPECT_EQ(ThisScreen.redrawRequested, 1);
}

struct RendererCase {
  const char* name;
  bool software;
};

// "LLVM" alone must not mark a renderer as software, since the Radeon name holds it too. An empty
// or null name counts as not software.
TEST(SoftwareRenderer, NamesOfSoftwareRasterisers) {
  const RendererCase cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      {"Mesa X11 SWRAST", true},
      {"softpipe", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
      {nullptr, false},
  };
  for (const RendererCase& c : cases)
    EXPECT_EQ(isSoftwareRenderer(c.name), c.software) << (c.name ? c.name : "null");
}

// A mode loop with recording handlers and a clock the test moves.
class TickTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Each handler records the number of the GameMode it serves, so `seen` lists the modes
    // dispatched, in order.
    loop.showEvents = [this] { seen.push_back(4); };
    // The input is copied while the handler runs, because the tick has cleared it by the time it
    // returns.
    loop.mapScreen = [this] {
      seen.push_back(5);
      clickSeen.push_back(ThisScreen.Input.leftClicked);
      keySeen.push_back(ThisScreen.Input.lastKey);
    };
    loop.sendFleet = [this] { seen.push_back(7); };
    loop.now = [this] { return clock; };
    // seen.size() is the number of handlers run so far, which places each rearm before or after
    // them.
    loop.rearm = [this] {
      ++rearms;
      rearmedBeforeHandler.push_back(seen.size());
    };
    // Recording the code and returning lets the tick run on past the exit request, so its
    // remaining work can be checked.
    loop.exitProgram = [this](int code) { exits.push_back(code); };
  }
  ModeLoop loop;
  int32_t clock = 0;
  int rearms = 0;
  std::vector<int> seen, exits;
  std::vector<size_t> rearmedBeforeHandler;
  std::vector<uint8_t> clickSeen, keySeen;
};

TEST_F(TickTest, DispatchesOnGameMode) {
  const std::pair<int, int> cases[] = {{4, 4}, {5, 5}, {7, 7}};
  for (auto [mode, handler] : cases) {
    ThisScreen.GameMode = mode;
    loop.tick();
    EXPECT_EQ(seen.back(), handler);
  }
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(rearms, 3);
}

TEST_F(TickTest, AnyOtherModeEndsTheProgramWithCodeZero) {
  // Mode 6 lies between handled modes, so a plain range check from 4 to 7 would not do.
  for (int mode : {0, 1, 3, 6, 8, -1}) {
    ThisScreen.GameMode = mode;
    loop.tick();
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(exits, std::vector<int>(6, 0));
}

TEST_F(TickTest, RearmsFirst) {
  ThisScreen.GameMode = kModeMap;
  loop.tick();
  loop.tick();
  // No handler had run at the first rearm and one at the second; rearming after the handler would
  // give {1, 2}.
  EXPECT_EQ(rearmedBeforeHandler, (std::vector<size_t>{0, 1}));
}

TEST_F(TickTest, PressAndReleaseInOnePeriodIsOneClickConsumedByOneTick) {
  ThisScreen.GameMode = kModeMap;
  // Both events arrive before the tick, so the button is already up when the handler looks;
  // leftClicked is what still tells of the press.
  recordMouse(kLeftButton, kButtonDown, 5, 5);
  recordMouse(kLeftButton, kButtonUp, 5, 5);
  recordKey('+');
  loop.tick();
  loop.tick();
  EXPECT_EQ(clickSeen, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(keySeen, (std::vector<uint8_t>{'+', kNoKey}));
  EXPECT_EQ(ThisScreen.Input.leftClicked, 0);
  EXPECT_EQ(ThisScreen.Input.lastKey, kNoKey);
}

TEST_F(TickTest, AShortcutKeyIsSeenByOneTickOnly) {
  std::vector<int> commands;
  loop.showEvents = [&] { commands.push_back(Pending.command); };
  ThisScreen.GameMode = kModeEvents;
  // The code is 83 - 64 = 19. The handler finds the command already set on the first tick and back
  // at 0 on the second, so a shortcut does not repeat.
  recordKey('S' - '@');  // Ctrl+S
  loop.tick();
  loop.tick();
  EXPECT_EQ(commands, (std::vector<int>{1022, 0}));
}

TEST_F(TickTest, ClickAndKeyClearedAlsoWhenTheProgramEnds) {
  ThisScreen.GameMode = 0;
  ThisScreen.Input.leftClicked = 1;
  ThisScreen.Input.lastKey = 'x';
  loop.tick();
  EXPECT_EQ(ThisScreen.Input.leftClicked, 0);
  EXPECT_EQ(ThisScreen.Input.lastKey, kNoKey);
}

TEST_F(TickTest, FrameTimeAndFramesPerSecond) {
  ThisScreen.GameMode = kModeMap;
  // A count of frames cannot be -1, so this value shows that no update has happened yet.
  framesPerSecond = -1;
  clock = 250;  // the first tick comes 250 ms after the start
  loop.tick();
  EXPECT_EQ(frameTime, 250);
  EXPECT_EQ(framesPerSecond, -1);
  for (int i = 0; i < 74; ++i) {  // 74 ticks of 10 ms: 990 ms in all
    clock += 10;
    loop.tick();
  }
  EXPECT_EQ(frameTime, 10);
  EXPECT_EQ(framesPerSecond, -1);
  // 990 + 15 = 1005: taking off 1000 leaves 5 in the accumulator, and the frame count starts again
  // from 0.
  clock += 15;  // 1005 ms: the 76th tick completes the second
  loop.tick();
  EXPECT_EQ(framesPerSecond, 76);
  EXPECT_EQ(loop.timeAccumulator, 5);
  EXPECT_EQ(loop.frameCounter, 0);
  // 5 + 2000 = 2005, and taking off 1000 once leaves 1005. One tick was counted since the last
  // update, hence 1 frame per second.
  clock += 2000;  // a long frame (a dialog was open): one update, the rest carried over
  loop.tick();
  EXPECT_EQ(frameTime, 2000);
  EXPECT_EQ(framesPerSecond, 1);
  EXPECT_EQ(loop.timeAccumulator, 1005);
}

}  // namespace
