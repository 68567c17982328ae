// Replacing a file atomically: everything is written to a temporary file in the same folder,
// which is flushed to disk and renamed over the target only when the whole content is there.
// A failed or interrupted write leaves the old file as it was.
//
// Each target has one temporary name (".name.vqtmp", shortened with a hash where the name is
// too long for that), locked while a write uses it: a file left by a killed write is taken
// over by the next write of the same target, so none piles up. The new file keeps the
// permission bits of the one it replaces; a symbolic link stays and the file it points to is
// replaced.
//
// Only a regular file of the player's (or nothing) is replaced: a FIFO, a device, a folder or
// another user's file at the path, or a link to one, refuses the write with a line on stderr,
// and nothing is written anywhere. A link is followed to the player's own regular file; for
// the game's own files (WriteRule::kOwnFile) only to one in the link's own folder, so that a
// link planted among them cannot turn a write onto a file elsewhere.
#pragma once

#include <cstddef>
#include <string>

enum class WriteRule {
  kChosenFile,  // a file the player chose (a saved game): a link may lead to any folder
  kOwnFile,     // one of the game's own files: a link only to a file in its own folder
};

// The file a write of `path` replaces under `rule`: `path` itself, or the file its link leads
// to. "" when the write is refused, and then `why` (when given) says why, as a phrase that
// follows the path ("is not a regular file").
std::string fileToReplace(const std::string& path, WriteRule rule, const char** why = nullptr);

// A temporary file beside `path` that becomes `path` on commit(). Without a successful
// commit() the temporary file is removed and `path` is untouched. fd() is -1 when the
// temporary file could not be made, also while another write of the same target is going on.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path, WriteRule rule = WriteRule::kChosenFile);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The temporary file's descriptor, -1 when it could not be created.
  int fd() const { return fd_; }
  // Everything written to the temporary file so far, read back from it.
  bool readBack(std::string& out) const;
  // Flushes the temporary file to disk, closes it and renames it over the target. True when
  // the target now holds what was written.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
};

// Replaces `path` with the `size` bytes at `data`; false (and `path` untouched) on failure.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         WriteRule rule = WriteRule::kChosenFile);
