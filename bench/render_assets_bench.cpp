// Time of the game's image and font set-up under the GL of the machine (llvmpipe under Xvfb
// in CI): reading one planet file, LoadTextures over the whole data folder, and building the
// outline font. Run from anywhere; the images are read from the build's data folder, and the
// program stops with a message when they are not there.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "build_folder.h"
#include "render/screen_record.h"
#include "render/text.h"
#include "render/textures.h"
#include "render/tga.h"
#include "state/game_state.h"

namespace {

// The screen whose GL names the set-up makes.
ScreenRecord ThisScreen;

void releaseTextures() {
  for (TextureImage& t : ThisScreen.gl.textures) {
    if (t.textureId) glDeleteTextures(1, &t.textureId);
    t = TextureImage{};
  }
}

void BM_ReadRlePlanet(benchmark::State& state) {
  const std::string path = FindDataFolder() + "/02.tga";  // 32-bit run-length file
  for (auto _ : state) {
    TextureImage image{};
    if (!LoadTga(image, path.c_str())) state.SkipWithError("no planet image");
    FreeTgaPixels(image);
  }
}

void BM_ReadRawPlanet(benchmark::State& state) {
  const std::string path = FindDataFolder() + "/01.tga";  // 24-bit raw file
  for (auto _ : state) {
    TextureImage image{};
    if (!LoadTga(image, path.c_str())) state.SkipWithError("no planet image");
    FreeTgaPixels(image);
  }
}

void BM_LoadTextures(benchmark::State& state) {
  for (auto _ : state) {
    LoadTextures(ThisScreen.gl);
    glFinish();
    state.PauseTiming();
    releaseTextures();
    glFinish();
    state.ResumeTiming();
  }
}

void BM_BuildOutlineFont(benchmark::State& state) {
  for (auto _ : state) {
    BuildOutlineFont(ThisScreen.gl);
    glFinish();
    state.PauseTiming();
    glDeleteLists(static_cast<GLuint>(ThisScreen.gl.fontListBase), kFontListCount);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ReadRawPlanet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRlePlanet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOutlineFont)->Unit(benchmark::kMillisecond);

void drawNothing() {}

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "%s: needs an X display (run it under xvfb-run -a)\n", argv[0]);
    return 1;
  }
  if (!enterBuildFolder("render_assets_bench")) return 1;
  resetGameState();
  ShowScreen(ThisScreen);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(64, 64);
  glutCreateWindow("render_assets_bench");
  glutDisplayFunc(drawNothing);
  glutHideWindow();
  for (int i = 0; i < 5; ++i) glutMainLoopEvent();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
