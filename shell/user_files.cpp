#include "shell/user_files.h"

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

std::string enterPlayerFolders(std::string* error) {
  if (!enterUserFilesFolder(error)) return std::string();
  const std::string config = userConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (config.empty()) {
    *error = tr("No home folder is known for the game's settings");
    return std::string();
  }
  if (!makeFolders(config, error)) return std::string();
  const std::string settings = config + "/" + kSettingsFile;
  // Settings an earlier version kept in the data folder move once; a file already in the
  // settings folder wins.
  struct stat info;
  if (stat(settings.c_str(), &info) != 0 && stat(kSettingsFile, &info) == 0 &&
      rename(kSettingsFile, settings.c_str()) != 0)
    std::fprintf(stderr, tr("vorquendalithsar: the settings could not be moved to %s: %s\n"),
                 settings.c_str(), std::strerror(errno));
  return settings;
}

bool enterUserFilesFolder(std::string* error) {
  const std::string folder = userFilesFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    *error = tr("No home folder is known for the game's files");
    return false;
  }
  if (!makeFolders(folder, error)) return false;
  if (chdir(folder.c_str()) != 0) {
    *error =
        formatted(tr("Could not work in the folder %s: %s"), folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}
