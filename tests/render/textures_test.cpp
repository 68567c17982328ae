// Textures under a real GL: the table is filled from the data folder, texels arrive in RGB
// order, filters and wrap modes follow the renderer, and failures leave texture name 0.
#include "render/textures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gl_window.h"
#include "render/tga.h"
#include "screen_fixture.h"
#include "support/scripted_host.h"
#include "tga_builder.h"

namespace fs = std::filesystem;

namespace {

// Runs image loading and upload against a live GL and reads the outcome back through GL queries.
// The fixture moves each test into a scratch folder, so the relative lookup of the image folder
// finds there just what the test has put in it. The generated images carry their own number as
// their red value, so an entry filled from the wrong file shows up in redOf. The texture table and
// softwareRenderer are globals shared by the tests and are therefore reset before and after each
// one. Some tests leave the table out and call LoadTga and then CreateTexture themselves, deleting
// the texture name at the end.
void writeFile(const fs::path& path, const Bytes& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A 2 x 2 image of one colour with red `shade` (blue, green, red in the file).
Bytes smallImage(uint8_t type, uint8_t bits, uint8_t shade) {
  const Bytes pixel = bits == 32 ? Bytes{0, 0, shade, 0x80} : Bytes{0, 0, shade};
  // 0x83 is a run chunk: the high bit marks a run and the low seven bits hold the length less one,
  // so 3 + 1 = 4 pixels fill the 2 x 2 image from one stored pixel.
  if (type == 10) return tgaHeader(10, 2, 2, bits) + Bytes{0x83} + pixel;
  return tgaHeader(2, 2, 2, bits) + repeated(pixel, 4);
}

// Each test runs in a fresh working directory and leaves the texture table empty.
class TexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the set-up ends here, `saved` stays empty, which is how TearDown knows that there is
    // nothing to undo.
    REQUIRE_GL_CONTEXT();
    saved = fs::current_path();
    // The process id keeps test programs that run at the same time out of each other's folder;
    // what an earlier process with the same id left behind is removed next.
    folder = fs::path(::testing::TempDir()) / ("vq_textures_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    clearTable();
    softwareRenderer = 0;
  }
  void TearDown() override {
    if (saved.empty()) return;
    clearTable();
    softwareRenderer = 0;
    // The working folder is restored before the scratch folder is deleted, so the process never
    // sits in a folder that no longer exists.
    fs::current_path(saved);
    fs::remove_all(folder);
  }
  static void clearTable() {
    for (TextureImage& t : ThisScreen.gl.textures) {
      // The GL name and the pixel buffer have to go before the entry is overwritten, because the
      // entry holds the handles needed to release them. This needs the GL context to be current.
      if (t.textureId) glDeleteTextures(1, &t.textureId);
      FreeTgaPixels(t);
      t = TextureImage{};
    }
  }
  // A data folder (named `name`) with every image the game loads.
  void makeDataFolder(const std::string& name) {
    fs::create_directory(folder / name);
    for (int n = 1; n <= kPlanetTextureCount; ++n) {
      char file[16];
      snprintf(file, sizeof file, "%02d.tga", n);
      // Odd numbers are run-length and multiples of 3 have 32 bits: 1 is run-length at 24, 2 raw
      // at 24, 3 run-length at 32 and 6 raw at 32, so both encodings meet both depths.
      writeFile(folder / name / file, smallImage(n % 2 ? 10 : 2, n % 3 ? 24 : 32, n));
    }
    writeFile(folder / name / "back.tga", smallImage(2, 24, 200));
    writeFile(folder / name / "logo.tga", smallImage(10, 32, 250));
  }
  static GLint parameter(GLuint texture, GLenum name) {
    // The texture stays bound after the call, as it does after redOf, so a check of the current
    // binding has to come before these helpers.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  // Red of texel (0, 0) of a texture.
  static int redOf(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> texels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // A texture without an image has size 0 and gives -1, which no red byte can equal.
    return texels.empty() ? -1 : texels[0];
  }

  fs::path saved, folder;
  // Each test gets a new fixture and with it a new host, so messages are counted per test.
  ScriptedHost host;
};

TEST_F(TexturesTest, FillsEveryEntryFromEitherSpellingOfTheFolder) {
  for (const char* name : {"data", "Data"}) {
    SCOPED_TRACE(name);
    // Both spellings are removed because "data" left over from the first pass would be found
    // before "Data" in the second.
    fs::remove_all(folder / "data");
    fs::remove_all(folder / "Data");
    makeDataFolder(name);
    EXPECT_EQ(FindDataFolder(), name);
    LoadTextures(ThisScreen.gl);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ThisScreen.gl.textures[0].textureId, 0u) << "entry 0 is not used";
    for (int n = 1; n <= kLogoTexture; ++n) {
      const TextureImage& t = ThisScreen.gl.textures[n];
      EXPECT_NE(t.textureId, 0u) << n;
      EXPECT_TRUE(glIsTexture(t.textureId)) << n;
      EXPECT_EQ(t.pixels, nullptr) << "pixels are released after the upload";
      EXPECT_EQ(t.width, 2u);
    }
    // Number 7 is odd and no multiple of 3, so this one comes from a run-length file of 24 bits.
    EXPECT_EQ(redOf(ThisScreen.gl.textures[7].textureId), 7);
    EXPECT_EQ(redOf(ThisScreen.gl.textures[kBackgroundTexture].textureId), 200);
    EXPECT_EQ(redOf(ThisScreen.gl.textures[kLogoTexture].textureId), 250);
    // Emptying the table keeps the second pass from succeeding on names left by the first.
    clearTable();
  }
}

TEST_F(TexturesTest, GameImagesFillTheTable) {
  // This leaves the scratch folder for the one with the real images; TearDown goes back to the
  // saved folder in any case.
  fs::current_path(VQ_BINARY_DIR);
  LoadTextures(ThisScreen.gl);
  EXPECT_TRUE(host.messages.empty());
  for (int n = 1; n <= kLogoTexture; ++n) EXPECT_NE(ThisScreen.gl.textures[n].textureId, 0u) << n;
  // It starts at -1 so that a query that writes nothing cannot pass for binding 0.
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "no image stays bound after the loading";
  auto widthOf = [](GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    return w;
  };
  EXPECT_EQ(widthOf(ThisScreen.gl.textures[1].textureId), 256);
  EXPECT_EQ(widthOf(ThisScreen.gl.textures[kBackgroundTexture].textureId), 128);
  EXPECT_EQ(widthOf(ThisScreen.gl.textures[kLogoTexture].textureId), 512);
}

TEST_F(TexturesTest, FiltersAndWrapModesFollowTheRenderer) {
  makeDataFolder("data");
  for (uint8_t software : {0, 1}) {
    SCOPED_TRACE(software);
    // The flag must be set before the load, since the filters are stored in the textures at that
    // time. The second pass loads over the first without clearing the table.
    softwareRenderer = software;
    LoadTextures(ThisScreen.gl);
    // Planets and background share this filter, while the logo is expected to be linear under both
    // renderers.
    const GLint planetFilter = software ? GL_NEAREST : GL_LINEAR;
    const GLuint planet = ThisScreen.gl.textures[12].textureId;
    const GLuint back = ThisScreen.gl.textures[kBackgroundTexture].textureId;
    const GLuint logo = ThisScreen.gl.textures[kLogoTexture].textureId;
    EXPECT_EQ(parameter(planet, GL_TEXTURE_MIN_FILTER), planetFilter);
    EXPECT_EQ(parameter(planet, GL_TEXTURE_MAG_FILTER), planetFilter);
    EXPECT_EQ(parameter(planet, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(parameter(planet, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(parameter(back, GL_TEXTURE_MIN_FILTER), planetFilter);
    EXPECT_EQ(parameter(back, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(back, GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(logo, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(logo, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(logo, GL_TEXTURE_WRAP_S), GL_CLAMP);
  }
}

TEST_F(TexturesTest, LoadingAgainReplacesTheTextures) {
  makeDataFolder("data");
  LoadTextures(ThisScreen.gl);
  // The names are copied out because the second load overwrites the entries that hold them.
  std::vector<GLuint> first;
  for (int n = 1; n <= kLogoTexture; ++n) first.push_back(ThisScreen.gl.textures[n].textureId);
  LoadTextures(ThisScreen.gl);
  EXPECT_TRUE(host.messages.empty());
  // Every entry holds a live texture of the second load, each name once...
  std::set<GLuint> second;
  for (int n = 1; n <= kLogoTexture; ++n) {
    const GLuint id = ThisScreen.gl.textures[n].textureId;
    EXPECT_TRUE(glIsTexture(id)) << n;
    second.insert(id);
  }
  // A set drops duplicates, so this size proves that no two entries share a texture.
  EXPECT_EQ(second.size(), static_cast<size_t>(kLogoTexture));
  // ...and a name of the first load is gone unless the GL handed it out again.
  for (GLuint id : first) {
    if (!second.count(id)) {
      EXPECT_FALSE(glIsTexture(id)) << "texture " << id << " was kept";
    }
  }
}

TEST_F(TexturesTest, MissingImagesEachShowAMessageAndKeepNameZero) {
  makeDataFolder("data");
  fs::remove(folder / "data" / "05.tga");
  fs::remove(folder / "data" / "logo.tga");
  // Three bytes cannot fill the first header block of 12, so this file opens but fails on reading,
  // unlike the two that are missing.
  writeFile(folder / "data" / "back.tga", Bytes{1, 2, 3});
  ::testing::internal::CaptureStderr();
  LoadTextures(ThisScreen.gl);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Besides the message boxes, stderr names each image that failed by its full path, and the
  // folders searched.
  const std::string data = fs::canonical(folder / "data").string();
  for (const char* name : {"/05.tga", "/back.tga", "/logo.tga"})
    EXPECT_NE(said.find(data + name + " could not be loaded"), std::string::npos) << said;
  // A neighbour that loaded must not be named among the failures.
  EXPECT_EQ(said.find("/04.tga"), std::string::npos) << said;
  // The text ends in a comma and a space, so the list has to go on with more folders after the two
  // of the working folder.
  EXPECT_NE(said.find("folders searched: " + fs::canonical(folder).string() + "/data, " +
                      fs::canonical(folder).string() + "/Data, "),
            std::string::npos)
      << said;
  ASSERT_EQ(host.messages.size(), 3u);
  // The messages come in loading order: planet 5, then the background, then the logo.
  EXPECT_EQ(host.messages[0].text, "Could not open texture file");
  EXPECT_EQ(host.messages[1].text, "Could not read file header");
  EXPECT_EQ(host.messages[2].text, "Could not open texture file");
  EXPECT_EQ(ThisScreen.gl.textures[5].textureId, 0u);
  EXPECT_EQ(ThisScreen.gl.textures[kBackgroundTexture].textureId, 0u);
  EXPECT_EQ(ThisScreen.gl.textures[kLogoTexture].textureId, 0u);
  // Entries 4 and 6 show that a failure neither stops the loading nor shifts the images that
  // follow.
  EXPECT_NE(ThisScreen.gl.textures[4].textureId, 0u);
  EXPECT_NE(ThisScreen.gl.textures[6].textureId, 0u);
}

TEST_F(TexturesTest, NoDataFolderAnywhereRefusesEveryImage) {
  // The test program's own folder has no data folder either.
  EXPECT_EQ(FindDataFolder(), "data");
  LoadTextures(ThisScreen.gl);
  EXPECT_EQ(host.messages.size(), static_cast<size_t>(kLogoTexture));
  for (const auto& m : host.messages) EXPECT_EQ(m.text, "Could not open texture file");
  for (const TextureImage& t : ThisScreen.gl.textures) EXPECT_EQ(t.textureId, 0u);
}

TEST_F(TexturesTest, OddWidthRowsArriveWhole) {
  // 3 x 3 at 24 bits: rows of 9 bytes, not a multiple of 4.
  Bytes pixels;
  // The reds run 1, 11, 21 up to 81, so each texel can be told from its neighbours.
  for (int i = 0; i < 9; ++i) pixels = pixels + Bytes{0, 0, static_cast<uint8_t>(10 * i + 1)};
  TempTga file(tgaHeader(2, 3, 3, 24) + pixels);
  TextureImage image{};
  ASSERT_TRUE(LoadTga(image, file.path.c_str()));
  CreateTexture(image, GL_CLAMP, GL_NEAREST);
  ASSERT_NE(image.textureId, 0u);
  std::vector<unsigned char> texels(9 * 3);
  // GL pads the rows it returns to 4 bytes by default. Rows of 9 would then start 12 bytes apart
  // and the last would end at byte 33, past the 27 bytes of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Nothing is bound here: the read relies on CreateTexture leaving its texture bound.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  // Had the upload taken rows as padded to 12 bytes, the second row would begin at byte 12, the
  // red of texel 4, and texel 3 would read 41 instead of 31.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(texels[3 * i], 10 * i + 1) << i;
  glDeleteTextures(1, &image.textureId);
}

TEST_F(TexturesTest, TextureKeepsColourButNotAlpha) {
  TempTga file(tgaHeader(2, 1, 1, 32) + Bytes{0x10, 0x20, 0x30, 0x05});
  TextureImage image{};
  ASSERT_TRUE(LoadTga(image, file.path.c_str()));
  // This is checked before CreateTexture because the pixels do not outlive the upload.
  EXPECT_EQ(image.pixels[3], 0x05) << "alpha stays in memory";
  CreateTexture(image, GL_CLAMP, GL_LINEAR);
  unsigned char texel[4] = {};
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  EXPECT_EQ(texel[0], 0x30);
  EXPECT_EQ(texel[1], 0x20);
  EXPECT_EQ(texel[2], 0x10);
  EXPECT_EQ(texel[3], 0xFF) << "the texture stores red, green and blue only";
  glDeleteTextures(1, &image.textureId);
}

// The game's own images of both depths arrive texel by texel in their colours: a 32-bit
// image read as 24-bit would shift every texel after the first by one byte.
TEST_F(TexturesTest, EveryTexelOfTheGamesImagesKeepsItsColour) {
  const fs::path data = fs::path(VQ_BINARY_DIR) / "data";
  std::set<int> depths;
  for (const char* name : {"logo.tga", "back.tga", "01.tga", "02.tga", "03.tga"}) {
    SCOPED_TRACE(name);
    TextureImage image{};
    ASSERT_TRUE(LoadTga(image, (data / name).c_str()));
    const int bytes = image.bitsPerPixel / 8;
    depths.insert(image.bitsPerPixel);
    const size_t texels = size_t(image.width) * image.height;
    std::vector<uint8_t> expected;
    // The step is the depth in bytes but only three are kept, so a 32-bit image drops its alpha
    // here just as the texture does. The copy is made while the pixels still exist.
    for (size_t i = 0; i < texels; ++i)
      for (int c = 0; c < 3; ++c) expected.push_back(image.pixels[i * bytes + c]);
    CreateTexture(image, GL_CLAMP, GL_NEAREST);
    ASSERT_NE(image.textureId, 0u);
    std::vector<uint8_t> uploaded(texels * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, uploaded.data());
    // `firstWrong` starts one past the last texel so that std::min can lower it; byte 7, for
    // example, belongs to texel 7 / 3 = 2.
    size_t wrong = 0, firstWrong = texels;
    for (size_t i = 0; i < expected.size(); ++i)
      if (uploaded[i] != expected[i]) {
        ++wrong;
        firstWrong = std::min(firstWrong, i / 3);
      }
    EXPECT_EQ(wrong, 0u) << "first wrong texel " << firstWrong;
    glDeleteTextures(1, &image.textureId);
  }
  // If the images were replaced by ones of a single depth, the loop would still pass but prove
  // less; this notices it.
  EXPECT_EQ(depths, (std::set<int>{24, 32})) << "both depths are among the images";
}

TEST_F(TexturesTest, ImageTheGlRefusesGetsNoTexture) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  ASSERT_GT(most, 0);
  ASSERT_LT(most, 65535);
  // Twice the limit is sure to be refused: a limit of 16384 gives a width of 32768 and a buffer of
  // 98304 bytes.
  const uint32_t width = static_cast<uint32_t>(most) * 2;
  TextureImage image{};
  image.width = width;
  image.height = 1;
  image.bitsPerPixel = 24;
  // CreateTexture takes over this buffer and releases it on failure too, so the test does not free
  // it.
  image.pixels = static_cast<uint8_t*>(calloc(width, 3));
  CreateTexture(image, GL_CLAMP, GL_LINEAR);
  EXPECT_EQ(image.textureId, 0u);
  EXPECT_EQ(image.pixels, nullptr);
}

}  // namespace

// The image folder of a copy whose program lies in <root>/bin (or <root>/games): beside it, or
// installed under <root>/share/games or, older, <root>/share, or the working folder's first.
TEST_F(TexturesTest, FolderIsLookedForInTheWorkingFolderThenBesideTheProgramThenShare) {
  // The folders are created from the least preferred to the most, so each changed answer shows
  // that the newcomer wins over everything made before it.
  const fs::path root = folder / "root", bin = root / "bin";
  const fs::path installed = root / "share" / "vorquendalithsar" / "data";
  const fs::path gamesLayout = root / "share" / "games" / "vorquendalithsar" / "data";
  fs::create_directories(folder / "work");
  fs::current_path(folder / "work");
  fs::create_directories(bin);
  EXPECT_EQ(FindDataFolderFrom(bin.string()), "data") << "none anywhere";
  fs::create_directories(root / "share" / "vorquendalithsar" / "Data");  // not the spelling
  EXPECT_EQ(FindDataFolderFrom(bin.string()), "data");
  fs::create_directories(root / "share" / "data");  // one level too high
  EXPECT_EQ(FindDataFolderFrom(bin.string()), "data");
  fs::create_directories(installed);
  EXPECT_EQ(FindDataFolderFrom(bin.string()), bin.string() + "/../share/vorquendalithsar/data");
  // The answer keeps its "/../" unresolved, so the string check fixes the spelling and this one
  // that it leads to the intended folder.
  EXPECT_TRUE(fs::equivalent(FindDataFolderFrom(bin.string()), installed));
  fs::create_directories(root / "share" / "games" / "data");  // without the game's folder
  EXPECT_EQ(FindDataFolderFrom(bin.string()), bin.string() + "/../share/vorquendalithsar/data");
  fs::create_directories(gamesLayout);
  EXPECT_EQ(FindDataFolderFrom(bin.string()),
            bin.string() + "/../share/games/vorquendalithsar/data")
      << "the games layout comes before an older install";
  EXPECT_TRUE(fs::equivalent(FindDataFolderFrom(bin.string()), gamesLayout));
  EXPECT_EQ(FindDataFolderFrom(""), "data") << "without a known program folder, only the work";
  // Beside the program the capital spelling counts, whereas under share it was passed over above.
  fs::create_directory(bin / "Data");
  EXPECT_EQ(FindDataFolderFrom(bin.string()), (bin / "Data").string());
  fs::create_directory("data");
  EXPECT_EQ(FindDataFolderFrom(bin.string()), "data");
  // "data" alone could also mean that nothing was found, so the folder must be shown to exist.
  EXPECT_TRUE(fs::is_directory(FindDataFolderFrom(bin.string())));
}
