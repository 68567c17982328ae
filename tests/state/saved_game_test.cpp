/*
 * Checks writing, validating and loading of saved games against the global game tables. A typical
 * test fills the tables with a sample game, takes their bytes with serialized(), writes a file
 * that is whole or spoiled on purpose, and loads it over a different state. For refused files the
 * checksum of the running game is taken before and compared after, since a failed load must change
 * nothing. Spoiled content is made either by patching bytes at offsets counted by hand or by
 * setting a table value before serializing. The order matters there: the bytes must be taken
 * before runAnotherGame replaces the tables.
 */
#include "state/saved_game.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "state/gzip_file.h"
#include "state/value_ranges.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"
#include "support/scripted_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Byte offsets of some items, counted by hand from the file layout.
constexpr size_t kFlagsOffset = 20 + 308224 + 252 + 6;
// Each offset is the previous one plus the size of what lies between, so a change in the size of
// one item moves everything after it. The flags lie at 308502 and this byte at 308503;
// ItemsLieAtTheirOffsets checks that the chain ends at kSavedGameSize.
constexpr size_t kCurrentPlayerOffset = kFlagsOffset + 1;
constexpr size_t kIntelOffset = kCurrentPlayerOffset + 1 + 60;
constexpr size_t kGalaxyOffset = kIntelOffset + 2208000;
constexpr size_t kTransitOffset = kGalaxyOffset + 2208000;
constexpr size_t kAllianceOffset = kTransitOffset + 4800000;
constexpr size_t kTypesAgainOffset = kAllianceOffset + 18;
constexpr size_t kRoundOffset = kTypesAgainOffset + 6;
constexpr size_t kHomeXOffset = kRoundOffset + 4;
constexpr size_t kAutoTargetOffset = kHomeXOffset + 72;
constexpr size_t kAllowedOffset = kAutoTargetOffset + 48;

// The views of one sector lie next to each other, then the next sector follows. The same formula
// serves Intel and Galaxy, as both hold SectorView records; `grid` picks the table.
size_t viewOffset(size_t grid, int sector, int view) {
  return grid + (sector * kViewsPerSector + view) * sizeof(SectorView);
}
// Slots are grouped by sector in the same way, so slot 7 of sector 321 is record 321 *
// kSlotsPerSector + 7.
size_t slotOffset(int sector, int slot) {
  return kTransitOffset + (sector * kSlotsPerSector + slot) * sizeof(FleetSlot);
}

// Gives each test its own folder, and can make that folder refuse new files. The immutable flag
// has to be taken off in TearDown, which runs before folder_ is destroyed: while it is set,
// nothing in the folder can be deleted.
class SavedGameTest : public GameTest {
 protected:
  void TearDown() override {
    if (immutable_) setImmutable(false);
    GameTest::TearDown();
  }
  std::string path(const std::string& name) const { return folder_.path(name); }

  // Makes the test folder unwritable, also for root (immutable flag). False when this system
  // offers no way to do it.
  bool makeFolderReadOnly() {
    ::chmod(dir_.c_str(), 0555);
    // Root ignores the permission bits, so for root the chmod alone would not stop a write. The
    // result is kept so that TearDown undoes the flag just when it was really set.
    if (geteuid() == 0) immutable_ = setImmutable(true);
    std::string probe = path("probe");
    // Creating a file is the real test of whether the folder is closed, whatever chmod and the
    // flag call reported. O_EXCL makes sure that the probe is a new file.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe could be created, so the folder is still writable and the caller should skip its
    // test.
    return false;
  }

  // Must stay declared before dir_, which is a reference into it and is initialized after it.
  TempFolder folder_;
  const std::string& dir_ = folder_.dir();

