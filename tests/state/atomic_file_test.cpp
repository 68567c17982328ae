// Atomic replacement: no temporary file outlives the next write of its target, long names
// save, permission bits and symbolic links stay, and saves killed at random moments never
// leave a broken file behind.
#include "state/atomic_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "state/gzip_file.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/sample_game.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a temporary folder of its own, and names() lists all that lies in it, so a
// temporary file left behind shows up as an extra name.
class AtomicFileTest : public GameTest {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_.dir()))
      found.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted before a test compares them
    // with a list.
    std::sort(found.begin(), found.end());
    return found;
  }
  Bytes bytes(const std::string& text) const { return Bytes(text.begin(), text.end()); }
  bool write(const std::string& name, const std::string& text) const {
    return writeFileAtomically(folder_.path(name), text.data(), text.size());
  }
  TempFolder folder_;
};

// A child that starts a write of `name` and dies in the middle of it, as a killed game would.
void dieWhileWriting(const std::string& path) {
  // The child is a copy of the test process and must not return into the test: it ends by SIGKILL
  // after 4 bytes, or by _exit, which skips the exit handlers inherited from the parent. SIGKILL
  // cannot be caught, so the destructor of AtomicFile does not run and whatever file the write had
  // made stays on disk.
  const pid_t child = ::fork();
  if (child == 0) {
    AtomicFile file(path);
    if (file.fd() >= 0 && ::write(file.fd(), "half", 4) == 4) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Tells the two ends apart: true after the SIGKILL, false when the child could not open or write
  // its file and left with code 1.
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child did not die inside its write";
}

TEST_F(AtomicFileTest, AKilledWritesFileIsGoneAfterTheNextWrite) {
  ASSERT_TRUE(write("a.gam", "first"));
  for (int i = 0; i < 3; ++i) dieWhileWriting(folder_.path("a.gam"));
  // Three killed writes leave 2 names, the target and one temporary file, so leftovers do not pile
  // up with each kill.
  EXPECT_EQ(names().size(), 2u) << "one temporary file for all killed writes of a target";
  EXPECT_TRUE(readFileBytes(folder_.path("a.gam")) == bytes("first"));

  ASSERT_TRUE(write("a.gam", "second"));
  EXPECT_EQ(names(), std::vector<std::string>{"a.gam"});
  EXPECT_TRUE(readFileBytes(folder_.path("a.gam")) == bytes("second"));
}

TEST_F(AtomicFileTest, WhileOneWriteGoesOnASecondOneOfTheTargetFails) {
  // Holds a write of x open, without a commit, while others are tried. The second write of x is
  // refused instead of mixing with the first, and y shows that the refusal is for this target
  // alone.
  AtomicFile first(folder_.path("x"));
  ASSERT_GE(first.fd(), 0);
  ASSERT_EQ(::write(first.fd(), "one", 3), 3);
  EXPECT_FALSE(write("x", "two"));
  EXPECT_TRUE(write("y", "other target"));
  // The commit puts the text in place and also frees the target: the write of "three" succeeds
  // although first is still in scope.
  EXPECT_TRUE(first.commit());
  EXPECT_TRUE(readFileBytes(folder_.path("x")) == bytes("one"));
  EXPECT_TRUE(write("x", "three"));
  EXPECT_EQ(names(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(AtomicFileTest, NamesUpToTheLongestTheSystemAllowsAreWritten) {
  // 255 bytes is the usual limit for one file name on Linux, so a temporary name made by adding to
  // a target name this long would not fit. The shorter lengths cover the range where a few added
  // characters begin to matter.
  for (size_t length : {size_t{240}, size_t{248}, size_t{250}, size_t{255}}) {
    // The ending takes 4 characters: for 255 there are 251 letters before it, and the whole name
    // has exactly the length under test.
    const std::string name = std::string(length - 4, 'V') + ".gam";
    ASSERT_TRUE(write(name, "game " + std::to_string(length))) << length;
    EXPECT_TRUE(readFileBytes(folder_.path(name)) == bytes("game " + std::to_string(length)));
    dieWhileWriting(folder_.path(name));
    ASSERT_TRUE(write(name, "again")) << length;
    EXPECT_EQ(names(), std::vector<std::string>{name}) << length;
    // Without this the names() check of the next length would find two files.
    fs::remove(folder_.path(name));
  }
}

TEST_F(AtomicFileTest, ReplacingKeepsThePermissionBits) {
  for (mode_t mode : {0600, 0640, 0604, 0755}) {
    ASSERT_TRUE(write("p", "old"));
    ASSERT_EQ(::chmod(folder_.path("p").c_str(), mode), 0);
    // The mode was changed after the first write, so the second has to take it from the file it
    // replaces, not from the umask.
    ASSERT_TRUE(write("p", "new"));
    struct stat info;
    ASSERT_EQ(::stat(folder_.path("p").c_str(), &info), 0);
    // 07777 drops the file type, which st_mode also holds, and keeps the permission, set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  // The usual 0666 for a new file less the mask 027 gives the 0640 expected below. The mask
  // belongs to the whole process, so the old one is put back after the write.
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(write("fresh", "new file"));
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(folder_.path("fresh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "a new file gets what the umask leaves";
}

TEST_F(AtomicFileTest, WritingToALinkReplacesTheFileItPointsTo) {
  fs::create_directory(folder_.path("saves"));
  ASSERT_TRUE(write("saves/real.gam", "old"));
  // A relative link is looked up from the folder the link lies in, not from the working directory.
  // The chain link goes through this one, so writing to it has to follow two links.
  fs::create_symlink("saves/real.gam", folder_.path("relative.gam"));
  fs::create_symlink(folder_.path("saves/real.gam"), folder_.path("absolute.gam"));
  fs::create_symlink("relative.gam", folder_.path("chain.gam"));
  fs::create_symlink("saves/none.gam", folder_.path("dangling.gam"));
  for (const char* link : {"relative.gam", "absolute.gam", "chain.gam"}) {
    // The text written is the link's own name, so each round expects something new and cannot pass
    // on what the round before left in real.gam.
    ASSERT_TRUE(write(link, link)) << link;
    EXPECT_TRUE(fs::is_symlink(folder_.path(link))) << link;
    EXPECT_TRUE(readFileBytes(folder_.path("saves/real.gam")) == bytes(link)) << link;
  }
  // The link leads to a file that does not exist yet: the write makes it and keeps the link. Under
  // WriteRule::kOwnFile the same situation is refused, see OwnLinkToNothing below.
  ASSERT_TRUE(write("dangling.gam", "made"));
  EXPECT_TRUE(fs::is_symlink(folder_.path("dangling.gam")));
  EXPECT_TRUE(readFileBytes(folder_.path("saves/none.gam")) == bytes("made"));
  std::vector<std::string> saves;
  for (const auto& entry : fs::directory_iterator(folder_.path("saves")))
    saves.push_back(entry.path().filename());
  std::sort(saves.begin(), saves.end());
  // A temporary file left in the folder of the real file, rather than beside the link, would show
  // up here.
  EXPECT_EQ(saves, (std::vector<std::string>{"none.gam", "real.gam"}));
}

// Saves killed at random moments: the file on disk is always a whole earlier save (or none),
// at most one temporary file lies beside it, and one good save later it is alone and whole.
TEST_F(AtomicFileTest, SavesKilledAtRandomMomentsLeaveNoBrokenFile) {
  constexpr int kKills = 100;
  fillSampleGame(31);
  const std::string target = folder_.path("Vexalune.gam");
  // The fixed seed repeats the waits, but where in a save a kill lands still depends on the speed
  // of the machine.
  std::mt19937 rng(2026);
  std::vector<uint8_t> content(kSavedGameSize);
  int killedMidWrite = 0;
  for (int trial = 0; trial < kKills; ++trial) {
    const pid_t child = ::fork();
    if (child == 0) {
      // Saves without end, so the child can only end by the parent's signal, as WIFSIGNALED checks
      // below.
      for (;;) writeSavedGame(target);
    }
    ASSERT_GT(child, 0);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 250000)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = names();
    ASSERT_LE(left.size(), 2u) << "trial " << trial;
    // Two names are the target with a temporary file beside it. A temporary file alone, before any
    // save was finished, is one name and is not counted.
    if (left.size() == 2) ++killedMidWrite;
    if (fs::exists(target)) {
      const GzipReadResult read = readGzipFile(target, content.data(), content.size());
      ASSERT_EQ(read.status, GzipReadStatus::kOk) << "trial " << trial;
      ASSERT_EQ(read.size, kSavedGameSize) << "trial " << trial;
    }
  }
  EXPECT_GT(killedMidWrite, kKills / 2) << "most kills should land inside a write";
  ASSERT_TRUE(writeSavedGame(target));
  EXPECT_EQ(names(), std::vector<std::string>{"Vexalune.gam"});
  const Bytes saved = serialized();
  // Clears the sample game, so that equal bytes afterwards can only come from the loaded file.
  resetGameState();
  ASSERT_EQ(loadSavedGame(target).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
  std::printf("kill trials: %d kills, %d inside a write\n", kKills, killedMidWrite);
}

// What a write meets at its path, under which rule, and whether it may replace it.
struct LinkCase {
  // Also becomes the last part of the test's name, where gtest takes no spaces or punctuation.
  const char* name;
  // Under kOwnFile a link is followed only inside its folder and to a file that exists; under
  // kChosenFile it may lead to another folder.
  WriteRule rule;
  // Makes what lies at folder/"target" (and beside it); false when this user cannot.
  bool (*make)(const TempFolder& folder, const TempFolder& elsewhere);
  bool written;  // the write goes through (to the file the link leads to)
};

// Returns true so that it can stand before && in the cases below. The length 3 leaves out the NUL
// of the literal.
bool plainFile(const std::string& path) {
  writeFileBytes(path, reinterpret_cast<const uint8_t*>("old"), 3);
  return true;
}
// The target is stored as given and need not exist: "none" makes a dangling link, and "real" means
// a file beside the link.
bool linkTo(const std::string& target, const std::string& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0;
}
// Giving a file away takes root's rights, so for other users this returns false and the case is
// skipped. The added number only makes the owner differ from the user running the test.
bool anotherUsers(const std::string& path) {
  return plainFile(path) && ::chown(path.c_str(), ::geteuid() + 4321, ::getegid()) == 0;
}
bool device(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// In each case f is the folder written to and e a second one outside it. The lambdas capture
// nothing, as they must to convert to the plain function pointer make.
const LinkCase kLinkCases[] = {
    {"OwnLinkInItsFolder", WriteRule::kOwnFile,
     [](const TempFolder& f, const TempFolder&) {
       return plainFile(f.path("real")) && linkTo("real", f.path("target"));
     },
     true},
    {"OwnLinkToAnotherFolder", WriteRule::kOwnFile,
     [](const TempFolder& f, const TempFolder& e) {
       return plainFile(e.path("real")) && linkTo(e.path("real"), f.path("target"));
     },
     false},
    {"ChosenLinkToAnotherFolder", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder& e) {
       // The same files as in the case above: the rule alone turns the refusal into a write.
       return plainFile(e.path("real")) && linkTo(e.path("real"), f.path("target"));
     },
     true},
    {"OwnLinkToNothing", WriteRule::kOwnFile,
     [](const TempFolder& f, const TempFolder&) { return linkTo("none", f.path("target")); },
     false},
    {"Fifo", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) {
       return ::mkfifo(f.path("target").c_str(), 0600) == 0;
     },
     false},
    {"LinkToAFifo", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) {
       return ::mkfifo(f.path("real").c_str(), 0600) == 0 && linkTo("real", f.path("target"));
     },
     false},
    {"Folder", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) {
       return ::mkdir(f.path("target").c_str(), 0700) == 0;
     },
     false},
    {"Device", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) { return device(f.path("target")); }, false},
    {"LinkToADevice", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) {
       return device(f.path("real")) && linkTo("real", f.path("target"));
     },
     false},
    {"AnotherUsersFile", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) { return anotherUsers(f.path("target")); }, false},
    {"LinkToAnotherUsersFile", WriteRule::kChosenFile,
     [](const TempFolder& f, const TempFolder&) {
       return anotherUsers(f.path("real")) && linkTo("real", f.path("target"));
     },
     false},
};

class AtomicFileRuleTest : public ::testing::TestWithParam<LinkCase> {};

// Only the player's own regular file is replaced, through a link only as far as the rule lets
// it; anything else stays exactly as it was and nothing is written anywhere.
TEST_P(AtomicFileRuleTest, ReplacesOnlyThePlayersOwnRegularFile) {
  const LinkCase& c = GetParam();
  TempFolder folder, elsewhere;
  if (!c.make(folder, elsewhere)) GTEST_SKIP() << "this user cannot make it (needs root)";
  // Sums up a folder, each entry by name, mode, inode and, for a regular file, content. The inode
  // gives away a file replaced by an equal one, and lstat describes a link itself, not what it
  // leads to.
  auto state = [](const TempFolder& f) {
    std::vector<std::string> seen;
    for (const auto& entry : fs::directory_iterator(f.dir())) {
      struct stat info;
      ::lstat(entry.path().c_str(), &info);
      std::string what = entry.path().filename().string() + " " + std::to_string(info.st_mode) +
                         " " + std::to_string(info.st_ino);
      // Only regular files are read: opening a fifo to read would wait for a writer that never
      // comes.
      if (S_ISREG(info.st_mode)) {
        const Bytes b = readFileBytes(entry.path());
        what += " " + std::string(b.begin(), b.end());
      }
      seen.push_back(what);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  const auto before = state(folder), beforeElsewhere = state(elsewhere);
  testing::internal::CaptureStderr();
  const bool written = writeFileAtomically(folder.path("target"), "new", 3, c.rule);
  // Fetched whether or not the write went through, since gtest allows one capture at a time and
  // this call ends it.
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, c.written);
  if (c.written) {
    EXPECT_TRUE(readFileBytes(folder.path("target")) == Bytes({'n', 'e', 'w'}));
    // Holds for each case that is written, as both have a link at the target.
    EXPECT_TRUE(fs::is_symlink(folder.path("target"))) << "the link stays";
  } else {
    EXPECT_EQ(state(folder), before);
    EXPECT_EQ(state(elsewhere), beforeElsewhere);
    EXPECT_NE(said.find("nothing was written"), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileRuleTest, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
