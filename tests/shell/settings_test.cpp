// The settings file of the additions: defaults, reading, damage, writing.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/no_block.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"

namespace {

// Exercises the settings module through its public calls: loading a key file, refusing damaged
// input, changing values and writing them back. The values live in one record shared by the whole
// program, so the fixtures reset it before and after each test. One group of tests passes an
// explicit path in a temporary folder. The other works in a temporary current folder, where the
// calls without a path find the file by its usual name and the outcome of the load decides whether
// a later save may write. Tests usually move values off their defaults first, so a load that skips
// a field shows up.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }

  void writeText(const std::string& text) {
    writeFileBytes(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  std::string readText() {
    const Bytes bytes = readFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
  }
  // Loads `file` and returns what was written to stderr meanwhile.
  std::string loadCapturingStderr() {
    ::testing::internal::CaptureStderr();
    // The capture has to be running before the load, since messages are printed during it.
    // Googletest allows one stderr capture at a time, so a caller must not have its own open.
    loadSettingsFrom(file);
    return ::testing::internal::GetCapturedStderr();
  }

  // Declared before `file`, because members are initialised in declaration order and `file` is
  // built from this folder's path.
  TempFolder folder;
  std::string file = folder.path(kSettingsFile);
};

// Settings that differ from the defaults in every field.
Settings changedSettings() {
  // A field added to Settings must get a non-default value here as well. Left out, it would
  // silently take its default, and the tests that compare with this record could not tell a
  // restored field from a forgotten one.
  return Settings{.oneReportPerRound = true,
                  .alertsAtTurnStart = false,
                  .autosave = false,
                  .windowWidth = 1024,
                  .windowHeight = 768,
                  .fullScreen = true,
                  .colourSafePalette = true,
                  .showLegend = false,
                  .tooltips = false};
}

// Goes through the public setters rather than assigning the record, so the values have to pass the
// setters' own checks: 1024 x 768 lies within the 100 to 16384 that setWindowSize accepts. A new
// field needs its setter call here too, or the round trip fails.
void apply(const Settings& s) {
  setShowRoundMessagesInOneReport(s.oneReportPerRound);
  setShowAlertsAtTurnStart(s.alertsAtTurnStart);
  setAutosaveEnabled(s.autosave);
  setWindowSize(s.windowWidth, s.windowHeight);
  setFullScreen(s.fullScreen);
  setColourSafePalette(s.colourSafePalette);
  setLegendShown(s.showLegend);
  setTooltipsShown(s.tooltips);
}

TEST_F(SettingsTest, TheDefaults) {
  EXPECT_FALSE(showRoundMessagesInOneReport());
  EXPECT_TRUE(showAlertsAtTurnStart());
  EXPECT_TRUE(autosaveEnabled());
  EXPECT_EQ(settings().windowWidth, 639);
  EXPECT_EQ(settings().windowHeight, 479);
  EXPECT_FALSE(settings().fullScreen);
  EXPECT_FALSE(colourSafePalette());
  EXPECT_TRUE(legendShown());
  EXPECT_TRUE(tooltipsShown());
}

TEST_F(SettingsTest, AMissingFileGivesTheDefaultsQuietly) {
  // Starting from changed values shows that loading a missing file actively puts the defaults back
  // instead of leaving the record untouched.
  apply(changedSettings());
  const std::string err = loadCapturingStderr();
  EXPECT_EQ(settings(), Settings{});
  EXPECT_EQ(err, "");
}

TEST_F(SettingsTest, WhatIsWrittenIsReadBack) {
  apply(changedSettings());
  ASSERT_TRUE(saveSettingsTo(file));
  // Without this reset the comparison below would pass even if nothing were read, because memory
  // would still hold the changed values.
  resetSettings();
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_EQ(settings(), changedSettings());
}

TEST_F(SettingsTest, TheFileIsAKeyFileWithNamedGroups) {
  // The group and key names are spelled out by hand. The round trip above would still pass if
  // reader and writer renamed a key together; this text would not, so it protects files that
  // players already have.
  writeText(
      "[Messages]\nOneReportPerRound=true\nAlertsAtTurnStart=false\n[Autosave]\nEnabled=false\n"
      "[Window]\nWidth=800\nHeight=600\nFullScreen=true\n"
      "[Map]\nColourSafePalette=true\nShowLegend=false\nTooltips=false\n");
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_TRUE(colourSafePalette());
  EXPECT_FALSE(legendShown());
  EXPECT_FALSE(tooltipsShown());
  EXPECT_TRUE(showRoundMessagesInOneReport());
  EXPECT_FALSE(showAlertsAtTurnStart());
  EXPECT_FALSE(autosaveEnabled());
  EXPECT_EQ(settings().windowWidth, 800);
  EXPECT_EQ(settings().windowHeight, 600);
  EXPECT_TRUE(settings().fullScreen);
}

TEST_F(SettingsTest, ADamagedFileGivesTheDefaultsAndAMessage) {
  // Every text tries to set OneReportPerRound to true, and the record already holds true
  // beforehand. A result of false therefore rules out both a half-read file and old values left in
  // place.
  const char* damaged[] = {
      "OneReportPerRound=true\n",                     // a key outside any group
      "[Messages\nOneReportPerRound=true\n",          // an unclosed group
      "[Messages]\nOneReportPerRound true\n",         // no '='
      "\xff\xfe[Messages]\nOneReportPerRound=true\n"  // not UTF-8
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    apply(changedSettings());
    writeText(text);
    const std::string err = loadCapturingStderr();
    EXPECT_EQ(settings(), Settings{});
    EXPECT_NE(err.find(kSettingsFile), std::string::npos) << err;
  }
}

TEST_F(SettingsTest, AnUnreadableValueGivesThatDefaultOnly) {
  struct Case {
    const char* text;
    Settings expected;
  };
  // Each text pairs one unusable value with one good one, and `expected` names just the good one.
  // For Width=99 and Height=100 the width falls back to 639 while the height becomes 100: on
  // loading, the two sizes are judged separately.
  const Case cases[] = {
      {"[Messages]\nOneReportPerRound=yes\n[Autosave]\nEnabled=false\n",
       Settings{.autosave = false}},
      {"[Window]\nWidth=wide\nHeight=600\n", Settings{.windowHeight = 600}},
      // The bounds: 100 and 16384 are used, one beyond is not.
      {"[Window]\nWidth=99\nHeight=100\n", Settings{.windowHeight = 100}},
      {"[Window]\nWidth=16384\nHeight=16385\n", Settings{.windowWidth = 16384}},
      {"[Window]\nWidth=-640\nHeight=480\n", Settings{.windowHeight = 480}},
  };
  // There is no reset between cases, so every load must begin from the defaults. Otherwise the
  // autosave=false read in the first case would still be there in the second, which expects
  // autosave on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeText(c.text);
    const std::string err = loadCapturingStderr();
    EXPECT_EQ(settings(), c.expected);
    EXPECT_NE(err.find("the default is used"), std::string::npos) << err;
  }
}

TEST_F(SettingsTest, MissingKeysKeepTheirDefaultsQuietly) {
  writeText("[Autosave]\nEnabled=false\n");
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_EQ(settings(), Settings{.autosave = false});
}

TEST_F(SettingsTest, WritingKeepsThePlayersCommentsAndOtherKeys) {
  // The file has foreign keys in two places: Every inside a group the game uses, and Colour in a
  // group of its own. It has no Messages group, so saving must add one without rebuilding the
  // rest.
  writeText("# my notes\n[Autosave]\nEnabled=false\nEvery=3\n[Mine]\nColour=blue\n");
  loadSettingsFrom(file);
  setShowRoundMessagesInOneReport(true);
  ASSERT_TRUE(saveSettingsTo(file));
  const std::string text = readText();
  EXPECT_NE(text.find("# my notes"), std::string::npos) << text;
  EXPECT_NE(text.find("Every=3"), std::string::npos) << text;
  EXPECT_NE(text.find("Colour=blue"), std::string::npos) << text;
  EXPECT_NE(text.find("OneReportPerRound=true"), std::string::npos) << text;
  EXPECT_NE(text.find("Enabled=false"), std::string::npos) << text;
}

TEST_F(SettingsTest, AFailedWriteSaysSoAndLeavesTheOldFile) {
  // The parent folder does not exist, so the file cannot be created whatever rights the user has,
  // root included.
  const std::string blocked = folder.path("no_such_folder/") + kSettingsFile;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettingsTo(blocked));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be written"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(blocked));
}

