// Cost of drawing under the machine's GL (llvmpipe under Xvfb): an empty frame (clear and
// swap), a full frame of a mid-game galaxy, the picking image with its one-pixel read, at
// 640 x 480 and 1280 x 960; a frame of the cube and of the flat map with 100 own fleets in
// flight (frames per second as the counter fps); and the set-up of the render resources. Run under
// xvfb-run, from anywhere: the images are read from the build's data folder, and the program stops
// with a message when one of them did not load (a frame without its images would be cheaper).
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "build_folder.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "render/screen_record.h"
#include "state/fleet_origins.h"
#include "state/game_state.h"
#include "state/transit_index.h"

namespace {

int windows[2] = {0, 0};
const int kSizes[2][2] = {{640, 480}, {1280, 960}};

// The screen the frames are drawn from.
ScreenRecord ThisScreen;

struct Resources {
  int32_t listBase, fontListBase;
  void* sphere;
} resources[2];

void drawNothing() {}

// A mid-game galaxy: 40 planets of four owners, fleets in deep space and in flight.
void fillGalaxy() {
  resetGameState();
  Session.gameRunning = 1;
  roundNumber = 23;
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = PlayerType[2] = kBlade;
  for (int i = 0; i < 2 * kPlayerSlots; ++i) copyText(PlayerNames[i], kDefaultPlayerNames[i]);
  for (int s = 0; s < kSectorCount; ++s) {
    SectorView& v = Intel[s][0];
    v.owner = kOwnerNone;
    copyText(v.name, "Deep Space");
    for (FleetSlot& slot : TransitTable[s]) slot.owner = -1;
  }
  for (int i = 0; i < 40; ++i) {
    int s = (i * 97 + 13) % kSectorCount;
    SectorView& v = Intel[s][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(i % 4 - 1);
    copyText(v.name, kPlanetNames[i]);
    v.textureId = static_cast<int32_t>(ThisScreen.gl.textures[1 + i].textureId);
    v.fleets[v.owner + 1].fighters = 20 + i;
    v.ownerFleetCopy = v.fleets[v.owner + 1];
    if (i % 3 == 0) v.fleets[3].fighters = 4;  // foreign ships: red markers
  }
  for (int i = 0; i < 12; ++i) {
    int s = (i * 131 + 7) % kSectorCount;
    SectorView& v = Intel[s][0];
    if (v.hasPlanet) continue;
    v.owner = 0;
    v.fleets[1].fighters = 15;
    v.ownerFleetCopy = v.fleets[1];
    TransitTable[(s + 50) % kSectorCount][0] = Fleet{10, 1, 30, {}, 1.0, 2, 0, {}};
  }
  ThisScreen.sourceX = -1;
  ThisScreen.cursorX = 1, ThisScreen.cursorY = 1, ThisScreen.cursorZ = 3;
}

// The mid-game galaxy with 100 fleets of slot 0 in flight between its sectors, every origin
// noted as a launch notes it; for the flat map the 40 planets move to layer 0 and so do the
// fleets.
void fillFleetsInFlight(bool flat) {
  fillGalaxy();
  Options.plain2DMap = flat ? 1 : 0;
  maxZ = flat ? 0 : kGridSide - 1;
  auto place = [flat](int s) { return flat ? s % 100 * 10 : s; };
  if (flat) {
    for (int i = 0; i < 40; ++i) {
      const int s = (i * 97 + 13) % kSectorCount;
      if (place(s) != s) std::swap(Intel[place(s)][0], Intel[s][0]);
    }
  }
  for (int s = 0; s < kSectorCount; ++s)
    for (FleetSlot& slot : TransitTable[s]) slot = FleetSlot{0, 0, 0, {}, 0.0, 0, -1, {}};
  for (int i = 0; i < 100; ++i) {
    const int origin = place((i * 379 + 11) % kSectorCount);
    const int target = place((i * 97 + 13) % kSectorCount);
    TransitTable[target][i] =
        Fleet{10 + i, i % 3, 30, {}, 1.0, static_cast<uint8_t>(1 + i % 7), 0, {}};
    noteFleetOrigin(target, i, origin);
  }
  rebuildTransitIndex();
}

void useWindow(int index) {
  glutSetWindow(windows[index]);
  windowWidth = kSizes[index][0];
  windowHeight = kSizes[index][1];
  ThisScreen.gl.listBase = resources[index].listBase;
  ThisScreen.gl.fontListBase = resources[index].fontListBase;
  ThisScreen.gl.sphere = resources[index].sphere;
}

// True when every image of the texture table has its texture.
bool everyTextureLoaded() {
  for (int i = 1; i < kTextureEntries; ++i)
    if (ThisScreen.gl.textures[i].textureId == 0) {
      std::fprintf(stderr, "render_bench: image %d of the texture table did not load\n", i);
      return false;
    }
  return true;
}

bool openWindows() {
  int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  for (int i = 0; i < 2; ++i) {
    glutInitWindowSize(kSizes[i][0], kSizes[i][1]);
    windows[i] = glutCreateWindow("render_bench");
    glutDisplayFunc(drawNothing);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHT0);
    glDisable(GL_DITHER);
    SetUpRenderResources(ThisScreen.gl);
    if (!everyTextureLoaded()) return false;
    resources[i] = {ThisScreen.gl.listBase, ThisScreen.gl.fontListBase, ThisScreen.gl.sphere};
  }
  for (int i = 0; i < 10; ++i) glutMainLoopEvent();
  // The first frames compile llvmpipe's shaders for each state used; keep that out of the
  // figures (it is paid once per run, at the first frame).
  fillGalaxy();
  for (int i = 0; i < 2; ++i) {
    useWindow(i);
    for (uint8_t layer : {uint8_t{1}, uint8_t{0}}) {
      ThisScreen.redrawRequested = layer;
      DrawFrame();
    }
    DrawPickingScene();
    glFinish();
  }
  return true;
}

void BM_EmptyFrame(benchmark::State& state) {
  useWindow(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glFinish();
  }
}

void BM_DrawFrame(benchmark::State& state) {
  fillGalaxy();
  useWindow(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ThisScreen.redrawRequested = static_cast<uint8_t>(state.range(1));
    DrawFrame();
    glFinish();
  }
}

void BM_PickAndRead(benchmark::State& state) {
  fillGalaxy();
  useWindow(static_cast<int>(state.range(0)));
  float rgb[3];
  for (auto _ : state) {
    DrawPickingScene();
    glReadBuffer(GL_BACK);
    glReadPixels(windowWidth / 3, windowHeight / 2, 1, 1, GL_RGB, GL_FLOAT, rgb);
    benchmark::DoNotOptimize(rgb[0]);
  }
}

// A whole frame at 1280 x 960 with 100 fleets in flight: argument 0 the cube, 1 the flat map;
// the second argument the static layer (1) or the dynamic part alone (0). Timed by the wall
// clock: the software GL draws in threads of its own.
void BM_FleetsInFlight(benchmark::State& state) {
  fillFleetsInFlight(state.range(0) == 1);
  useWindow(1);
  for (auto _ : state) {
    ThisScreen.redrawRequested = static_cast<uint8_t>(state.range(1));
    DrawFrame();
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Options.plain2DMap = 0;
  maxZ = kGridSide - 1;
}

// The window-system query a frame makes (twice) to see whether the back buffer kept its picture.
void BM_WindowSizeQuery(benchmark::State& state) {
  useWindow(0);
  int width = 0, height = 0;
  for (auto _ : state) {
    CurrentDrawableSize(&width, &height);
    benchmark::DoNotOptimize(width + height);
  }
}

void BM_SetUpRenderResources(benchmark::State& state) {
  useWindow(0);
  for (auto _ : state) {
    SetUpRenderResources(ThisScreen.gl);
    glFinish();
  }
  ThisScreen.gl.listBase = resources[0].listBase;
}

// Arguments: window (0 = 640 x 480, 1 = 1280 x 960) and, for frames, the static layer (1)
// or the dynamic part alone (0).
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickAndRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetsInFlight)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSizeQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetUpRenderResources)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "%s: needs an X display (run it under xvfb-run -a)\n", argv[0]);
    return 1;
  }
  if (!enterBuildFolder("render_bench")) return 1;
  resetGameState();
  resetScreenRecord(ThisScreen);
  ShowScreen(ThisScreen);
  if (!openWindows()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
