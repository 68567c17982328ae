// The program's arguments, its version and the folder of its files when started from the menu.
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "shell/command_menu.h"
#include "shell/user_files.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Puts a program name in front, as argv[0] would hold it, so the cases list the real arguments
// alone.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vorquendalithsar");
  return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, EachArgumentLeadsToItsAction) {
  struct Case {
    std::vector<const char*> args;
    StartAction action;
    bool desktop;
    const char* bad;
  };
  const Case cases[] = {
      {{}, StartAction::Play, false, ""},
      {{"--desktop"}, StartAction::Play, true, ""},
      {{"--desktop", "--desktop"}, StartAction::Play, true, ""},
      {{"--help"}, StartAction::Help, false, ""},
      {{"--version"}, StartAction::Version, false, ""},
      {{"--desktop", "--version"}, StartAction::Version, true, ""},
      // The first of several decides, as a user reading left to right expects.
      {{"--version", "--help"}, StartAction::Version, false, ""},
      {{"--help", "--bogus"}, StartAction::Help, false, ""},
      {{"--bogus", "--help"}, StartAction::BadArgument, false, "--bogus"},
      // Near misses of the known options are unknown: no prefixes, no single dash, no case.
      {{"--hel"}, StartAction::BadArgument, false, "--hel"},
      {{"-help"}, StartAction::BadArgument, false, "-help"},
      {{"--Version"}, StartAction::BadArgument, false, "--Version"},
      {{"--desktop="}, StartAction::BadArgument, false, "--desktop="},
      {{""}, StartAction::BadArgument, false, ""},
      {{"save.gam"}, StartAction::BadArgument, false, "save.gam"},
  };
  for (const Case& c : cases) {
    // The brackets make an empty argument visible in a failure message: the case with "" is shown
    // as "[]", the case without arguments as nothing.
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.desktop, c.desktop);
    EXPECT_EQ(line.badArgument, c.bad);
  }
}

// The version written in the project() line of the top CMakeLists.txt.
std::string projectVersion() {
  std::ifstream in(std::string(VQ_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The match holds iterators into the searched string, so the text needs a named variable that
  // lives as long as the match does.
  const std::string all = text.str();
  EXPECT_TRUE(std::regex_search(all, m, std::regex(R"(project\(\w+ VERSION ([0-9.]+))")));
  // A failed search leaves the match empty. The "?" then makes the version comparison fail with a
  // readable value instead of an empty one.
  return m.size() > 1 ? m[1].str() : std::string("?");
}

TEST(CommandLineTest, VersionAndAboutShowTheProjectVersion) {
  const std::string version = projectVersion();
  EXPECT_EQ(versionText(), "vorquendalithsar " + version + "\n");
  // The "About" command shows it.
  ScriptedHost host;
  int found = 0;
  host.onNextDialog([&](Dialog& about, ScriptedHost&) {
    for (const ControlSpec& c : about.controls())
      if (c.text == "Version " + version) ++found;
  });
  runCommand(kCmdAbout, 0);
  EXPECT_EQ(found, 1);
}

TEST(CommandLineTest, UsageNamesEveryOption) {
  const std::string usage = usageText();
  EXPECT_EQ(usage.rfind("Usage: vorquendalithsar ", 0), 0u);
  for (const char* option :
       {"--desktop", "--help", "--version", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(UserFilesTest, FolderFollowsTheDataHomeOrTheHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* folder;
  };
  // Trailing slashes are dropped before the program's folder is appended: "/x/data//" gives
  // "/x/data/vorquendalithsar". The root is the edge case, where "/" must give "/vorquendalithsar"
  // with one slash and not two.
  const Case cases[] = {
      {"/x/data", "/home/ann", "/x/data/vorquendalithsar"},
      {"/x/data/", "/home/ann", "/x/data/vorquendalithsar"},
      {"/x/data//", nullptr, "/x/data/vorquendalithsar"},
      {"/", "/home/ann", "/vorquendalithsar"},
      // Unset, empty or relative data homes fall back to the home's .local/share.
      {nullptr, "/home/ann", "/home/ann/.local/share/vorquendalithsar"},
      {"", "/home/ann", "/home/ann/.local/share/vorquendalithsar"},
      {"data", "/home/ann/", "/home/ann/.local/share/vorquendalithsar"},
      {nullptr, "/", "/.local/share/vorquendalithsar"},
  };
  for (const Case& c : cases) {
    // A null pointer cannot go into a std::string, hence the replacement text for unset variables.
    SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " +
                 (c.home ? c.home : "(unset)"));
    EXPECT_EQ(userFilesFolder(c.dataHome, c.home), c.folder);
  }
}

TEST(UserFilesTest, WithoutAUsableHomeTheAccountsHomeIsUsed) {
  // The account's home differs between machines, so the calls are compared with each other and not
  // with a fixed path. Unset, empty and relative homes must all lead to the same answer.
  const std::string fromAccount = userFilesFolder(nullptr, nullptr);
  EXPECT_EQ(userFilesFolder(nullptr, "relative/home"), fromAccount);
  EXPECT_EQ(userFilesFolder("", ""), fromAccount);
  // An empty result is accepted, as an account need not have a home folder; a result that is there
  // must be an absolute path.
  if (!fromAccount.empty()) {
    EXPECT_EQ(fromAccount.front(), '/');
    EXPECT_NE(fromAccount.find("/.local/share/vorquendalithsar"), std::string::npos);
  }
}

class EnterFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved.push_back({name, value ? value : "", value != nullptr});
    }
  }
  void TearDown() override {
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
  }
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  TempWorkingDir work;
  TempFolder folder;
};

