// The images the build makes: every file the game loads is there, reads back through the
// game's own reader at its size, and the set uses both TGA kinds and both depths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/textures.h"
#include "render/tga.h"
#include "support/scripted_host.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPlanetWidth = 256, kPlanetHeight = 128;

// The images are read from the build folder, so they must have been made before these tests run.
fs::path dataFolder() {
  return fs::path(VQ_BINARY_DIR) / "data";
}

// Pads to two digits: 1 gives "01.tga" and 12 gives "12.tga".
std::string planetFile(int n) {
  char name[16];
  snprintf(name, sizeof name, "%02d.tga", n);
  return name;
}

// Reads the raw file without decoding it. A file that cannot be opened gives an empty vector, so
// the header checks test the size before they index.
std::vector<char> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image loaded through the game's reader, released at the end of the test.
struct Loaded {
  // The member initialisers run first, so the image is zeroed before the load fills it. The
  // destructor also runs when an ASSERT leaves the test early.
  explicit Loaded(const fs::path& path) { ok = LoadTga(image, path.c_str()); }
  ~Loaded() { FreeTgaPixels(image); }
  // Needs a loaded image and a position inside it; nothing is checked here. With 24 bits and a
  // width of 128, channel 0 of x 2, y 1 is at (128 + 2) x 3 = 390. In a 32-bit image the step is
  // 4.
  int channel(unsigned x, unsigned y, int c) const {
    const unsigned b = image.bitsPerPixel / 8;
    return image.pixels[(size_t(y) * image.width + x) * b + c];
  }
  // Mean absolute difference of the colours of two columns (or rows when `rows`).
  double lineDifference(unsigned a, unsigned b, bool rows = false) const {
    // A row is as long as the image is wide, a column as long as it is high.
    const unsigned length = rows ? image.width : image.height;
    double sum = 0;
    for (unsigned i = 0; i < length; ++i)
      for (int c = 0; c < 3; ++c)
        sum += rows ? std::abs(channel(i, a, c) - channel(i, b, c))
                    : std::abs(channel(a, i, c) - channel(b, i, c));
    // Three channels are summed per pixel, so the result is a mean per channel; a fourth channel
    // is left out.
    return sum / (3.0 * length);
  }
  TextureImage image{};
  bool ok = false;
};

class GameImagesTest : public ::testing::Test {
 protected:
  // Records the messages shown while a test runs, so a test can check that loading raised none.
  ScriptedHost host;
};

TEST_F(GameImagesTest, EveryImageLoadsAtItsSize) {
  for (int n = 1; n <= kPlanetTextureCount; ++n) {
    Loaded planet(dataFolder() / planetFile(n));
    // Stops at the first failed load, before its size is looked at.
    ASSERT_TRUE(planet.ok) << n;
    EXPECT_EQ(planet.image.width, kPlanetWidth) << n;
    EXPECT_EQ(planet.image.height, kPlanetHeight) << n;
  }
  Loaded back(dataFolder() / "back.tga");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.image.width, 128u);
  EXPECT_EQ(back.image.height, 128u);
  Loaded logo(dataFolder() / "logo.tga");
  ASSERT_TRUE(logo.ok);
  EXPECT_EQ(logo.image.width, 512u);
  EXPECT_EQ(logo.image.height, 512u);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GameImagesTest, BothKindsAndBothDepthsAreUsed) {
  std::set<std::pair<int, int>> planetKinds;
  for (int n = 1; n <= kPlanetTextureCount; ++n) {
    const std::vector<char> bytes = bytesOf(dataFolder() / planetFile(n));
    ASSERT_GE(bytes.size(), 18u);
    // In the TGA header byte 2 is the image type, 2 for plain and 10 for run-length encoded true
    // colour, and byte 16 is the bits per pixel.
    planetKinds.insert({bytes[2], bytes[16]});
  }
  const std::set<std::pair<int, int>> all = {{2, 24}, {2, 32}, {10, 24}, {10, 32}};
  // Equal sets mean that all four combinations occur among the planets and no other does.
  EXPECT_EQ(planetKinds, all);
  const std::vector<char> logo = bytesOf(dataFolder() / "logo.tga");
  ASSERT_GE(logo.size(), 18u);
  EXPECT_EQ(logo[2], 10) << "the logo is run-length encoded";
  EXPECT_EQ(logo[16], 32);
  const std::vector<char> back = bytesOf(dataFolder() / "back.tga");
  ASSERT_GE(back.size(), 18u);
  EXPECT_EQ(back[2], 2);
  EXPECT_EQ(back[16], 24);
}

TEST_F(GameImagesTest, BothSpellingsOfTheFolderReachTheSameImages) {
  const fs::path spelled = fs::path(VQ_BINARY_DIR) / "Data";
  ASSERT_TRUE(fs::exists(spelled));
  // Compares what the two paths lead to, not their text, so a link from one spelling to the other
  // passes.
  EXPECT_TRUE(fs::equivalent(spelled, dataFolder()));
}

