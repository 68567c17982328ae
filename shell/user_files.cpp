/*
 * Works out the per-user data folder from the environment or the account entry, creates it level
 * by level and makes it the working folder. Each step runs only if the one before succeeded, and
 * failures come back as text for the caller.
 */
#include "shell/user_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

}  // namespace

std::string userFilesFolder(const char* xdgDataHome, const char* home) {
  std::string base;
  if (isAbsolute(xdgDataHome)) {
    base = withoutTrailingSlashes(xdgDataHome);
  } else {
    std::string homeFolder = isAbsolute(home) ? std::string(home) : accountHome();
    if (homeFolder.empty()) return std::string();
    base = withoutTrailingSlashes(homeFolder);
    // The root needs no second slash: a home of "/" gives "/.local/share".
    if (base != "/") base += "/";
    base += ".local/share";
  }
  if (base != "/") base += "/";
  return base + kFolderName;
}

bool makeFolders(const std::string& folder, std::string* error) {
  // Each folder of the path from the top down, so that missing parents are made first.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    // For "/a/b" the parts are "/a" and then "/a/b"; the last search finds no slash, and substr()
    // then takes the whole path.
    const std::string part = folder.substr(0, end);
    // EEXIST is also reported when a plain file has the name, which is why the finished path is
    // checked with isFolder() below.
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "Could not make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) break;
  }
  if (!isFolder(folder)) {
    *error = "Could not make the folder " + folder + ": a file of that name is in the way";
    return false;
  }
  return true;
}

bool enterUserFilesFolder(std::string* error) {
  const std::string folder = userFilesFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    *error = "No home folder is known for the game's files";
    return false;
  }
  // The working folder changes last, so an earlier failure leaves it as it was.
  if (!makeFolders(folder, error)) return false;
  if (chdir(folder.c_str()) != 0) {
    *error = "Could not work in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