TEST_F(SettingsTest, AWindowSizeOutsideTheBoundsIsNotTaken) {
  // The setter takes or refuses the pair as a whole: 800 would be a valid width, but with the
  // height 16385 it is dropped too and 639 stays. Both limits themselves are accepted, as the last
  // call shows.
  setWindowSize(99, 600);
  setWindowSize(800, 16385);
  EXPECT_EQ(settings().windowWidth, 639);
  EXPECT_EQ(settings().windowHeight, 479);
  setWindowSize(100, 16384);
  EXPECT_EQ(settings().windowWidth, 100);
  EXPECT_EQ(settings().windowHeight, 16384);
}

class SettingsInWorkingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  TempWorkingDir dir;
};

TEST_F(SettingsInWorkingFolderTest, TheFirstRunWritesTheFileOnceAChangeIsNeeded) {
  loadSettings();
  saveSettingsIfChanged();  // no file yet: the defaults are written for the player to edit
  ASSERT_TRUE(std::filesystem::exists(kSettingsFile));
  // Deleting the file makes a write visible: if the next call saved anything, the file would be
  // back.
  std::filesystem::remove(kSettingsFile);
  saveSettingsIfChanged();  // read from the file just written and unchanged: nothing written
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
  setAutosaveEnabled(false);
  saveSettingsIfChanged();
  // A missing file would load as autosave on, so reading false proves that the change was written.
  loadSettings();
  EXPECT_FALSE(autosaveEnabled());
}

