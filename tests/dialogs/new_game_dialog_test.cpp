/*
 * Checks which settings the new game dialog offers and what OK and cancel do with them. A scripted
 * step plays the user while runNewGameDialog() has the dialog open; afterwards the tests look at
 * PlayerNames, PlayerType, Options, the map extents and the preferences file. The offered values
 * come from the file if there is one and from the defaults otherwise, with the plain map option
 * also taken from the running game. OK stores the choices in the globals and in the file, while
 * cancel leaves both untouched. The file name is relative, so a test works inside its own
 * temporary directory.
 */
#include "dialogs/new_game_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/scripted_host.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using D = NewGameDialog;

constexpr const char* kPrefsFile = "vexalune.prefs";
// Twelve names fill bytes 0 to 251, 21 bytes each for 20 characters and a terminator. Six player
// types follow at 252, the option flags at 258 and a zero at 259.
constexpr size_t kPrefsSize = 260;

// Each test runs in a fresh working directory, where the preferences file
// lives.
class NewGameDialogTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Saved before the change, since TearDown() has to bring the whole process back to this
    // directory.
    previous_ = fs::current_path();
    ASSERT_FALSE(folder_.dir().empty());
    fs::current_path(folder_.dir());
  }
  void TearDown() override {
    // Goes back before the fixture and its temporary folder are destroyed.
    fs::current_path(previous_);
    GameTest::TearDown();
  }

  // A preferences file as the game writes it: names, types, flags, one zero
  // byte.
  static Bytes prefsBytes(const std::vector<std::string>& names, std::vector<uint8_t> types,
                          uint8_t flags) {
    // Starting from zeros ends and pads the names, which are copied below without their
    // terminators, and leaves the last byte at 0.
    Bytes b(kPrefsSize, 0);
    for (size_t e = 0; e < names.size(); ++e)
      std::memcpy(&b[e * kNameSize], names[e].c_str(), names[e].size());
    for (size_t p = 0; p < types.size(); ++p) b[252 + p] = types[p];
    b[258] = flags;
    return b;
  }
  static void writeFile(const Bytes& bytes) { writeFileBytes(kPrefsFile, bytes); }
  static Bytes readFile() { return readFileBytes(kPrefsFile); }

  // Queues the step first, because runNewGameDialog() returns only after the dialog has closed.
  // The result is true after OK and false after cancel.
  bool run(ScriptedHost::Step step) {
    host_.onNextDialog(std::move(step));
    return runNewGameDialog();
  }

  static std::vector<std::string> shownNames(Dialog& d) {
    std::vector<std::string> names;
    for (int id : D::kNameIds) names.push_back(d.text(id));
    return names;
  }

  static const std::vector<int>& optionIds() {
    static const std::vector<int> ids = {
        D::kNeutralProduceShipsId, D::kUnknownTeritoryId, D::kExamineWrecksId, D::kAlienAttacksId,
        D::kPlanetsCanRevoltId,    D::kPlain2DMapId,      D::kSimpleRulesId};
    return ids;
  }

  TempFolder folder_;
  fs::path previous_;
  ScriptedHost host_;
};

// Two names for each of the six slots. The dialog shows the first eight, for slots 0 to 3; the
// last four belong to slots 4 and 5, which it has no fields for.
const std::vector<std::string> kFileNames = {"Ann", "Vega",   "Bo",   "Rigel", "Cy",  "Deneb",
                                             "Di",  "Altair", "Xeno", "Hive",  "Bot", "Forge"};

TEST_F(NewGameDialogTest, WithoutAFileTheDefaultsAreOffered) {
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(d.caption(), "Dialog");
    EXPECT_EQ(shownNames(d), (std::vector<std::string>{"Player1", "Dirt", "Player2", "Stone",
                                                       "Player3", "Ground", "Player4", "Sand"}));
    EXPECT_EQ(d.selection(D::kTypeIds[0]), kHumanPlayer);
    for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(d.selection(D::kTypeIds[slot]), kBlade);
    for (int id : optionIds()) EXPECT_FALSE(d.checked(id)) << id;
    // The position in this list is also the value stored in PlayerType and in the file, 0 for No
    // Player up to 6 for Roderick. Reordering the items would change what existing files mean.
    EXPECT_EQ(d.declaration(D::kTypeIds[0])->items,
              (std::vector<std::string>{"No Player", "Human Player", "Blade", "Doraperem",
                                        "1010011010", "Azrael", "Roderick"}));
  });
}

