#include "state/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "state/byte_hash.h"

namespace {

constexpr int kMaxLinksFollowed = 40;  // as many as the system itself follows
constexpr char kTempSuffix[] = ".vqtmp";

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that the link at `path` names, through every link on the way, when it does not
// exist yet.
std::string followedLink(const std::string& path) {
  std::string file = path;
  for (int i = 0; i < kMaxLinksFollowed; ++i) {
    struct stat info;
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    char target[PATH_MAX];
    ssize_t n = ::readlink(file.c_str(), target, sizeof target - 1);
    if (n <= 0) return file;
    target[n] = '\0';
    if (target[0] == '/')
      file = target;
    else
      file = folderOf(file) + "/" + target;
  }
  return file;
}

std::string nameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string fileToReplace(const std::string& path, WriteRule rule, const char** why) {
  const char* refusal = nullptr;
  std::string file = path;
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0) {
    // Nothing there: a new file (a folder that is not there fails at the open).
  } else if (S_ISLNK(named.st_mode)) {
    struct stat target;
    char* real = nullptr;
    if (::stat(path.c_str(), &target) != 0) {
      // A link of the player's own to a file yet to be made, where the player chose it.
      if (rule != WriteRule::kChosenFile || named.st_uid != ::geteuid())
        refusal = "is a link to nothing";
      else
        file = followedLink(path);
    } else if (!S_ISREG(target.st_mode)) {
      refusal = "is a link to something that is not a regular file";
    } else if (target.st_uid != ::geteuid()) {
      refusal = "is a link to another user's file";
    } else if (!(real = ::realpath(path.c_str(), nullptr))) {
      refusal = "is a link that cannot be followed";
    } else {
      file = real;
      std::free(real);
      char* folder = ::realpath(folderOf(path).c_str(), nullptr);
      const bool sameFolder = folder && folderOf(file) == folder;
      std::free(folder);
      if (rule == WriteRule::kOwnFile && !sameFolder)
        refusal = "is a link to a file in another folder";
    }
  } else if (!S_ISREG(named.st_mode)) {
    refusal = "is not a regular file";
  } else if (named.st_uid != ::geteuid()) {
    refusal = "belongs to another user";
  }
  if (why) *why = refusal;
  return refusal ? std::string() : file;
}

namespace {

// The one temporary name of a target: ".name.vqtmp" in its folder. A name too long for that
// keeps its start and adds a hash of the whole name, so it stays within NAME_MAX.
std::string tempPathFor(const std::string& file) {
  const std::string name = nameOf(file);
  const std::string folder = file.find('/') == std::string::npos ? "" : folderOf(file) + "/";
  std::string temp = "." + name + kTempSuffix;
  if (temp.size() > NAME_MAX) {
    const uint64_t hash = fnv1a(name.data(), name.size());
    char tail[40];
    std::snprintf(tail, sizeof tail, ".%016llx%s", static_cast<unsigned long long>(hash),
                  kTempSuffix);
    const size_t keep = NAME_MAX - 1 - std::char_traits<char>::length(tail);
    temp = "." + name.substr(0, keep) + tail;
  }
  return folder + temp;
}

// Permission bits for the new file: those of the file it replaces, or what a new file gets.
mode_t modeFor(const std::string& file) {
  struct stat info;
  if (::stat(file.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool sameFile(int fd, const std::string& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, WriteRule rule) {
  const char* refusal = nullptr;
  path_ = fileToReplace(path, rule, &refusal);
  if (refusal) {
    std::fprintf(stderr, "vorquendalithsar: %s %s; nothing was written\n", path.c_str(), refusal);
    return;
  }
  tempPath_ = tempPathFor(path_);
  // The temporary name is the same for every write of the target, so a file left by a write
  // that was killed is taken over (and so removed) by the next one. Another writer of the
  // same target holds its lock: this write then fails instead of mixing the two.
  for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
    fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      // Something that is no regular file sits on the name (a link, say): it goes.
      if (errno == ELOOP && ::unlink(tempPath_.c_str()) == 0) continue;
      return;
    }
    struct stat info;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &info) != 0 ||
        !S_ISREG(info.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    // The file may have been renamed into place by a writer that held the lock until now.
    if (!sameFile(fd_, tempPath_)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) return;
  if (::ftruncate(fd_, 0) != 0 || ::fchmod(fd_, modeFor(path_)) != 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(tempPath_.c_str());
  }
}

AtomicFile::~AtomicFile() {
  discard();
}

void AtomicFile::discard() {
  if (fd_ < 0) return;
  // Removed while still locked, so no other writer is using it.
  ::unlink(tempPath_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool AtomicFile::readBack(std::string& out) const {
  out.clear();
  if (fd_ < 0) return false;
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd_, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

bool AtomicFile::commit() {
  if (fd_ < 0) return false;
  // Renamed while still locked, so that no other writer takes over the name in between. Once
  // the data is on disk, the close cannot lose any of it.
  const bool good = ::fsync(fd_) == 0 && ::rename(tempPath_.c_str(), path_.c_str()) == 0;
  if (!good) ::unlink(tempPath_.c_str());
  ::close(fd_);
  fd_ = -1;
  if (!good) return false;
  // Make the rename itself durable; the file is already complete if this fails.
  int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, WriteRule rule) {
  AtomicFile file(path, rule);
  if (file.fd() < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(file.fd(), bytes + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return file.commit();
}