// A damaged file is the player's to mend: it is not written over, not even when a setting
// changes (that change is not kept).
TEST_F(SettingsInWorkingFolderTest, ADamagedFileIsNeverWrittenOver) {
  const std::string damaged = "[Window\nWidth=800\n";
  writeFileBytes(kSettingsFile, reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
  ::testing::internal::CaptureStderr();
  // Captured just to keep the expected complaint out of the test output. The load must come first,
  // as it is what marks the file as damaged for the saves below.
  loadSettings();
  ::testing::internal::GetCapturedStderr();
  saveSettingsIfChanged();
  Bytes kept = readFileBytes(kSettingsFile);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
  setFullScreen(true);
  ::testing::internal::CaptureStderr();
  saveSettingsIfChanged();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("not written"), std::string::npos) << said;
  kept = readFileBytes(kSettingsFile);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
}

// A settings file that exists but cannot be used stays the player's to mend: the game starts
// with the defaults at once (a FIFO is not waited on) and leaves the file exactly as it was,
// even when a setting changes before the exit.
struct KeptCase {
  // Becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  bool (*make)(const std::string& path);  // false when it cannot be made here
};

const KeptCase kKeptCases[] = {
    {"Unparsable",
     [](const std::string& path) {
       const std::string text = "[Window\nWidth=800\n";
       writeFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
       return true;
     }},
    {"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
    {"Folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }},
    {"Unreadable",
     [](const std::string& path) {
       const std::string text = "[Window]\nWidth=800\n";
       // The text is valid on purpose: if the file could be read after all, a width of 800 would
       // break the check for the defaults. It is written before chmod takes the rights away.
       writeFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
       return ::chmod(path.c_str(), 0) == 0;
     }},
    {"LinkToACharacterDevice",
     [](const std::string& path) {
       // The test looks for the device under this same ".device" name, so the two must agree. If
       // mknod is refused, no link is made and the case is skipped.
       const std::string device = path + ".device";
       return ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
              ::symlink(device.c_str(), path.c_str()) == 0;
     }},
};

// What lies at `path`: its kind, mode, owner and bytes, to tell that nothing changed.
std::string describe(const std::string& path) {
  // lstat describes a link itself, not its target. The inode number reveals a file replaced by a
  // new one with equal bytes. Contents are read for regular files alone, since opening a FIFO for
  // reading would wait for a writer.
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino);
  if (S_ISREG(info.st_mode)) {
    const Bytes bytes = readFileBytes(path);
    what += " " + std::string(bytes.begin(), bytes.end());
  }
  return what;
}

class SettingsKeptTest : public ::testing::TestWithParam<KeptCase> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  TempWorkingDir dir;
};