TEST_F(NewGameDialogTest, PlainMapStaysCheckedWhenTheRunningGameIsFlat) {
  Options.plain2DMap = 1;
  run([](Dialog& d, ScriptedHost&) { EXPECT_TRUE(d.checked(D::kPlain2DMapId)); });
  // The file's flags leave the plain map off, yet it must stay checked because the running game is
  // flat. Alien attacks, set only in the file, must show as well.
  writeFile(prefsBytes(kFileNames, {1, 1, 0, 0, 0, 0}, kFlagAlienAttacks));
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_TRUE(d.checked(D::kPlain2DMapId));
    EXPECT_TRUE(d.checked(D::kAlienAttacksId));
  });
}

TEST_F(NewGameDialogTest, TheFileIsOfferedOverTheDefaults) {
  // The type values differ from the defaults in all four shown slots. The last two, 3 and 4,
  // belong to the slots without controls.
  writeFile(prefsBytes(kFileNames, {0, 6, 5, 1, 3, 4}, kFlagUnknownTeritory | kFlagSimpleRules));
  run([](Dialog& d, ScriptedHost&) {
    EXPECT_EQ(shownNames(d), std::vector<std::string>(kFileNames.begin(), kFileNames.begin() + 8));
    EXPECT_EQ(d.selection(D::kTypeIds[0]), kNoPlayer);
    EXPECT_EQ(d.selection(D::kTypeIds[1]), kRoderick);
    EXPECT_EQ(d.selection(D::kTypeIds[2]), kAzrael);
    EXPECT_EQ(d.selection(D::kTypeIds[3]), kHumanPlayer);
    EXPECT_TRUE(d.checked(D::kUnknownTeritoryId));
    EXPECT_TRUE(d.checked(D::kSimpleRulesId));
    EXPECT_FALSE(d.checked(D::kExamineWrecksId));
  });
}

TEST_F(NewGameDialogTest, NamesAreLimitedToTwentyCharacters) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  run([&](Dialog& d, ScriptedHost& h) {
    for (int id : D::kNameIds) EXPECT_EQ(d.declaration(id)->maxLength, 20) << id;
    h.type(d, D::kNameIds[0], twenty);
    EXPECT_EQ(d.text(D::kNameIds[0]), twenty);
    // 23 characters are typed and the last three must be dropped, in the field and later in
    // PlayerNames.
    h.type(d, D::kNameIds[7], twenty + "UVW");
    EXPECT_EQ(d.text(D::kNameIds[7]), twenty);
    h.click(d, kIdOk);
  });
  EXPECT_STREQ(PlayerNames[0], twenty.c_str());
  EXPECT_STREQ(PlayerNames[7], twenty.c_str());
}

