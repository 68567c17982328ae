// The readers of the game's files open nothing but regular files and never wait: a FIFO (no
// writer at its other end), a folder or a device is refused like a file that cannot be opened.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "state/gzip_file.h"
#include "state/preferences.h"
#include "state/regular_file.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"
#include "support/no_block.h"
#include "support/sample_game.h"
#include "support/temp_folder.h"

namespace {

// A time limit in seconds. Opening a FIFO for reading normally waits for a writer, and none ever
// comes here, so a reader that waits must fail the test rather than hang it.
constexpr int kSeconds = 5;

// Gives every test a FIFO with no writer, under the kind of name that a preferences file could
// have.
class FileReadersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fifo_ = folder_.path("vexalune.prefs");
    ASSERT_TRUE(makeFifo(fifo_));
  }
  TempFolder folder_;
  std::string fifo_;
};

TEST_F(FileReadersTest, LoadOfAFifoSaysItCannotBeOpenedAtOnce) {
  fillSampleGame(41);
  const uLong before = gameChecksum();
  // The outcome, the message and the unchanged game are checked together inside the timed call,
  // since any of these steps could be the one that waits.
  EXPECT_TRUE(finishesWithin(kSeconds, [&] {
    const LoadResult result = loadSavedGame(fifo_);
    return result.outcome == LoadOutcome::kCannotOpen &&
           loadFailureMessage(result, fifo_) == "The file " + fifo_ + " could not be opened." &&
           gameChecksum() == before;
  }));
}

TEST_F(FileReadersTest, GzipReaderRefusesEverythingButRegularFiles) {
  // These fail in different ways if merely opened: the FIFO waits, a folder opens but cannot be
  // read, and /dev/zero delivers bytes without end.
  for (const std::string& path : {fifo_, folder_.dir(), std::string("/dev/zero")}) {
    EXPECT_TRUE(finishesWithin(kSeconds, [&] {
      uint8_t buffer[64];
      return readGzipFile(path, buffer, sizeof buffer).status == GzipReadStatus::kCannotOpen;
    })) << path;
  }
}

TEST_F(FileReadersTest, PreferencesFromAFifoGiveTheDefaults) {
  // Changed first, so that the default name below shows that the load put the defaults back.
  copyText(PlayerNames[0], "Changed");
  EXPECT_TRUE(finishesWithin(kSeconds, [&] {
    loadPreferencesFrom(fifo_.c_str());
    return std::string(PlayerNames[0]) == kDefaultPlayerNames[0] && PlayerType[1] == kBlade;
  }));
}

TEST_F(FileReadersTest, RegularFilesStillOpen) {
  const std::string file = folder_.path("plain");
  writeFileBytes(file, Bytes{1, 2, 3});
  const int fd = openRegularFile(file.c_str());
  ASSERT_GE(fd, 0);
  // A descriptor left in non-blocking mode would behave differently for its later readers, so the
  // flag must be off when it is handed over.
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads of the file may wait as usual";
  ::close(fd);
  EXPECT_LT(openRegularFile(fifo_.c_str()), 0);
  EXPECT_EQ(fopenRegularFile(fifo_.c_str()), nullptr);
  // A null path is refused like a file that cannot be opened.
  EXPECT_LT(openRegularFile(nullptr), 0);
}

}  // namespace
