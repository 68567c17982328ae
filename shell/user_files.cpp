#include "shell/user_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/settings.h"
#include "toolkit/translate.h"

namespace {

constexpr const char* kFolderName = "vorquendalithsar";

bool isAbsolute(const char* path) {
  return path && path[0] == '/';
}

// "/data//" becomes "/data", while "/" stays as it is.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string accountHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && isAbsolute(entry->pw_dir) ? std::string(entry->pw_dir) : std::string();
}

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The game's folder below an XDG base folder: `xdgValue` when absolute, else `homeDefault`
// below the home.
std::string xdgGameFolder(const char* xdgValue, const char* home, const char* homeDefault) {
  std::string base;
  if (isAbsolute(xdgValue)) {
    base = withoutTrailingSlashes(xdgValue);
  } else {
    std::string homeFolder = isAbsolute(home) ? std::string(home) : accountHome();
    if (homeFolder.empty()) return std::string();
    base = withoutTrailingSlashes(homeFolder);
    if (base != "/") base += "/";
    base += homeDefault;
  }
  if (base != "/") base += "/";
  return base + kFolderName;
}

}  // namespace

std::string userFilesFolder(const char* xdgDataHome, const char* home) {
  return xdgGameFolder(xdgDataHome, home, ".local/share");
}

std::string userConfigFolder(const char* xdgConfigHome, const char* home) {
  return xdgGameFolder(xdgConfigHome, home, ".config");
}

bool isInstalledCopy(const std::string& programFolder) {
  if (programFolder.empty()) return false;
  struct stat info;
  const std::string marker = programFolder + "/" + kInstalledMarker;
  return stat(marker.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string localeFolder(const std::string& programFolder) {
  const std::string folder = programFolder.empty() ? std::string(".") : programFolder;
  return folder + (isInstalledCopy(programFolder) ? "/../share/locale" : "/locale");
}

bool makeFolders(const std::string& folder, std::string* error) {
  // Each folder of the path from the top down, so that missing parents are made first.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error =
          formatted(tr("Could not make the folder %s: %s"), part.c_str(), std::strerror(errno));
      return false;
    }
    if (end == std::string::npos) break;
  }
  if (!isFolder(folder)) {
    *error = formatted(tr("Could not make the folder %s: %s"), folder.c_str(),
                       tr("a file of that name is in the way"));
    return false;
  }
  return true;
}

namespace {

// Makes `folder` and opens it, checked on the open folder itself so that what is checked is
// what the game then uses: refused when it belongs to another user, made private (0700) when
// others can write it, and `notice` (when given) then says so. The folder's descriptor, or -1
// with a message in `error`.
int openPlayerFolder(const std::string& folder, std::string* error, std::string* notice) {
  if (!makeFolders(folder, error)) return -1;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (dir < 0 || fstat(dir, &info) != 0) {
    *error =
        formatted(tr("Could not work in the folder %s: %s"), folder.c_str(), std::strerror(errno));
    if (dir >= 0) close(dir);
    return -1;
  }
  if (info.st_uid != geteuid()) {
    close(dir);
    *error = "The folder " + folder +
             " belongs to another user; the game keeps its files there "
             "only when it is yours";
    return -1;
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    // Others could plant files and links among the player's: the folder becomes private.
    if (fchmod(dir, S_IRWXU) != 0) {
      *error = "The folder " + folder +
               " can be written by other users and could not be made "
               "private: " +
               std::strerror(errno);
      close(dir);
      return -1;
    }
    if (notice) {
      if (!notice->empty()) *notice += "\n";
      *notice += "The folder " + folder +
                 " could be written by other users; it is now yours "
                 "alone (mode 0700).";
    }
  }
  return dir;
}

// Moves a settings file an earlier version kept in the working (data) folder to `settings`,
// once: only the player's own regular file moves, never a link (which would then lead from the
// settings folder to wherever it pointed) or anything else, and never over anything already at
// `settings`, not even a dangling link.
void moveOldSettings(const std::string& settings) {
  struct stat old, target;
  if (lstat(kSettingsFile, &old) != 0) return;
  if (lstat(settings.c_str(), &target) == 0 || errno != ENOENT) return;
  if (!S_ISREG(old.st_mode) || old.st_uid != geteuid()) {
    std::fprintf(stderr,
                 "vorquendalithsar: %s in the data folder is not a regular file of yours; it is "
                 "left where it is and not used.\n",
                 kSettingsFile);
    return;
  }
  if (rename(kSettingsFile, settings.c_str()) != 0)
    std::fprintf(stderr, tr("vorquendalithsar: the settings could not be moved to %s: %s\n"),
                 settings.c_str(), std::strerror(errno));
}

}  // namespace

std::string enterPlayerFolders(std::string* error, std::string* notice) {
  if (!enterUserFilesFolder(error, notice)) return std::string();
  const std::string config = userConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (config.empty()) {
    *error = tr("No home folder is known for the game's settings");
    return std::string();
  }
  const int dir = openPlayerFolder(config, error, notice);
  if (dir < 0) return std::string();
  close(dir);
  const std::string settings = config + "/" + kSettingsFile;
  moveOldSettings(settings);
  return settings;
}

bool enterUserFilesFolder(std::string* error, std::string* notice) {
  const std::string folder = userFilesFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    *error = tr("No home folder is known for the game's files");
    return false;
  }
  const int dir = openPlayerFolder(folder, error, notice);
  if (dir < 0) return false;
  const bool entered = fchdir(dir) == 0;
  if (!entered)
    *error =
        formatted(tr("Could not work in the folder %s: %s"), folder.c_str(), std::strerror(errno));
  close(dir);
  return entered;
}
