// The preferences file, in a temporary working directory.
#include "state/preferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each test gets its own folder. kPreferencesFile is a relative name, so the helpers here and the
// code under test meet in the same file there.
class PreferencesTest : public GameTest {
 protected:
  void writeFile(const Bytes& bytes) {
    std::ofstream out(kPreferencesFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes readFile() {
    // A missing file reads as no bytes, which the size and content checks of the callers then
    // catch.
    std::ifstream in(kPreferencesFile, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A file as the game writes it: names "N0".."N11", types 1..6, `flags`.
  static Bytes sampleFile(uint8_t flags) {
    // Twelve names of 21 bytes fill 0 to 251, the six types 252 to 257, the flags sit at 258, and
    // the last byte, 259, stays 0.
    Bytes b(kPreferencesSize, 0);
    for (int i = 0; i < 12; ++i) std::snprintf(reinterpret_cast<char*>(&b[21 * i]), 21, "N%d", i);
    for (int p = 0; p < 6; ++p) b[252 + p] = static_cast<uint8_t>(p + 1);
    b[258] = flags;
    return b;
  }
  static uint8_t optionBits() { return packOptionFlags(); }

  TempWorkingDir dir;
  // Bound to a part of `dir`, so it has to be declared after it.
  const fs::path& folder = dir.path();
};

void expectDefaultNamesAndTypes() {
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(PlayerNames[i], kDefaultPlayerNames[i]) << i;
  const uint8_t types[6] = {1, 2, 2, 2, 0, 0};
  EXPECT_EQ(std::memcmp(PlayerType, types, 6), 0);
}

TEST_F(PreferencesTest, MissingFileGivesTheDefaults) {
  // Filled to the last byte, so that the checks on bytes 7 and 20 below prove clearing and not
  // just a NUL after the name.
  std::memset(PlayerNames, 'x', sizeof PlayerNames);
  PlayerType[4] = 6;
  unpackOptionFlags(0x5F, true);  // everything but Plain 2D Map on
  loadPreferences();
  expectDefaultNamesAndTypes();
  EXPECT_EQ(PlayerNames[0][7], 0);  // the entry's rest is cleared
  EXPECT_EQ(PlayerNames[0][20], 0);
  EXPECT_EQ(optionBits(), 0);
}

// One load: the sample file cut to `fileSize`, read over known options. A size of 258 ends just
// before the flags byte, 259 just behind it.
struct FlagCase {
  const char* what;
  int fileSize;  // bytes of sampleFile() kept
  uint8_t flags;
  uint8_t plainBefore;  // Plain 2D Map before the load
  uint8_t expectedBits;
};

TEST_F(PreferencesTest, OptionFlags) {
  const FlagCase cases[] = {
      {"all clear", 260, 0x00, 0, 0x00},
      {"all set", 260, 0x7F, 0, 0x7F},
      {"two bits", 260, 0x05, 0, 0x05},
      {"bit 0x80 means nothing", 260, 0x80, 0, 0x00},
      {"clear bit keeps Plain 2D Map on", 260, 0x01, 1, 0x21},
      {"no flags byte: all on", 258, 0x00, 0, 0x7F},
      {"flags byte without the last byte", 259, 0x02, 0, 0x02},
      {"short names: all on", 30, 0x00, 0, 0x7F},
  };
  for (const FlagCase& c : cases) {
    Bytes b = sampleFile(c.flags);
    b.resize(c.fileSize);
    writeFile(b);
    // The other six options start on, so a clear bit that failed to turn one off would show. The
    // call also clears Plain 2D Map, so `plainBefore` has to be set after it. In the fifth case
    // 0x01 is loaded while Plain 2D Map (0x20) is on, which gives 0x21.
    unpackOptionFlags(0x5F, true);
    Options.plain2DMap = c.plainBefore;
    loadPreferences();
    EXPECT_EQ(optionBits(), c.expectedBits) << c.what;
  }
}

TEST_F(PreferencesTest, FullFileReplacesNamesAndTypes) {
  writeFile(sampleFile(0));
  loadPreferences();
  EXPECT_STREQ(PlayerNames[0], "N0");
  EXPECT_STREQ(PlayerNames[11], "N11");
  for (int p = 0; p < 6; ++p) EXPECT_EQ(PlayerType[p], p + 1);
}

TEST_F(PreferencesTest, ShortFileLeavesTheRestAtTheDefaults) {
  Bytes b = sampleFile(0);
  b.resize(30);  // entry 0 whole, entry 1 up to its 9th byte
  std::memcpy(&b[21], "Abcdefghi", 9);
  writeFile(b);
  loadPreferences();
  EXPECT_STREQ(PlayerNames[0], "N0");
  EXPECT_STREQ(PlayerNames[1], "Abcdefghi");  // the default's NUL lies beyond
  EXPECT_STREQ(PlayerNames[2], "Player2");
  const uint8_t types[6] = {1, 2, 2, 2, 0, 0};
  EXPECT_EQ(std::memcmp(PlayerType, types, 6), 0);
}

TEST_F(PreferencesTest, HostileBytesAreMadeSafe) {
  Bytes b = sampleFile(0);
  // All 21 bytes are letters, so the load has to give up the last one for the NUL, which leaves 20
  // characters.
  std::memset(&b[0], 'A', 21);  // no NUL in entry 0
  // A bad type falls back to the default of its own slot, 2 for slot 2 and 0 for slot 5, and its
  // neighbours keep what the file says.
  b[252 + 2] = 7;               // no such player type
  b[252 + 5] = 255;
  writeFile(b);
  loadPreferences();
  EXPECT_EQ(std::strlen(PlayerNames[0]), 20u);
  EXPECT_EQ(PlayerType[2], 2);  // the slot's default
  EXPECT_EQ(PlayerType[5], 0);
  EXPECT_EQ(PlayerType[1], 2);  // valid types are kept
  EXPECT_EQ(PlayerType[3], 4);
}

TEST_F(PreferencesTest, SaveWritesTheRawLayout) {
  loadPreferences();
  std::memcpy(PlayerNames[3] + 10, "junk", 4);  // bytes after the NUL go out as they are
  unpackOptionFlags(0x7F, true);
  savePreferences();
  Bytes b = readFile();
  ASSERT_EQ(b.size(), 260u);
  EXPECT_EQ(std::memcmp(b.data(), PlayerNames, 252), 0);
  EXPECT_EQ(std::memcmp(&b[252], PlayerType, 6), 0);
  EXPECT_EQ(b[258], 0x7F);
  EXPECT_EQ(b[259], 0);
}

TEST_F(PreferencesTest, SlotsFourAndFiveSurviveARoundTrip) {
  // The sample gives slots 4 and 5 the types 5 and 6, where the defaults are 0, so falling back to
  // defaults would change the bytes compared.
  writeFile(sampleFile(0x12));
  loadPreferences();
  savePreferences();
  EXPECT_EQ(readFile(), sampleFile(0x12));
}

TEST_F(PreferencesTest, SaveReplacesWithoutLeavingTemporaryFiles) {
  // Longer than a preferences file: a save that wrote over the old bytes without replacing the
  // file would leave 240 of them at the end.
  writeFile(Bytes(500, 'z'));
  loadPreferences();
  savePreferences();
  EXPECT_EQ(readFile().size(), 260u);
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{kPreferencesFile});
}

TEST_F(PreferencesTest, UnwritablePlacesAreSilent) {
  loadPreferences();
  savePreferencesTo("no/such/folder/vexalune.prefs");  // no crash, nothing created
  EXPECT_FALSE(fs::exists("no"));
  // Permission bits do not hold root back, so the rest would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile(sampleFile(0));
  // No new file can be made in the folder now, though the old one is itself still writable. The
  // test passes only if the save does not write into the old file directly.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  unpackOptionFlags(0x7F, true);
  savePreferences();
  // Write permission has to come back before the folder's contents can be deleted.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(readFile(), sampleFile(0));  // the old file is kept whole
}

}  // namespace
