// The settings file of the additions: defaults, reading, damage, writing.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/temp_folder.h"

namespace {

// The settings are global to the process, so they are reset on both sides of each test: before, to
// start from the defaults, and after, so that no changed value reaches another test.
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
    // Must run between the start and the end of the capture; the tests use the returned text to
    // tell a quiet load from one that reports something.
    loadSettingsFrom(file);
    return ::testing::internal::GetCapturedStderr();
  }

  TempFolder folder;
  // Declared after folder because its initialiser calls folder.path().
  std::string file = folder.path(kSettingsFile);
};

// Settings that differ from the defaults in every field.
Settings changedSettings() {
  return Settings{.oneReportPerRound = true,
                  .autosave = false,
                  .windowWidth = 1024,
                  .windowHeight = 768,
                  .fullScreen = true};
}

// Goes through the public setters, which can refuse a value. The 1024 by 768 of changedSettings()
// lies within the accepted range, so all the fields arrive.
void apply(const Settings& s) {
  setShowRoundMessagesInOneReport(s.oneReportPerRound);
  setAutosaveEnabled(s.autosave);
  setWindowSize(s.windowWidth, s.windowHeight);
  setFullScreen(s.fullScreen);
}

TEST_F(SettingsTest, TheDefaults) {
  EXPECT_FALSE(showRoundMessagesInOneReport());
  EXPECT_TRUE(autosaveEnabled());
  EXPECT_EQ(settings().windowWidth, 639);
  EXPECT_EQ(settings().windowHeight, 479);
  EXPECT_FALSE(settings().fullScreen);
}

// Every field is changed first, so the defaults seen afterwards prove that loading resets the
// settings even when there is no file to read.
TEST_F(SettingsTest, AMissingFileGivesTheDefaultsQuietly) {
  apply(changedSettings());
  const std::string err = loadCapturingStderr();
  EXPECT_EQ(settings(), Settings{});
  EXPECT_EQ(err, "");
}

TEST_F(SettingsTest, WhatIsWrittenIsReadBack) {
  apply(changedSettings());
  ASSERT_TRUE(saveSettingsTo(file));
  // Without this reset the comparison below would pass even if nothing were read from the file.
  resetSettings();
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_EQ(settings(), changedSettings());
}

TEST_F(SettingsTest, TheFileIsAKeyFileWithNamedGroups) {
  // Each value differs from its default, so a key that was not recognised would show up as a
  // failed expectation.
  writeText(
      "[Messages]\nOneReportPerRound=true\n[Autosave]\nEnabled=false\n"
      "[Window]\nWidth=800\nHeight=600\nFullScreen=true\n");
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_TRUE(showRoundMessagesInOneReport());
  EXPECT_FALSE(autosaveEnabled());
  EXPECT_EQ(settings().windowWidth, 800);
  EXPECT_EQ(settings().windowHeight, 600);
  EXPECT_TRUE(settings().fullScreen);
}

// Damage to the structure discards the whole file: the second text sets OneReportPerRound=true
// after its broken group line, yet the result is the plain defaults. The message has to name the
// settings file.
TEST_F(SettingsTest, ADamagedFileGivesTheDefaultsAndAMessage) {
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

// Unlike a damaged structure, a bad value costs only its own key. In the first case "yes" is not
// taken as a boolean and falls back to false, while Enabled=false from the same file is still
// used.
TEST_F(SettingsTest, AnUnreadableValueGivesThatDefaultOnly) {
  struct Case {
    const char* text;
    Settings expected;
  };
  // Each dimension is judged separately. With Width=99 and Height=100 the width falls back to 639
  // and the height becomes 100; with 16384 and 16385 the width is used and the height falls back
  // to 479.
  const Case cases[] = {
      {"[Messages]\nOneReportPerRound=yes\n[Autosave]\nEnabled=false\n",
       Settings{.autosave = false}},
      {"[Window]\nWidth=wide\nHeight=600\n", Settings{.windowHeight = 600}},
      // The bounds: 100 and 16384 are used, one beyond is not.
      {"[Window]\nWidth=99\nHeight=100\n", Settings{.windowHeight = 100}},
      {"[Window]\nWidth=16384\nHeight=16385\n", Settings{.windowWidth = 16384}},
      {"[Window]\nWidth=-640\nHeight=480\n", Settings{.windowHeight = 480}},
  };
  // There is no reset between the cases, so each load must start from the defaults itself: the
  // first case turns autosave off, and the second expects it on again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeText(c.text);
    const std::string err = loadCapturingStderr();
    EXPECT_EQ(settings(), c.expected);
    EXPECT_NE(err.find("the default is used"), std::string::npos) << err;
  }
}

// A key that is absent is normal and draws no message, whereas one that is present but unreadable
// does.
TEST_F(SettingsTest, MissingKeysKeepTheirDefaultsQuietly) {
  writeText("[Autosave]\nEnabled=false\n");
  EXPECT_EQ(loadCapturingStderr(), "");
  EXPECT_EQ(settings(), Settings{.autosave = false});
}

// Saving updates the existing file rather than writing a new one from the known settings, so
// comments, unknown keys and unknown groups survive. Enabled=false is there because it was loaded
// before the save.
TEST_F(SettingsTest, WritingKeepsThePlayersCommentsAndOtherKeys) {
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
  // The folder is missing, so the file cannot be created; the save returns false, reports it on
  // stderr and leaves nothing at that path.
  const std::string blocked = folder.path("no_such_folder/") + kSettingsFile;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettingsTo(blocked));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be written"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(blocked));
}

// The setter takes both dimensions or neither, unlike the file reader. The call with 99 and 600
// leaves the height at 479 too, and the one with 800 and 16385 leaves the width at 639. The limits
// 100 and 16384 are themselves accepted.
TEST_F(SettingsTest, AWindowSizeOutsideTheBoundsIsNotTaken) {
  setWindowSize(99, 600);
  setWindowSize(800, 16385);
  EXPECT_EQ(settings().windowWidth, 639);
  EXPECT_EQ(settings().windowHeight, 479);
  setWindowSize(100, 16384);
  EXPECT_EQ(settings().windowWidth, 100);
  EXPECT_EQ(settings().windowHeight, 16384);
}

// For the functions that take no path: they use kSettingsFile relative to the working folder,
// which is a temporary one here.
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
  // With the file gone, a further save would recreate it and be seen, which is how the next call
  // is shown to write nothing.
  std::filesystem::remove(kSettingsFile);
  saveSettingsIfChanged();  // read from the file just written and unchanged: nothing written
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
  setAutosaveEnabled(false);
  saveSettingsIfChanged();
  // Loading starts from the defaults, where autosave is on, so the false below can only come from
  // the file.
  loadSettings();
  EXPECT_FALSE(autosaveEnabled());
}

// A missing file is filled with the defaults at the first opportunity, but a damaged one is left
// byte for byte, so the player can still repair it. Once a setting changes, a readable file
// replaces it.
TEST_F(SettingsInWorkingFolderTest, ADamagedFileStaysUntilASettingChanges) {
  const std::string damaged = "[Window\nWidth=800\n";
  writeFileBytes(kSettingsFile, reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
  ::testing::internal::CaptureStderr();
  loadSettings();
  ::testing::internal::GetCapturedStderr();
  saveSettingsIfChanged();
  Bytes kept = readFileBytes(kSettingsFile);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);
  setFullScreen(true);
  saveSettingsIfChanged();
  loadSettings();
  // The width of 800 in the damaged text was never taken, so only the new full-screen value
  // differs from the defaults.
  EXPECT_EQ(settings(), Settings{.fullScreen = true});
}

}  // namespace