TEST_P(SettingsKeptTest, StartsWithTheDefaultsAndLeavesTheFileAsItWas) {
  const KeptCase& c = GetParam();
  if (!c.make(kSettingsFile)) GTEST_SKIP() << "this user cannot make it (a device needs root)";
  const std::string before = describe(kSettingsFile);
  const std::string device = describe(std::string(kSettingsFile) + ".device");
  // In a child process that is not root (root reads a file of mode 000), stopped if it waits.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  EXPECT_TRUE(finishesWithin(10, [] {
    // The group is given up before the user, because a process that is no longer root may not
    // change its group. The folder was opened to everyone above, so a refused save cannot be
    // blamed on the folder's rights.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
    ::testing::internal::CaptureStderr();
    loadSettings();
    // Compared before the setters below change the record. The findings are folded into one
    // returned bool, as a failed expectation inside the child would not reach the parent's test
    // result.
    const bool defaults = settings() == Settings{};
    setFullScreen(true);
    setWindowSize(800, 600);
    saveSettingsIfChanged();
    // An explicit save must be refused as well, not just the one made when something has changed.
    const bool refused = !saveSettings();
    const std::string said = ::testing::internal::GetCapturedStderr();
    return defaults && refused && said.find(kSettingsFile) != std::string::npos &&
           said.find("left as it is") != std::string::npos;
  }));
  EXPECT_EQ(describe(kSettingsFile), before);
  EXPECT_EQ(describe(std::string(kSettingsFile) + ".device"), device);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsKeptTest, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                           return std::string(info.param.name);
                         });

// A settings link to a file in another folder is read, but never written through: a link
// planted among the game's files cannot make it overwrite a file elsewhere.
TEST_F(SettingsInWorkingFolderTest, ALinkToAnotherFoldersFileIsReadButNotWrittenThrough) {
  TempFolder elsewhere;
  const std::string target = elsewhere.path("profile");
  const std::string text = "[Window]\nWidth=800\n";
  writeFileBytes(target, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(::symlink(target.c_str(), kSettingsFile), 0);
  ::testing::internal::CaptureStderr();
  loadSettings();
  EXPECT_EQ(settings().windowWidth, 800);
  setFullScreen(true);
  saveSettingsIfChanged();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is a link to a file in another folder"), std::string::npos) << said;
  const Bytes kept = readFileBytes(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
  // Checks that the save did not replace the link with a regular file of its own.
  EXPECT_TRUE(std::filesystem::is_symlink(kSettingsFile));

  // A link to the player's own file in the same folder is written through, and stays.
  std::filesystem::remove(kSettingsFile);
  // Removing the link above left its target alone. The new link's relative target is resolved from
  // the folder holding the link, so both files are in the same place.
  writeFileBytes("mine.ini", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_EQ(::symlink("mine.ini", kSettingsFile), 0);
  // Loading again also brings full screen back to false, as the text has no such key; the setter
  // below then makes a real change to save.
  loadSettings();
  setFullScreen(true);
  saveSettingsIfChanged();
  EXPECT_TRUE(std::filesystem::is_symlink(kSettingsFile));
  // After the reset, full screen can be true only if the save reached mine.ini itself.
  resetSettings();
  loadSettingsFrom("mine.ini");
  EXPECT_TRUE(settings().fullScreen);
}

}  // namespace