TEST_F(NewGameDialogTest, OkStoresTheChoicesWritesTheFileAndSetsTheExtents) {
  writeFile(prefsBytes(kFileNames, {1, 2, 2, 2, 3, 4}, 0));
  // None of the extents has the value OK should give it, so the checks below fail unless all three
  // are set.
  maxX = maxY = maxZ = 4;
  EXPECT_TRUE(run([](Dialog& d, ScriptedHost& h) {
    h.type(d, D::kNameIds[2], "Eve");
    h.type(d, D::kNameIds[3], "Spica");
    h.choose(d, D::kTypeIds[1], kHumanPlayer);
    h.choose(d, D::kTypeIds[3], kNoPlayer);
    // The file's flags are 0, so both boxes start unchecked and one click turns each of them on.
    h.click(d, D::kPlain2DMapId);
    h.click(d, D::kPlanetsCanRevoltId);
    h.click(d, kIdOk);
  }));
  EXPECT_STREQ(PlayerNames[0], "Ann");
  EXPECT_STREQ(PlayerNames[2], "Eve");
  EXPECT_STREQ(PlayerNames[3], "Spica");
  EXPECT_STREQ(PlayerNames[8], "Xeno");  // slots 4 and 5 keep the file's values
  EXPECT_STREQ(PlayerNames[11], "Forge");
  // Slot 1 changed from 2 to 1 and slot 3 from 2 to 0; slots 0 and 2 were left alone, and 3 and 4
  // come from the file.
  const uint8_t types[6] = {1, 1, 2, 0, 3, 4};
  EXPECT_EQ(std::memcmp(PlayerType, types, sizeof types), 0);
  EXPECT_EQ(Options.plain2DMap, 1);
  EXPECT_EQ(Options.planetsCanRevolt, 1);
  EXPECT_EQ(Options.alienAttacks, 0);
  EXPECT_EQ(maxX, 9);
  EXPECT_EQ(maxY, 9);
  // A plain map is a single layer, so z ends at 0 while x and y keep the full range of 0 to 9.
  EXPECT_EQ(maxZ, 0);

  Bytes file = readFile();
  ASSERT_EQ(file.size(), kPrefsSize);
  // Compares all 252 bytes, so the padding behind the names must match too, not just their text.
  EXPECT_EQ(std::memcmp(file.data(), PlayerNames, sizeof PlayerNames), 0);
  EXPECT_EQ(std::memcmp(&file[252], types, sizeof types), 0);
  EXPECT_EQ(file[258], kFlagPlain2DMap | kFlagPlanetsCanRevolt);
  EXPECT_EQ(file[259], 0);
}

TEST_F(NewGameDialogTest, OkWritesTheFileEvenWhenNothingChanged) {
  Options.plain2DMap = 0;
  // Starts flat in extent but with the plain map option off, so OK has to bring the third
  // dimension back to 9.
  maxZ = 0;
  run([](Dialog& d, ScriptedHost& h) { h.click(d, kIdOk); });
  Bytes file = readFile();
  ASSERT_EQ(file.size(), kPrefsSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[0])), "Player1");
  EXPECT_EQ(file[252], kHumanPlayer);
  EXPECT_EQ(maxZ, 9);
}

TEST_F(NewGameDialogTest, AbbrechenChangesNothing) {
  // A running game loaded from a save, with settings the file does not hold.
  copyText(PlayerNames[0], "Loaded");
  // Gives the running game other values than the file, so that copying the file into the globals
  // when the dialog opens would be noticed.
  PlayerType[0] = kAzrael;
  PlayerType[4] = kDoraperem;
  Options.unknownTeritory = 1;
  maxZ = 0;
  const Bytes before = prefsBytes(kFileNames, {1, 2, 2, 2, 0, 0}, 0);
  writeFile(before);
  char names[sizeof PlayerNames];
  std::memcpy(names, PlayerNames, sizeof names);
  uint8_t types[sizeof PlayerType];
  std::memcpy(types, PlayerType, sizeof types);
  const GameOptions options = Options;

  EXPECT_FALSE(run([](Dialog& d, ScriptedHost& h) {
    EXPECT_EQ(d.text(kIdCancel), "Abbrechen");
    // The dialog offers the file's name, not "Loaded" from the running game, so the offered values
    // must be held apart from the globals until OK.
    EXPECT_EQ(d.text(D::kNameIds[0]), "Ann");
    h.type(d, D::kNameIds[0], "Changed");
    h.choose(d, D::kTypeIds[0], kBlade);
    h.click(d, D::kSimpleRulesId);
    h.click(d, kIdCancel);
  }));
  EXPECT_EQ(std::memcmp(names, PlayerNames, sizeof names), 0);
  EXPECT_EQ(std::memcmp(types, PlayerType, sizeof types), 0);
  EXPECT_EQ(std::memcmp(&options, &Options, sizeof options), 0);
  EXPECT_EQ(maxZ, 0);
  // The file must also keep its old bytes, although a name, a type and an option were changed
  // before the cancel.
  EXPECT_EQ(readFile(), before);
}

}  // namespace
