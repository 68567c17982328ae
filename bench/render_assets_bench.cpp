// Time of the game's image and font set-up under the GL of the machine (llvmpipe under Xvfb
// in CI): reading one planet file, LoadTextures over the whole data folder, and building the
// outline font. Run from anywhere; the images are read from the build's data folder.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "render/text.h"
#include "render/textures.h"
#include "render/tga.h"
#include "state/game_state.h"

namespace {

void releaseTextures() {
  for (TextureImage& t : Session.textures) {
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
    LoadTextures();
    glFinish();
    state.PauseTiming();
    releaseTextures();
    glFinish();
    state.ResumeTiming();
  }
}

void BM_BuildOutlineFont(benchmark::State& state) {
  for (auto _ : state) {
    BuildOutlineFont();
    glFinish();
    state.PauseTiming();
    glDeleteLists(static_cast<GLuint>(Session.fontListBase), 256);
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
  if (!display || !*display) return 0;
  // The images are in the build folder, one level above this program's own folder.
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return 1;
  exe[length] = '\0';
  const std::string buildFolder = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/..";
  if (chdir(buildFolder.c_str()) != 0) return 1;
  resetGameState();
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
