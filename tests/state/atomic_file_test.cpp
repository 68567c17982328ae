// Atomic replacement: no temporary file outlives the next write of its target, long names
// save, permission bits and symbolic links stay, and saves killed at random moments never
// leave a broken file behind.
#include "state/atomic_file.h"

#include <signal.h>
#include <sys/stat.h>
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

class AtomicFileTest : public GameTest {
 protected:
  // Lists everything in the folder, so a leftover temporary file shows up as an extra name. The
  // order of a directory listing is unspecified, hence the sort.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_.dir()))
      found.push_back(entry.path().filename());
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
  const pid_t child = ::fork();
  if (child == 0) {
    AtomicFile file(path);
    // SIGKILL cannot be caught, so no destructor runs and the half-written file stays as a real
    // kill would leave it. The exit below is reached only if the file could not be opened or
    // written, and the parent then sees a normal exit instead of a signal.
    if (file.fd() >= 0 && ::write(file.fd(), "half", 4) == 4) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child did not die inside its write";
}

TEST_F(AtomicFileTest, AKilledWritesFileIsGoneAfterTheNextWrite) {
  ASSERT_TRUE(write("a.gam", "first"));
  for (int i = 0; i < 3; ++i) dieWhileWriting(folder_.path("a.gam"));
  // The target and one leftover: the three killed writes did not each leave a file of their own.
  EXPECT_EQ(names().size(), 2u) << "one temporary file for all killed writes of a target";
  EXPECT_TRUE(readFileBytes(folder_.path("a.gam")) == bytes("first"));

  ASSERT_TRUE(write("a.gam", "second"));
  EXPECT_EQ(names(), std::vector<std::string>{"a.gam"});
  EXPECT_TRUE(readFileBytes(folder_.path("a.gam")) == bytes("second"));
}

// An open AtomicFile holds its target until it is committed. Meanwhile a second write to "x" fails
// without disturbing the first, a write to "y" goes through, and after the commit "x" can be
// written again.
TEST_F(AtomicFileTest, WhileOneWriteGoesOnASecondOneOfTheTargetFails) {
  AtomicFile first(folder_.path("x"));
  ASSERT_GE(first.fd(), 0);
  ASSERT_EQ(::write(first.fd(), "one", 3), 3);
  EXPECT_FALSE(write("x", "two"));
  EXPECT_TRUE(write("y", "other target"));
  EXPECT_TRUE(first.commit());
  EXPECT_TRUE(readFileBytes(folder_.path("x")) == bytes("one"));
  EXPECT_TRUE(write("x", "three"));
  EXPECT_EQ(names(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(AtomicFileTest, NamesUpToTheLongestTheSystemAllowsAreWritten) {
  // 255 bytes is the usual limit for a file name on Linux, and the temporary file has to fit
  // within it too, so its name cannot simply be the target's with something added. Taking 4 from
  // the length leaves room for ".gam".
  for (size_t length : {size_t{240}, size_t{248}, size_t{250}, size_t{255}}) {
    const std::string name = std::string(length - 4, 'V') + ".gam";
    ASSERT_TRUE(write(name, "game " + std::to_string(length))) << length;
    EXPECT_TRUE(readFileBytes(folder_.path(name)) == bytes("game " + std::to_string(length)));
    // Leaves a temporary file behind, to show that the next write also finds and removes it when
    // the name is this long.
    dieWhileWriting(folder_.path(name));
    ASSERT_TRUE(write(name, "again")) << length;
    EXPECT_EQ(names(), std::vector<std::string>{name}) << length;
    // The next length expects to find its own file alone in the folder.
    fs::remove(folder_.path(name));
  }
}

// Replacing a file puts a new one in its place, which would have the mode of a new file unless the
// old bits were carried over. The mask 07777 drops the file type from st_mode.
TEST_F(AtomicFileTest, ReplacingKeepsThePermissionBits) {
  for (mode_t mode : {0600, 0640, 0604, 0755}) {
    ASSERT_TRUE(write("p", "old"));
    ASSERT_EQ(::chmod(folder_.path("p").c_str(), mode), 0);
    ASSERT_TRUE(write("p", "new"));
    struct stat info;
    ASSERT_EQ(::stat(folder_.path("p").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  // The umask belongs to the whole process, so the old one is kept and put back. With 027 a new
  // file gets 0666 without those bits, which is 0640.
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
  // A relative link is resolved from the folder that holds it, not from the working folder. The
  // chain goes through this link to the same real file.
  fs::create_symlink("saves/real.gam", folder_.path("relative.gam"));
  fs::create_symlink(folder_.path("saves/real.gam"), folder_.path("absolute.gam"));
  fs::create_symlink("relative.gam", folder_.path("chain.gam"));
  fs::create_symlink("saves/none.gam", folder_.path("dangling.gam"));
  for (const char* link : {"relative.gam", "absolute.gam", "chain.gam"}) {
    // The content is the name of the link, so each pass can tell its own write from the one
    // before.
    ASSERT_TRUE(write(link, link)) << link;
    EXPECT_TRUE(fs::is_symlink(folder_.path(link))) << link;
    EXPECT_TRUE(readFileBytes(folder_.path("saves/real.gam")) == bytes(link)) << link;
  }
  // The link points to a file that does not exist yet; the write creates it and keeps the link.
  ASSERT_TRUE(write("dangling.gam", "made"));
  EXPECT_TRUE(fs::is_symlink(folder_.path("dangling.gam")));
  EXPECT_TRUE(readFileBytes(folder_.path("saves/none.gam")) == bytes("made"));
  // The temporary file could also be left beside the real file, where names() does not look, so
  // this folder is listed separately.
  std::vector<std::string> saves;
  for (const auto& entry : fs::directory_iterator(folder_.path("saves")))
    saves.push_back(entry.path().filename());
  std::sort(saves.begin(), saves.end());
  EXPECT_EQ(saves, (std::vector<std::string>{"none.gam", "real.gam"}));
}

// Saves killed at random moments: the file on disk is always a whole earlier save (or none),
// at most one temporary file lies beside it, and one good save later it is alone and whole.
TEST_F(AtomicFileTest, SavesKilledAtRandomMomentsLeaveNoBrokenFile) {
  constexpr int kKills = 100;
  fillSampleGame(31);
  const std::string target = folder_.path("Vexalune.gam");
  // The fixed seed repeats the same delays on each run, though where in a save the kill lands
  // still varies.
  std::mt19937 rng(2026);
  std::vector<uint8_t> content(kSavedGameSize);
  int killedMidWrite = 0;
  for (int trial = 0; trial < kKills; ++trial) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The child saves without end, so only the kill stops it. The delay before that is at most a
      // quarter of a second.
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
    // Two names mean the target and a temporary file. A temporary file alone, before the first
    // save has completed, is not counted.
    if (left.size() == 2) ++killedMidWrite;
    // Until the first save has completed there may be no target, which is allowed; once there is
    // one, it must unpack to its full size.
    if (fs::exists(target)) {
      const GzipReadResult read = readGzipFile(target, content.data(), content.size());
      ASSERT_EQ(read.status, GzipReadStatus::kOk) << "trial " << trial;
      ASSERT_EQ(read.size, kSavedGameSize) << "trial " << trial;
    }
  }
  // Guards the test itself: if most kills missed the writes, the checks above would prove little.
  EXPECT_GT(killedMidWrite, kKills / 2) << "most kills should land inside a write";
  ASSERT_TRUE(writeSavedGame(target));
  EXPECT_EQ(names(), std::vector<std::string>{"Vexalune.gam"});
  const Bytes saved = serialized();
  resetGameState();
  ASSERT_EQ(loadSavedGame(target).outcome, LoadOutcome::kLoaded);
  EXPECT_TRUE(serialized() == saved);
  std::printf("kill trials: %d kills, %d inside a write\n", kKills, killedMidWrite);
}

}  // namespace