 private:
  // Reads the folder's flags, changes the one bit and writes them back, so the other flags
  // survive. Returns false when the folder cannot be opened or the file system or the user's
  // rights do not allow the change.
  bool setImmutable(bool on) {
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // The flags are written back just when reading them succeeded; otherwise the zero start value
    // would wipe the flags that were set.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  // True once the flag has been set on the folder and must be removed again.
  bool immutable_ = false;
};

// ---------------------------------------------------------------------------------------------

TEST_F(SavedGameTest, SaveThenLoadGivesBackEveryTable) {
  fillSampleGame(1);
  // The bytes are taken before the reset, as the reference for the loaded tables.
  const Bytes saved = serialized();
  ASSERT_TRUE(writeSavedGame(path("a.gam")));

  // Wipes the tables, so that a match below can come from the file alone.
  resetGameState();
  LoadResult result = loadSavedGame(path("a.gam"));
  ASSERT_EQ(result.outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
  EXPECT_EQ(Session.gameRunning, 1);
}

TEST_F(SavedGameTest, FileIsTheTwentyItemsCompressedAtLevelNine) {
  fillSampleGame(2);
  ASSERT_TRUE(writeSavedGame(path("a.gam")));
  Bytes file = readFileBytes(path("a.gam"));
  ASSERT_GT(file.size(), 10u);
  EXPECT_EQ(file[0], 0x1f);  // gzip
  EXPECT_EQ(file[1], 0x8b);
  EXPECT_EQ(file[8], 2);  // the compressor used its slowest, best level

  // The buffer has 16 bytes to spare, so content that is too long shows up as a wrong size instead
  // of being cut to fit.
  Bytes content(kSavedGameSize + 16);
  GzipReadResult read = readGzipFile(path("a.gam"), content.data(), content.size());
  EXPECT_EQ(read.status, GzipReadStatus::kOk);
  ASSERT_EQ(read.size, kSavedGameSize);
  content.resize(read.size);
  EXPECT_TRUE(content == serialized());
}

// Sets single values in the tables and looks for them at the hand-counted offsets. A round trip
// alone would not notice two items that changed places in both writing and reading.
TEST_F(SavedGameTest, ItemsLieAtTheirOffsets) {
  Options.plain2DMap = 1;
  Options.planetsCanRevolt = 1;
  currentPlayer = 3;
  Alliance[1].partner = 3;
  PlayerType[2] = kAzrael;
  // Four different bytes show the byte order: the lowest, 0x04, must come first and 0x01 last.
  roundNumber = 0x01020304;
  homeX[0] = -1;
  copyText(Session.autoMoveTarget[3], "123");
  allianceAllowed[5] = 1;
  Bytes b = serialized();
  EXPECT_EQ(std::string(b.begin(), b.begin() + 20), "Vorquendalithsar 0.5");
  EXPECT_EQ(b[kFlagsOffset], kFlagPlain2DMap | kFlagPlanetsCanRevolt);
  EXPECT_EQ(b[kCurrentPlayerOffset], 3);
  // An alliance record takes 3 bytes with the partner first, so the partner of record 1 is at
  // offset 3.
  EXPECT_EQ(b[kAllianceOffset + 3], 3);
  EXPECT_EQ(b[kTypesAgainOffset + 2], kAzrael);
  // The player types are stored twice, here just before the option flags and again after the
  // alliances.
  EXPECT_EQ(b[kFlagsOffset - 6 + 2], kAzrael);
  EXPECT_EQ(b[kRoundOffset], 0x04);
  EXPECT_EQ(b[kRoundOffset + 3], 0x01);
  EXPECT_EQ(b[kHomeXOffset], 0xff);
  // A target takes 4 bytes, three characters and the ending zero, so target 3 starts at 12.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kAutoTargetOffset + 12])), "123");
  EXPECT_EQ(b[kAllowedOffset + 5], 1);
  // The last item is 6 bytes long and ends exactly where the file does.
  EXPECT_EQ(kAllowedOffset + 6, kSavedGameSize);
}

TEST_F(SavedGameTest, LoadSetsOptionsFromTheBitsAndKeepsTheScreenState) {
  fillSampleGame(3);
  unpackOptionFlags(kFlagSimpleRules | kFlagAlienAttacks, true);
  ASSERT_TRUE(writeSavedGame(path("a.gam")));

  resetGameState();
  // Sets seven option bits before loading, so the load has to clear options as well as set them.
  unpackOptionFlags(0x7f, true);
  EventDisplay.nextIndex = 7;  // a message walk under way
  ASSERT_EQ(loadSavedGame(path("a.gam")).outcome, LoadOutcome::kLoaded);

  EXPECT_EQ(packOptionFlags(), kFlagSimpleRules | kFlagAlienAttacks);
  EXPECT_EQ(Options.simpleRules, 1);
  EXPECT_EQ(Options.unknownTeritory, 0);
  // The message walk is not part of the file, so loading must leave its position alone.
  EXPECT_EQ(EventDisplay.nextIndex, 7);
  EXPECT_EQ(Session.gameRunning, 1);
}

// The map's extents follow from the option bit. The flat game must bring maxZ from 9 to 0, and the
// cube game loaded after it must bring it back to 9.
TEST_F(SavedGameTest, PlainMapBitSwitchesTheExtentsBothWays) {
  Options.plain2DMap = 1;
  ASSERT_TRUE(writeSavedGame(path("flat.gam")));
  Options.plain2DMap = 0;
  ASSERT_TRUE(writeSavedGame(path("cube.gam")));

  maxX = maxY = maxZ = 9;
  ASSERT_EQ(loadSavedGame(path("flat.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(maxX, 9);
  EXPECT_EQ(maxY, 9);
  EXPECT_EQ(maxZ, 0);
  EXPECT_EQ(Options.plain2DMap, 1);

  ASSERT_EQ(loadSavedGame(path("cube.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(maxZ, 9);
  EXPECT_EQ(Options.plain2DMap, 0);
}

TEST_F(SavedGameTest, PlainUncompressedFileLoads) {
  fillSampleGame(4);
  const Bytes saved = serialized();
  // The serialized bytes go to disk without gzip; the loader has to take such a file as well.
  writeFileBytes(path("plain.gam"), saved.data(), saved.size());
  resetGameState();
  ASSERT_EQ(loadSavedGame(path("plain.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
}

TEST_F(SavedGameTest, TruncatedFilesAreRefusedAndChangeNothing) {
  fillSampleGame(5);
  const Bytes content = serialized();
  ASSERT_TRUE(writeSavedGame(path("whole.gam")));
  const Bytes packed = readFileBytes(path("whole.gam"));
  // Puts a different game in the tables, so a partial load of a cut file would change the
  // checksum.
  runAnotherGame();
  const uLong before = gameChecksum();

  // The compressed file, cut across its whole length and inside its trailer.
  std::vector<size_t> cuts;
  // The first cut, at i = 0, is an empty file; the others are spread evenly up to 119/120 of the
  // length.
  for (size_t i = 0; i < 120; ++i) cuts.push_back(packed.size() * i / 120);
  // The gzip trailer is 8 bytes, a 4-byte check value and a 4-byte length. Without any part of it
  // the data cannot be confirmed, even if it unpacks in full.
  for (size_t back = 1; back <= 8; ++back) cuts.push_back(packed.size() - back);
  for (size_t cut : cuts) {
    writeFileBytes(path("cut.gam"), packed.data(), cut);
    LoadOutcome outcome = loadSavedGame(path("cut.gam")).outcome;
    EXPECT_EQ(outcome, LoadOutcome::kDamaged) << "cut at " << cut << " of " << packed.size();
  }

  // The uncompressed content, cut in memory at a few hundred places.
  for (size_t i = 0; i < 400; ++i) {
    size_t cut = content.size() * i / 400;
    // The length is judged even where the magic is cut as well: at i = 0 there is no content at
    // all, and the answer is still kWrongLength.
    EXPECT_EQ(validateSavedGame(content.data(), cut).check, SavedGameCheck::kWrongLength)
        << "cut at " << cut;
  }
  EXPECT_EQ(validateSavedGame(content.data(), content.size() - 1).check,
            SavedGameCheck::kWrongLength);
  // and a few plain files through the loader, one of them a byte too long
  for (size_t cut : {size_t{0}, size_t{19}, size_t{20}, kGalaxyOffset + 5, kSavedGameSize - 1}) {
    // With 19 bytes the magic lacks its last character, and with 0 it is absent. Both count as
    // damaged, not as a foreign file, because what is there does not contradict the magic.
    writeFileBytes(path("cut.gam"), content.data(), cut);
    EXPECT_EQ(loadSavedGame(path("cut.gam")).outcome, LoadOutcome::kDamaged) << cut;
  }
  Bytes longer = content;
  longer.push_back(0);
  writeFileBytes(path("long.gam"), longer.data(), longer.size());
  EXPECT_EQ(loadSavedGame(path("long.gam")).outcome, LoadOutcome::kDamaged);
  // and compressed files with something after their one stream: a byte, or the stream again
  Bytes trailing = packed;
  trailing.push_back(0);
  Bytes twice = packed;
  // Gzip allows several streams in one file, and many readers join them. Here a second stream
  // makes the file invalid.
  twice.insert(twice.end(), packed.begin(), packed.end());
  for (const Bytes* file : {&trailing, &twice}) {
    writeFileBytes(path("more.gam"), file->data(), file->size());
    EXPECT_EQ(loadSavedGame(path("more.gam")).outcome, LoadOutcome::kDamaged) << file->size();
  }

  EXPECT_EQ(gameChecksum(), before);
  // A successful load sets this to 1, so 0 shows that none of the files was taken as a game.
  EXPECT_EQ(Session.gameRunning, 0);
}

TEST_F(SavedGameTest, DamagedCompressedDataIsRefused) {
  fillSampleGame(6);
  ASSERT_TRUE(writeSavedGame(path("whole.gam")));
  const Bytes packed = readFileBytes(path("whole.gam"));
  runAnotherGame();
  const uLong before = gameChecksum();

  // The check value of the content (the 4 bytes before the length at the very end), and bytes
  // inside the compressed data.
  std::vector<size_t> spots = {packed.size() - 8, packed.size() - 5, packed.size() - 3};
  for (int i = 1; i < 10; ++i) spots.push_back(packed.size() * i / 10);
  for (size_t spot : spots) {
    Bytes damaged = packed;
    // XOR with a value other than zero changes the byte whatever it was, so no case passes through
    // unspoiled.
    damaged[spot] ^= 0x5a;
    writeFileBytes(path("bad.gam"), damaged.data(), damaged.size());
    LoadOutcome outcome = loadSavedGame(path("bad.gam")).outcome;
    EXPECT_EQ(outcome, LoadOutcome::kDamaged) << "byte " << spot << " of " << packed.size();
  }
  EXPECT_EQ(gameChecksum(), before);
}

// `count` bytes from `offset` become `value`.
struct Patch {
  // Becomes the test's name, with characters that are not letters or digits replaced, so it has to
  // be unique among the patches.
  const char* what;
  size_t offset;
  uint8_t value;
  // More than one byte is needed for texts, where the whole field is overwritten.
  size_t count = 1;
};

// Joins the folder and helpers of SavedGameTest with a Patch parameter; each patch runs as a test
// of its own.
class OutOfRangeTest : public SavedGameTest, public ::testing::WithParamInterface<Patch> {};

TEST_P(OutOfRangeTest, IsRefusedAndChangesNothing) {
  fillSampleGame(7);
  // A fleet in flight at a known slot, so that the patches of slot fields hit one in flight.
  TransitTable[321][7] = FleetSlot{};
  // With ships, an owner and turns left, the slot counts as in flight, and rules apply to it that
  // a free slot escapes. Owner -1 is refused here but accepted in a slot without ships.
  TransitTable[321][7].fighters = 12;
  TransitTable[321][7].owner = 2;
  TransitTable[321][7].turnsLeft = 3;
  TransitTable[321][7].techLevel = 1.0;
  Bytes content = serialized();
  // Unpatched, the game is valid: the patch alone is what is refused.
  ASSERT_EQ(validateSavedGame(content.data(), content.size()).check, SavedGameCheck::kOk);
  std::memset(&content[GetParam().offset], GetParam().value, GetParam().count);
  writeFileBytes(path("bad.gam"), content.data(), content.size());
  // Runs after the bad file is written, because it replaces the tables; the checksum then
  // describes the game that must survive.
  runAnotherGame();
  const uLong before = gameChecksum();

  EXPECT_EQ(validateSavedGame(content.data(), content.size()).check, SavedGameCheck::kOutOfRange);
  LoadResult result = loadSavedGame(path("bad.gam"));
  EXPECT_EQ(result.outcome, LoadOutcome::kOutOfRange);
  EXPECT_FALSE(result.problem.empty());
  EXPECT_EQ(gameChecksum(), before);
}

// Offsets of the owner byte inside a sector view and inside a fleet, added to the offset of the
// record.
constexpr size_t kOwner = offsetof(SectorView, owner);
constexpr size_t kFleetOwner = offsetof(Fleet, owner);

// Owners and turns are signed bytes, so 0xfd stands for -3 and 200 for -56. A 0x80 in the fourth
// byte of a 4-byte number sets its sign. Runs of 'A' or '7' fill a text to its end and leave no
// ending zero: the event text patch starts at 20 + 1023 * 301 + 1 = 307944 and ends 300 bytes
// later, where the player names begin.
INSTANTIATE_TEST_SUITE_P(
    Fields, OutOfRangeTest,
    ::testing::Values(
        Patch{"galaxy owner 6", viewOffset(kGalaxyOffset, 17, 0) + kOwner, 6},
        Patch{"galaxy owner -3", viewOffset(kGalaxyOffset, 999, 5) + kOwner, 0xfd},
        Patch{"intel owner 100", viewOffset(kIntelOffset, 0, 3) + kOwner, 100},
        Patch{"garrison owner",
              viewOffset(kGalaxyOffset, 5, 0) + offsetof(SectorView, fleets) + 3 * sizeof(Fleet) +
                  kFleetOwner,
              9},
        Patch{"owner copy",
              viewOffset(kIntelOffset, 5, 1) + offsetof(SectorView, ownerFleetCopy) + kFleetOwner,
              0xfb},
        Patch{"ally copy",
              viewOffset(kIntelOffset, 6, 1) + offsetof(SectorView, allyFleetCopy) + kFleetOwner,
              7},
        Patch{"flight owner none", slotOffset(321, 7) + kFleetOwner, 0xff},
        Patch{"flight owner 6", slotOffset(321, 7) + kFleetOwner, 6},
        Patch{"flight turns negative", slotOffset(321, 7) + offsetof(Fleet, turnsLeft), 200},
        Patch{"free slot owner", slotOffset(900, 149) + kFleetOwner, 0x80},
        Patch{"partner 7", kAllianceOffset + 3 * 3, 7}, Patch{"partner -1", kAllianceOffset, 0xff},
        Patch{"first partner 7", kAllianceOffset, 7},
        Patch{"current player 6", kCurrentPlayerOffset, 6},
        Patch{"current player -1", kCurrentPlayerOffset, 0xff},
        Patch{"player type", kFlagsOffset - 6 + 1, 7},
        Patch{"player type again", kTypesAgainOffset + 5, 200},
        Patch{"home x -2", kHomeXOffset + 4, 0xfe}, Patch{"home x 10", kHomeXOffset + 8, 10},
        Patch{"home y", kHomeXOffset + 24 + 12, 10},
        Patch{"home z", kHomeXOffset + 48 + 20 + 3, 0x80},
        Patch{"round negative", kRoundOffset + 3, 0x80},
        Patch{"planet name", viewOffset(kGalaxyOffset, 2, 0) + offsetof(SectorView, name), 'A', 23},
        Patch{"intel name", viewOffset(kIntelOffset, 999, 5) + offsetof(SectorView, name), 'A', 23},
        Patch{"player name", 20 + 308224 + 11 * 21, 'A', 21},
        Patch{"event text", 20 + 1023 * 301 + 1, 'A', 300},
        Patch{"automove target", kAutoTargetOffset + 4 * 2, '7', 4},
        Patch{"last automove target", kAutoTargetOffset + 4 * 3, '7', 4}),
    [](const ::testing::TestParamInfo<Patch>& info) {
      // GoogleTest accepts letters, digits and underscores in these names, so "galaxy owner -3"
      // becomes "galaxy_owner__3".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The counterpart of the refusal tests: unusual values that a real game can reach must pass. A
// limit made too tight would lock players out of their own saved games.
TEST_F(SavedGameTest, ValuesAtTheEdgesOfTheirRangesAreAccepted) {
  fillSampleGame(8);
  currentPlayer = 5;
  homeX[2] = -1;
  homeY[2] = 9;
  homeZ[2] = 0;
  // Partner 6 is the highest accepted value; the patches above show 7 being refused.
  Alliance[4] = AllianceRecord{6, kMaxAllianceShare, 0};
  PlayerType[0] = kRoderick;
  Galaxy[10][0].owner = kOwnerNone;
  // A sector without a planet may keep a negative tech level, while a planet in the present needs
  // at least 1.
  Galaxy[10][0].hasPlanet = 0;
  Galaxy[10][0].production = 0.0;
  Galaxy[10][0].techLevel = -kMaxTechLevel;  // a planet bombarded away
  Intel[10][5].owner = 5;
  Galaxy[10][0].fleets[6].owner = kOwnerNone;
  Galaxy[10][0].fleets[6].fighters = kMaxShipCount;
  Galaxy[10][0].fleets[6].techLevel = kMaxTechLevel;
  // The garrison of a destroyed planet that studied wrecks has the sector's level.
  Galaxy[10][0].fleets[1].fighters = 523;
  // A fleet may have a negative tech level in this case too, as it takes over the level of its
  // sector.
  Galaxy[10][0].fleets[1].techLevel = -kMaxTechLevel;
  // A planet's present at the low and the high ends.
  SectorView& low = Galaxy[11][0];
  low.hasPlanet = 1;
  low.owner = kOwnerNeutral;
  low.techLevel = 1.0;
  low.combatRate = 1;
  // Production and morale have a range on both sides of zero; defenses and destroyer progress
  // start at 0.
  low.production = -kMaxProduction;
  low.defenses = 0;
  low.morale = -kMaxMorale;
  low.destroyerProgress = 0;
  SectorView& high = Galaxy[12][0];
  high.hasPlanet = 1;
  high.owner = 5;
  high.techLevel = kMaxTechLevel;
  high.combatRate = kMaxCombatRate;
  high.production = kMaxProduction;
  high.defenses = kMaxDefenses;
  high.morale = kMaxMorale;
  // The highest progress allowed; 100 is refused in the test of hand-made values.
  high.destroyerProgress = 99;
  high.infoAge = kMaxInfoAge;
  // A new game's oldest snapshot: a planet flag without owner, tech level or combat rate.
  Galaxy[12][5] = SectorView{};
  // Allowed in an old snapshot, but in the present view, index 0, a planet without an owner is
  // refused.
  Galaxy[12][5].hasPlanet = 1;
  Galaxy[12][5].owner = kOwnerNone;
  // Negative ship counts are accepted in Intel down to -kMaxShipCount. In Galaxy even -1 is
  // refused, in the present and in the snapshots.
  Intel[13][2].fleets[1].fighters = -kMaxShipCount;  // a stale copy charged by launches
  Intel[13][2].ownerFleetCopy.destroyers = -kMaxShipCount;
  TransitTable[3][0] = FleetSlot{};
  TransitTable[3][0].owner = -1;
  TransitTable[3][0].turnsLeft = 200;  // a free slot: its travel time means nothing
  TransitTable[3][1] = FleetSlot{};
  TransitTable[3][1].destroyers = kMaxShipCount;
  TransitTable[3][1].owner = 5;
  // A fleet in flight needs a tech level of at least 1, so the zero of the fresh slot would not
  // do.
  TransitTable[3][1].techLevel = 1.0;
  TransitTable[3][1].combatRate = kMaxCombatRate;
  TransitTable[3][1].turnsLeft = kMaxTravelTurns;
  Session.autoMoveFighters[3] = kMaxAutoMoveCount;
  Session.autoMoveDestroyers[0] = 0;
  roundNumber = kMaxRound;
  const Bytes content = serialized();
  EXPECT_EQ(validateSavedGame(content.data(), content.size()).check, SavedGameCheck::kOk)
      << validateSavedGame(content.data(), content.size()).problem;
  // The round has two ends and one game can hold just one of them, so the lowest is validated in a
  // second pass.
  roundNumber = 0;
  const Bytes atStart = serialized();
  EXPECT_EQ(validateSavedGame(atStart.data(), atStart.size()).check, SavedGameCheck::kOk);
}

// Hand-made files, each one value of a valid game set just outside what a game can reach:
// each is refused with a message naming the field, and the running game stays as it was.
TEST_F(SavedGameTest, HandMadeValuesOutsideTheirRangesAreRefused) {
  // `breakIt` changes the live tables before they are serialized, and `problem` is a piece of text
  // that the refusal must contain. Checking the text proves that the intended rule refused the
  // file and not some other one.
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* problem;
  };
  // Sector 500 holds a planet of slot 2 with its garrison; slot 9 of sector 321 a fleet in
  // flight of slot 1.
  auto planet = []() -> SectorView& { return Galaxy[500][0]; };
  // The helpers return references, so a case can assign straight to the record in the table.
  auto garrison = []() -> Fleet& { return Galaxy[500][0].fleets[3]; };
  auto flight = []() -> FleetSlot& { return TransitTable[321][9]; };
  constexpr double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"garrison fighters INT_MAX", [&] { garrison().fighters = INT32_MAX; }, "fighter count"},
      {"garrison fighters above the limit", [&] { garrison().fighters = kMaxShipCount + 1; },
       "fighter count"},
      {"garrison fighters -1000", [&] { garrison().fighters = -1000; }, "fighter count"},
      {"garrison destroyers INT_MAX", [&] { garrison().destroyers = INT32_MAX; },
       "destroyer count"},
      {"history fighters -1", [] { Galaxy[500][2].fleets[3].fighters = -1; }, "fighter count"},
      {"knowledge fighters below the limit",
       [] { Intel[500][2].fleets[3].fighters = -kMaxShipCount - 1; }, "fighter count"},
      {"flight fighters INT_MAX", [&] { flight().fighters = INT32_MAX; }, "fighter count"},
      {"flight destroyers INT_MAX", [&] { flight().destroyers = INT32_MAX; }, "destroyer count"},
      {"flight tech level below 1", [&] { flight().techLevel = 0.5; }, "tech level"},
      {"flight travel 17 rounds", [&] { flight().turnsLeft = kMaxTravelTurns + 1; }, "travel time"},
      {"flight combat rate 76", [&] { flight().combatRate = 76; }, "combat rate"},
      {"round INT_MAX", [] { roundNumber = INT32_MAX; }, "round number"},
      {"round above the limit", [] { roundNumber = kMaxRound + 1; }, "round number"},
      {"planet tech level 1e300", [&] { planet().techLevel = 1e300; }, "tech level"},
      {"planet tech level inf", [&] { planet().techLevel = inf; }, "tech level"},
      {"planet tech level NaN", [&] { planet().techLevel = std::nan(""); }, "tech level"},
      {"planet tech level 0.99", [&] { planet().techLevel = 0.99; }, "tech level"},
      {"planet tech level above the limit", [&] { planet().techLevel = kMaxTechLevel * 1.0001; },
       "tech level"},
      {"garrison tech level inf", [&] { garrison().techLevel = inf; }, "tech level"},
      {"garrison tech level below minus the limit",
       [&] { garrison().techLevel = -kMaxTechLevel * 1.0001; }, "tech level"},
      {"garrison tech level NaN", [&] { garrison().techLevel = std::nan(""); }, "tech level"},
      {"knowledge tech level -inf", [] { Intel[500][2].techLevel = -inf; }, "tech level"},
      {"production NaN", [&] { planet().production = std::nan(""); }, "production"},
      {"production above the limit", [&] { planet().production = kMaxProduction * 2; },
       "production"},
      {"deep space production", [] { Galaxy[501][0].production = 3.0; }, "production"},
      {"combat rate 0", [&] { planet().combatRate = 0; }, "combat rate"},
      {"combat rate -128", [&] { planet().combatRate = -128; }, "combat rate"},
      {"combat rate 76", [&] { planet().combatRate = 76; }, "combat rate"},
      {"fleet combat rate -1", [&] { garrison().combatRate = -1; }, "combat rate"},
      {"defenses -1", [&] { planet().defenses = -1; }, "defenses"},
      {"defenses above the limit", [&] { planet().defenses = kMaxDefenses + 1; }, "defenses"},
      {"destroyer progress 100", [&] { planet().destroyerProgress = 100; }, "progress"},
      {"destroyer progress -1", [&] { planet().destroyerProgress = -1; }, "progress"},
      {"morale above the limit", [&] { planet().morale = kMaxMorale + 1; }, "morale"},
      {"morale INT_MIN", [&] { planet().morale = INT32_MIN; }, "morale"},
      {"info age 6", [] { Intel[500][2].infoAge = 6; }, "age"},
      {"hasPlanet 7 owner -2",
       [&] {
         // Two values are wrong at once here, and the message has to name the planet flag, not the
         // owner.
         planet().hasPlanet = 7;
         planet().owner = kOwnerNone;
       },
       "planet flag"},
      {"planet without owner byte", [&] { planet().owner = kOwnerNone; }, "owner byte"},
      {"plan category 5", [&] { planet().plan.order[4] = 5; }, "category"},
      {"plan kind 2", [&] { planet().plan.absolute = 2; }, "plan's kind"},
      {"default plan category 5", [] { defaultPlans[3].order[0] = 5; }, "category"},
      {"share given -128", [] { Alliance[1].shareGiven = -128; }, "share"},
      {"share received 127", [] { Alliance[2].shareReceived = 127; }, "share"},
      {"share given 100", [] { Alliance[0].shareGiven = 100; }, "share"},
      {"alliance permission 2", [] { allianceAllowed[4] = 2; }, "permission"},
      {"automove fighters 10000", [] { Session.autoMoveFighters[1] = 10000; }, "AUTOMOVE"},
      {"automove destroyers -1", [] { Session.autoMoveDestroyers[2] = -1; }, "AUTOMOVE"},
      {"flat map with ships above it", [] { Options.plain2DMap = 1; }, "flat map"},
      {"flat map with a fleet flying above it",
       [] {
         // The case before this one is refused because of ships standing in the upper layers. Here
         // those are removed, and so are the other flights there, so the fleet in sector 321 is
         // what remains to be found.
         Options.plain2DMap = 1;
         // Nothing in the present of the layers above the bottom one...
         for (int s = 0; s < kSectorCount; ++s)
           if (sectorZ(s) != 0) Galaxy[s][0] = SectorView{};
         for (int s = 0; s < kSectorCount; ++s)
           if (sectorZ(s) != 0 && s != 321)
             for (FleetSlot& f : TransitTable[s]) f = FleetSlot{};  // ...one fleet flies there
       },
       "flat map"},
  };
  for (const Case& c : cases) {
    // The previous case broke the tables and then replaced them with another game, so each case
    // builds its valid game anew.
    fillSampleGame(7);
    // Clears every view of both sectors in both tables, so nothing from the sample game mixes with
    // the values set below.
    for (int s = 500; s <= 501; ++s)
      for (int k = 0; k < kViewsPerSector; ++k) Galaxy[s][k] = Intel[s][k] = SectorView{};
    SectorView& v = Galaxy[500][0];
    v.hasPlanet = 1;
    copyText(v.name, "Vexalune");
    v.owner = 2;
    v.techLevel = 3.5;
    v.production = 20.0;
    v.combatRate = 40;
    // 18 fighters and 2 destroyers of owner 2 with no turns left; combat rate and tech level equal
    // those of the planet.
    v.fleets[3] = Fleet{18, 2, 40, {}, 3.5, 0, 2, {}};
    // View 2 gets the same valid planet in both tables, as the starting point of the history and
    // knowledge cases.
    Galaxy[500][2] = Intel[500][2] = v;
    Galaxy[501][0].owner = kOwnerNone;
    copyText(Galaxy[501][0].name, "Deep Space");
    // 12 fighters and 1 destroyer of owner 1, with 3 turns to go at tech level 1.5.
    TransitTable[321][9] = Fleet{12, 1, 30, {}, 1.5, 3, 1, {}};
    Bytes good = serialized();
    // The game must be valid before the case breaks it; otherwise a refusal would prove nothing
    // about the case.
    ASSERT_EQ(validateSavedGame(good.data(), good.size()).check, SavedGameCheck::kOk)
        << c.what << ": " << validateSavedGame(good.data(), good.size()).problem;

    c.breakIt();
    const Bytes content = serialized();
    writeFileBytes(path("bad.gam"), content.data(), content.size());
    runAnotherGame();
    const uLong before = gameChecksum();
    const LoadResult result = loadSavedGame(path("bad.gam"));
    EXPECT_EQ(result.outcome, LoadOutcome::kOutOfRange) << c.what;
    EXPECT_NE(result.problem.find(c.problem), std::string::npos)
        << c.what << ": " << result.problem;
    // The reason must also reach the message built for the player, not just the result.
    EXPECT_NE(loadFailureMessage(result, path("bad.gam")).find(result.problem), std::string::npos);
    EXPECT_EQ(gameChecksum(), before) << c.what;
  }
}

// Values the saved game holds twice, or bits nothing uses, are patched in the file itself.
TEST_F(SavedGameTest, DifferingPlayerTypesAndUnusedOptionBitAreRefused) {
  fillSampleGame(9);
  // A type that differs from both patched values, so either patch really makes the two copies
  // disagree.
  PlayerType[3] = kBlade;
  const Bytes good = serialized();
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    const char* problem;
  } cases[] = {
      {"second copy of the types", kTypesAgainOffset + 3, kAzrael, "two copies"},
      {"first copy of the types", kFlagsOffset - 6 + 3, kDoraperem, "two copies"},
      {"unused option bit", kFlagsOffset, 0x80, "option flags"},
  };
  for (const Case& c : cases) {
    Bytes content = good;
    // The option byte keeps its good bits and gains 0x80, so the unused bit is the single fault.
    // The other cases replace their byte outright.
    content[c.offset] =
        static_cast<uint8_t>(c.value | (c.offset == kFlagsOffset ? good[c.offset] : 0));
    const SavedGameVerdict verdict = validateSavedGame(content.data(), content.size());
    EXPECT_EQ(verdict.check, SavedGameCheck::kOutOfRange) << c.what;
    EXPECT_NE(std::string(verdict.problem).find(c.problem), std::string::npos)
        << c.what << ": " << verdict.problem;
  }
}

TEST_F(SavedGameTest, WrongMagicIsRefusedWithTheGamesMessage) {
  fillSampleGame(9);
  Bytes content = serialized();
  // The length stays right, so the changed last character of the magic is the one reason to refuse
  // the content.
  content[19] = '4';  // "Vorquendalithsar 0.4"
  writeFileBytes(path("old.gam"), content.data(), content.size());
  writeFileBytes(path("text.gam"), reinterpret_cast<const uint8_t*>("hello"), 5);
  // Longer than a saved game: its start names it as something else all the same.
  const Bytes other(10 * 1024 * 1024, 'x');
  // 10485760 bytes are more than the 9524718 of a saved game. The start has to be judged before
  // the length, or this file would be reported as damaged.
  writeFileBytes(path("long.gam"), other.data(), other.size());
  runAnotherGame();
  const uLong before = gameChecksum();

  EXPECT_EQ(validateSavedGame(content.data(), content.size()).check, SavedGameCheck::kWrongMagic);
  // "hello" is shorter than the magic but already differs from it, so it is a foreign file, unlike
  // a cut-off piece of the real magic.
  for (const char* name : {"old.gam", "text.gam", "long.gam"}) {
    LoadResult result = loadSavedGame(path(name));
    EXPECT_EQ(result.outcome, LoadOutcome::kWrongMagic) << name;
    EXPECT_EQ(loadFailureMessage(result, path(name)), "Not an VORQUENDALITHSAR game file!");
  }
  EXPECT_EQ(gameChecksum(), before);
}

TEST_F(SavedGameTest, FileThatCannotBeOpenedChangesNothing) {
  runAnotherGame();
  const uLong before = gameChecksum();
  // A folder is the second case: Linux lets it be opened for reading but not read as a file, and
  // the loader must report it like a missing one.
  for (const std::string& p : {path("missing.gam"), dir_}) {
    LoadResult result = loadSavedGame(p);
    EXPECT_EQ(result.outcome, LoadOutcome::kCannotOpen) << p;
    // The message has to contain the path, so the player sees which file was meant.
    EXPECT_NE(loadFailureMessage(result, p).find(p), std::string::npos);
  }
  EXPECT_EQ(gameChecksum(), before);
  EXPECT_EQ(Session.gameRunning, 0);
}

TEST_F(SavedGameTest, OverwriteLeavesOneValidFileWithTheNewGame) {
  fillSampleGame(10);
  ASSERT_TRUE(writeSavedGame(path("a.gam")));
  fillSampleGame(11);
  const Bytes second = serialized();
  ASSERT_TRUE(writeSavedGame(path("a.gam")));

  // Lists the whole folder, so a temporary file left over from either save would show.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"a.gam"});

  resetGameState();
  ASSERT_EQ(loadSavedGame(path("a.gam")).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == second);
}

TEST_F(SavedGameTest, SaveIntoUnwritableFolderKeepsTheOldFileAndTheGame) {
  fillSampleGame(12);
  ASSERT_TRUE(writeSavedGame(path("a.gam")));
  const Bytes oldFile = readFileBytes(path("a.gam"));
  fillSampleGame(13);
  const uLong before = gameChecksum();
  // Comes after the first save, which still needs a writable folder. Where the folder cannot be
  // closed, the test is skipped, as the saves below would succeed.
  if (!makeFolderReadOnly()) GTEST_SKIP() << "no way to make a folder read-only here";

  // The existing a.gam could still be written in place, since a closed folder does not protect the
  // contents of its files. The save fails because it needs to create a new file there first.
  EXPECT_FALSE(writeSavedGame(path("a.gam")));
  EXPECT_FALSE(writeSavedGame(path("b.gam")));
  EXPECT_TRUE(readFileBytes(path("a.gam")) == oldFile);
  EXPECT_FALSE(fs::exists(path("b.gam")));
  EXPECT_EQ(gameChecksum(), before);
}

TEST_F(SavedGameTest, SaveThatFailsHalfwayKeepsTheOldFile) {
  fillSampleGame(14);
  ASSERT_TRUE(writeSavedGame(path("a.gam")));
  const Bytes oldFile = readFileBytes(path("a.gam"));
  fillSampleGame(15);

  // The disk "fills up" after 4 KB: the write fails in the middle of the stream.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Lowers the soft limit alone. The hard limit stays, so the old value can be restored without
  // special rights.
  small.rlim_cur = 4096;
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write returns an error that the save can handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = writeSavedGame(path("a.gam"));
  // Put back before anything is checked, so the limit cannot disturb later writes, such as the
  // test's own output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_TRUE(readFileBytes(path("a.gam")) == oldFile);
  // One entry means that just a.gam is left and the half-written file was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