TEST_F(EnterFolderTest, MakesTheMissingFoldersAndWorksInThem) {
  const fs::path home = fs::path(folder.dir()) / "home";
  fs::create_directory(home);
  setenv("HOME", home.c_str(), 1);
  // The data home would win over HOME, so it has to be absent for the path below to be built from
  // the home.
  unsetenv("XDG_DATA_HOME");
  std::string error;
  ASSERT_TRUE(enterUserFilesFolder(&error)) << error;
  const fs::path expected = home / ".local" / "share" / "vorquendalithsar";
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(fs::current_path(), expected);
  // A plain file name now lands in the folder, not in the home or the old working folder.
  std::ofstream("High.dat") << "x";
  EXPECT_TRUE(fs::exists(expected / "High.dat"));
  EXPECT_FALSE(fs::exists(home / "High.dat"));
  EXPECT_FALSE(fs::exists(work.path() / "High.dat"));
  // The folders made are the user's own.
  struct stat info;
  ASSERT_EQ(stat(expected.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: 0700 lets the owner read, write
  // and enter, and gives nobody else access.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(EnterFolderTest, AnExistingFolderIsUsedAsItIs) {
  const fs::path data = fs::path(folder.dir()) / "data";
  fs::create_directories(data / "vorquendalithsar");
  // The marker text shows later that entering an existing folder neither empties nor replaces it.
  std::ofstream(data / "vorquendalithsar" / "High.dat") << "kept";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  std::string error;
  ASSERT_TRUE(enterUserFilesFolder(&error)) << error;
  EXPECT_EQ(fs::current_path(), data / "vorquendalithsar");
  std::ifstream in("High.dat");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "kept");
}

TEST_F(EnterFolderTest, AFileInTheWayIsReportedAndTheWorkingFolderStays) {
  const fs::path data = fs::path(folder.dir()) / "data";
  fs::create_directories(data);
  for (const fs::path& blocker : {data / "vorquendalithsar", data})  // the folder, a parent
  {
    SCOPED_TRACE(blocker.string());
    // The first pass leaves a folder holding a file where the second pass needs a plain file, so
    // the tree is cleared each time. For the first blocker the data folder is then made again as
    // its parent; for the second only the temporary folder is needed.
    fs::remove_all(data);
    fs::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "not a folder";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    std::string error;
    EXPECT_FALSE(enterUserFilesFolder(&error));
    // The message has to name the path that is blocked, so that the user can find the file in the
    // way.
    EXPECT_NE(error.find(blocker == data ? data.string() : blocker.string()), std::string::npos)
        << error;
    // A failed attempt must not leave the program in some folder halfway down the path.
    EXPECT_EQ(fs::current_path(), work.path());
  }
}

TEST(UserFilesTest, TheSettingsFolderFollowsXdgConfigHomeOrTheHomesConfig) {
  EXPECT_EQ(userConfigFolder("/x/config", "/home/p"), "/x/config/vorquendalithsar");
  EXPECT_EQ(userConfigFolder(nullptr, "/home/p"), "/home/p/.config/vorquendalithsar");
  EXPECT_EQ(userConfigFolder("relative", "/home/p/"), "/home/p/.config/vorquendalithsar");
}

// Only the marker file the install step writes makes an installed copy: not its folder, not
// a folder of its name, not a missing program folder.
TEST(UserFilesTest, AnInstalledCopyIsKnownByItsMarkerAlone) {
  TempFolder folder;
  const fs::path root = folder.dir(), games = root / "games";
  const fs::path share = root / "share" / "games" / "vorquendalithsar";
  fs::create_directories(games);
  fs::create_directories(root / "bin");
  fs::create_directories(share);
  EXPECT_FALSE(isInstalledCopy(games.string())) << "the layout without the marker";
  fs::create_directory(share / "installed");
  EXPECT_FALSE(isInstalledCopy(games.string())) << "a folder of the marker's name";
  fs::remove(share / "installed");
  std::ofstream(share / "installed") << "marker";
  EXPECT_TRUE(isInstalledCopy(games.string()));
  EXPECT_TRUE(isInstalledCopy((root / "bin").string())) << "any folder beside share/";
  EXPECT_FALSE(isInstalledCopy(""));
}

// The catalogues of an installed copy are share/locale beside its games folder; a copy in its
// build tree (no marker) reads the tree's own.
TEST(UserFilesTest, TheCataloguesAreTheInstalledOnesOnlyBesideTheMarker) {
  TempFolder folder;
  const fs::path root = folder.dir(), games = root / "games";
  const fs::path share = root / "share" / "games" / "vorquendalithsar";
  fs::create_directories(games);
  fs::create_directories(share);
  EXPECT_EQ(localeFolder(games.string()), games.string() + "/locale");
  std::ofstream(share / "installed") << "marker";
  EXPECT_EQ(localeFolder(games.string()), games.string() + "/../share/locale");
  EXPECT_EQ(localeFolder(""), "./locale");
}

TEST_F(EnterFolderTest, TheSettingsGoToTheSettingsFolderAndAnOldFileMovesThereOnce) {
  const fs::path data = fs::path(folder.dir()) / "data", config = fs::path(folder.dir()) / "cfg";
  fs::create_directories(data / "vorquendalithsar");
  std::ofstream(data / "vorquendalithsar" / "vorquendalithsar.ini") << "[Old]\n";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string error;
  const std::string settings = enterPlayerFolders(&error);
  ASSERT_EQ(settings, (config / "vorquendalithsar" / "vorquendalithsar.ini").string()) << error;
  EXPECT_EQ(fs::current_path(), data / "vorquendalithsar");
  EXPECT_FALSE(fs::exists(data / "vorquendalithsar" / "vorquendalithsar.ini"));
  std::ifstream moved(settings);
  std::string line;
  std::getline(moved, line);
  EXPECT_EQ(line, "[Old]");
  // A file in the settings folder wins over one left in the data folder later.
  std::ofstream(data / "vorquendalithsar" / "vorquendalithsar.ini") << "[Later]\n";
  ASSERT_EQ(enterPlayerFolders(&error), settings) << error;
  std::ifstream kept(settings);
  std::getline(kept, line);
  EXPECT_EQ(line, "[Old]");
  EXPECT_TRUE(fs::exists(data / "vorquendalithsar" / "vorquendalithsar.ini"));
}

TEST_F(EnterFolderTest, ASettingsFolderThatCannotBeMadeIsReported) {
  const fs::path data = fs::path(folder.dir()) / "data", config = fs::path(folder.dir()) / "cfg";
  std::ofstream(config) << "not a folder";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string error;
  EXPECT_EQ(enterPlayerFolders(&error), "");
  EXPECT_NE(error.find(config.string()), std::string::npos) << error;
}

// The settings move only as the player's own regular file and never over anything in the
// settings folder: a link in the data folder (to a file elsewhere, or to a device) stays where
// it is and so does its target, and a dangling link in the settings folder is not replaced.
TEST_F(EnterFolderTest, TheSettingsMoveNeverFollowsOrReplacesALink) {
  const fs::path data = fs::path(folder.dir()) / "data", config = fs::path(folder.dir()) / "cfg";
  const fs::path games = data / "vorquendalithsar", settingsFolder = config / "vorquendalithsar";
  const fs::path elsewhere = fs::path(folder.dir()) / "elsewhere.ini";
  const fs::path device = fs::path(folder.dir()) / "device";
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  struct Case {
    const char* name;
    fs::path oldTarget;       // what the data folder's settings link leads to ("": a plain file)
    bool danglingInSettings;  // a link to nowhere is already in the settings folder
    bool moves;
  };
  const Case cases[] = {
      {"a plain file moves", "", false, true},
      {"a link to another folder's file stays", elsewhere, false, false},
      {"a link to a device stays", device, false, false},
      {"a plain file stays beside a dangling link", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.oldTarget == device && !haveDevice) continue;  // only root makes a device node
    fs::current_path(work.path());
    fs::remove_all(data);
    fs::remove_all(config);
    fs::create_directories(games);
    fs::create_directories(settingsFolder);
    std::ofstream(elsewhere) << "[Elsewhere]\n";
    const fs::path old = games / "vorquendalithsar.ini",
                   moved = settingsFolder / "vorquendalithsar.ini";
    if (c.oldTarget.empty())
      std::ofstream(old) << "[Old]\n";
    else
      fs::create_symlink(c.oldTarget, old);
    if (c.danglingInSettings) fs::create_symlink(folder.dir() + "/nowhere", moved);
    std::string error;
    ASSERT_EQ(enterPlayerFolders(&error), moved.string()) << error;
    EXPECT_EQ(fs::exists(fs::symlink_status(old)), !c.moves);
    if (!c.oldTarget.empty()) {
      EXPECT_TRUE(fs::is_symlink(old));
    }
    if (c.moves) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(moved)));
    } else if (c.danglingInSettings) {
      EXPECT_TRUE(fs::is_symlink(moved)) << "the settings folder's link is left alone";
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(moved)));
    }
    std::ifstream kept(elsewhere);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "[Elsewhere]");
  }
  if (haveDevice) {
    EXPECT_TRUE(fs::is_character_file(device)) << "the device is not touched";
  }
}