TEST_F(GameImagesTest, PlanetsAreDistinct) {
  // Compare decoded colours (a coarse grid of them), since equal pictures may be stored
  // differently.
  std::vector<std::vector<int>> colours;
  // Every fourth pixel in both directions gives 64 x 32 points, or 6144 values per planet. All
  // planets yield the same count, so the lists can be compared entry by entry.
  for (int n = 1; n <= kPlanetTextureCount; ++n) {
    Loaded p(dataFolder() / planetFile(n));
    ASSERT_TRUE(p.ok);
    std::vector<int> c;
    for (unsigned y = 0; y < kPlanetHeight; y += 4)
      for (unsigned x = 0; x < kPlanetWidth; x += 4)
        for (int k = 0; k < 3; ++k) c.push_back(p.channel(x, y, k));
    colours.push_back(std::move(c));
  }
  for (size_t a = 0; a < colours.size(); ++a)
    for (size_t b = a + 1; b < colours.size(); ++b) {
      double sum = 0;
      for (size_t i = 0; i < colours[a].size(); ++i) sum += std::abs(colours[a][i] - colours[b][i]);
      // The mean difference per channel must exceed 8 for every pair. The message adds 1 because
      // the list starts at 0 and the file names at 1.
      EXPECT_GT(sum / colours[a].size(), 8.0) << "planets " << a + 1 << " and " << b + 1;
    }
}

TEST_F(GameImagesTest, PlanetsWrapAroundWithoutASeam) {
  for (int n = 1; n <= kPlanetTextureCount; ++n) {
    Loaded p(dataFolder() / planetFile(n));
    ASSERT_TRUE(p.ok);
    // The last column meets the first as smoothly as neighbouring columns meet each other.
    double neighbours = 0;
    // A width of 256 has 255 neighbouring pairs, hence the division by one less than the width.
    for (unsigned x = 0; x + 1 < kPlanetWidth; ++x) neighbours += p.lineDifference(x, x + 1);
    neighbours /= kPlanetWidth - 1;
    // The limit scales with the picture's own detail: a neighbour mean of 2 allows a seam of 6.
    // The added 1.0 leaves a very smooth picture some room.
    EXPECT_LE(p.lineDifference(kPlanetWidth - 1, 0), 2.5 * neighbours + 1.0) << n;
  }
}

TEST_F(GameImagesTest, BackgroundTileRepeatsWithoutASeamAndIsDark) {
  Loaded back(dataFolder() / "back.tga");
  ASSERT_TRUE(back.ok);
  // One size serves both directions because the tile is square, 128 by 128.
  const unsigned size = back.image.width;
  double columns = 0, rows = 0, brightness = 0;
  for (unsigned i = 0; i + 1 < size; ++i) {
    columns += back.lineDifference(i, i + 1);
    rows += back.lineDifference(i, i + 1, true);
  }
  columns /= size - 1;
  rows /= size - 1;
  // The tile repeats both ways, so the last column is held against the first and the last row
  // against the first row.
  EXPECT_LE(back.lineDifference(size - 1, 0), 2.5 * columns + 1.0);
  EXPECT_LE(back.lineDifference(size - 1, 0, true), 2.5 * rows + 1.0);
  for (unsigned y = 0; y < size; ++y)
    for (unsigned x = 0; x < size; ++x)
      brightness += back.channel(x, y, 0) + back.channel(x, y, 1) + back.channel(x, y, 2);
  // The sum covers three channels of each pixel, so this is the mean channel value on a scale of 0
  // to 255.
  EXPECT_LT(brightness / (3.0 * size * size), 40.0) << "labels are drawn over it";
}

TEST_F(GameImagesTest, MakingThemAgainGivesTheSameBytes) {
  // Its own folder: other test runs on the machine may be making images at the same time.
  const fs::path again =
      fs::path(::testing::TempDir()) / ("vq_images_again_" + std::to_string(getpid()));
  // Clears what an earlier run with the same process number may have left, so that only fresh
  // files are compared.
  fs::remove_all(again);
  fs::create_directories(again);
  const std::string command = std::string(VQ_BINARY_DIR) + "/tools/make_textures " + again.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> names = {"back.tga", "logo.tga"};
  for (int n = 1; n <= kPlanetTextureCount; ++n) names.push_back(planetFile(n));
  // The files are compared byte for byte, headers and encoding included, so the tool's output must
  // not depend on the time, the folder or unseeded random numbers.
  for (const std::string& name : names)
    EXPECT_TRUE(bytesOf(again / name) == bytesOf(dataFolder() / name)) << name;
  fs::remove_all(again);
}

// The tool has to report the failure through its exit status. Its error output is discarded to
// keep the expected complaint out of the test log.
TEST_F(GameImagesTest, ToolRefusesAFolderItCannotWrite) {
  const std::string command =
      std::string(VQ_BINARY_DIR) + "/tools/make_textures /nonexistent/folder 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
