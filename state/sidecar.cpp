#include "state/sidecar.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "state/atomic_file.h"
#include "state/byte_hash.h"

namespace {

// The first line of a tied sidecar: the hash in 16 hex digits and the length in decimal.
constexpr char kTiePrefix[] = "Vorquendalithsar tie ";
constexpr size_t kMaxTieLine = 64;
constexpr char kStagedSuffix[] = ".new";
constexpr char kSetAsideSuffix[] = ".bad";
// Set-aside files already there are kept: the next one gets ".bad.2" and so on up to this.
constexpr int kMaxSetAside = 9;

std::string tieLine(const GameTie& tie) {
  char line[kMaxTieLine];
  std::snprintf(line, sizeof line, "%s%016" PRIx64 " %" PRIu64 "\n", kTiePrefix, tie.hash,
                tie.size);
  return line;
}

enum class TieFound { kNone, kTie, kDamaged };

// Reads the tie line at the start of `text` into `tie`; `body` is where the content starts.
TieFound readTie(const std::string& text, GameTie& tie, size_t& body) {
  body = 0;
  const size_t prefix = sizeof kTiePrefix - 1;
  if (text.compare(0, prefix, kTiePrefix) != 0) return TieFound::kNone;
  const size_t end = text.find('\n', prefix);
  if (end == std::string::npos || end - prefix > kMaxTieLine) return TieFound::kDamaged;
  const std::string fields = text.substr(prefix, end - prefix);
  char hash[17] = {}, size[21] = {};
  int used = 0;
  if (std::sscanf(fields.c_str(), "%16[0-9a-f] %20[0-9]%n", hash, size, &used) != 2 ||
      static_cast<size_t>(used) != fields.size() || std::strlen(hash) != 16)
    return TieFound::kDamaged;
  errno = 0;
  tie.hash = std::strtoull(hash, nullptr, 16);
  tie.size = std::strtoull(size, nullptr, 10);
  if (errno == ERANGE) return TieFound::kDamaged;
  body = end + 1;
  return TieFound::kTie;
}

// Renames `path` to the first free set-aside name, never over another file. "" when it stays.
std::string setAside(const std::string& path) {
  for (int n = 1; n <= kMaxSetAside; ++n) {
    std::string aside = setAsideSidecarPath(path);
    if (n > 1) aside += "." + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside;
    if (errno != EEXIST) break;
  }
  std::fprintf(stderr, "vorquendalithsar: %s could not be set aside\n", path.c_str());
  return "";
}

// Renames `from` over `path` as a write of one of the game's own files would replace it: not
// over a FIFO, a device or another user's file, and through a link only to the player's file
// in the same folder.
bool renameOnto(const std::string& from, const std::string& path) {
  const char* refusal = nullptr;
  const std::string file = fileToReplace(path, WriteRule::kOwnFile, &refusal);
  if (refusal) {
    std::fprintf(stderr, "vorquendalithsar: %s %s; it was not replaced\n", path.c_str(), refusal);
    return false;
  }
  return ::rename(from.c_str(), file.c_str()) == 0;
}

bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0 || errno != ENOENT;
}

}  // namespace

GameTie gameTieOf(const void* data, size_t size) {
  return {fnv1a(data, size), size};
}

std::string stagedSidecarPath(const std::string& path) {
  return path + kStagedSuffix;
}

std::string setAsideSidecarPath(const std::string& path) {
  return path + kSetAsideSuffix;
}

bool stageSidecar(const std::string& path, const GameTie& tie, const std::string& content) {
  const std::string text = tieLine(tie) + content;
  return writeFileAtomically(stagedSidecarPath(path), text.data(), text.size(),
                             WriteRule::kOwnFile);
}

bool placeSidecar(const std::string& path, bool staged) {
  if (staged && renameOnto(stagedSidecarPath(path), path)) return true;
  if (exists(path)) setAside(path);
  return false;
}

void dropStagedSidecar(const std::string& path) {
  ::unlink(stagedSidecarPath(path).c_str());
}

bool placeStagedSidecar(const std::string& path, const GameTie& tie, std::string* text) {
  const std::string staged = stagedSidecarPath(path);
  std::string read;
  GameTie found;
  size_t body = 0;
  if (readRegularFile(staged, kMaxSidecarSize + kMaxTieLine, read) != FileRead::kOk ||
      readTie(read, found, body) != TieFound::kTie || !(found == tie))
    return false;
  if (!renameOnto(staged, path))
    std::fprintf(stderr, "vorquendalithsar: %s could not be renamed to %s\n", staged.c_str(),
                 path.c_str());
  if (text) *text = std::move(read);
  return true;
}

SidecarRead readSidecar(const std::string& path, const GameTie& tie) {
  SidecarRead result;
  const size_t maxFile = kMaxSidecarSize + kMaxTieLine;
  std::string text;
  GameTie found;
  size_t body = 0;
  if (placeStagedSidecar(path, tie, &text)) {
    readTie(text, found, body);
    result.status = SidecarStatus::kTied;
    result.content = text.substr(body);
    return result;
  }
  const FileRead read = readRegularFile(path, maxFile, text);
  if (read == FileRead::kMissing) return result;
  if (read != FileRead::kOk) {
    result.status = SidecarStatus::kRefused;
    result.problem = read;
    return result;
  }
  switch (readTie(text, found, body)) {
    case TieFound::kNone:
      if (text.size() > kMaxSidecarSize) {
        result.status = SidecarStatus::kRefused;
        result.problem = FileRead::kTooLarge;
        return result;
      }
      result.status = SidecarStatus::kUntied;
      result.content = std::move(text);
      return result;
    case TieFound::kTie:
      if (found == tie) {
        result.status = SidecarStatus::kTied;
        result.content = text.substr(body);
        return result;
      }
      break;
    case TieFound::kDamaged:
      break;
  }
  // A tie to other bytes, or one that cannot be read: it belongs to no game we can name.
  result.status = SidecarStatus::kSetAside;
  result.setAsidePath = setAside(path);
  return result;
}