// The settings folder is checked as the data folder is: one others can write is made private.
TEST_F(EnterFolderTest, ASettingsFolderOthersCanWriteIsMadePrivate) {
  const fs::path data = fs::path(folder.dir()) / "data", config = fs::path(folder.dir()) / "cfg";
  const fs::path settingsFolder = config / "vorquendalithsar";
  fs::create_directories(settingsFolder);
  ASSERT_EQ(::chmod(settingsFolder.c_str(), 0777), 0);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string error, notice;
  ASSERT_NE(enterPlayerFolders(&error, &notice), "") << error;
  struct stat info;
  ASSERT_EQ(stat(settingsFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(notice.find(settingsFolder.string()), std::string::npos) << notice;
}

// A folder that others can write is the player's own: it is made private and the player told.
// One of another user is not used at all.
TEST_F(EnterFolderTest, AFolderOthersCanWriteIsMadePrivateAndOneOfAnotherUserRefused) {
  const fs::path data = fs::path(folder.dir()) / "data";
  const fs::path games = data / "vorquendalithsar";
  fs::create_directories(games);
  ASSERT_EQ(::chmod(games.c_str(), 0777), 0);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  std::string error, notice;
  ASSERT_TRUE(enterUserFilesFolder(&error, &notice)) << error;
  struct stat info;
  ASSERT_EQ(stat(games.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(notice.find(games.string()), std::string::npos) << notice;
  EXPECT_NE(notice.find("0700"), std::string::npos) << notice;
  notice.clear();
  ASSERT_TRUE(enterUserFilesFolder(&error, &notice)) << error;
  EXPECT_EQ(notice, "") << "a private folder is used quietly";

  fs::current_path(work.path());
  ASSERT_EQ(::chmod(games.c_str(), 0755), 0);
  if (::chown(games.c_str(), geteuid() + 4321, getegid()) != 0)
    GTEST_SKIP() << "only root can give a folder to another user";
  EXPECT_FALSE(enterUserFilesFolder(&error, &notice));
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  EXPECT_EQ(fs::current_path(), work.path());
  ASSERT_EQ(stat(games.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u) << "another user's folder is not touched";
}

}  // namespace
