#include "support/temp_dir.h"

#include <system_error>

TempWorkingDir::TempWorkingDir()
    : path_(folder_.dir()), previous_(std::filesystem::current_path()) {
  if (!path_.empty()) std::filesystem::current_path(path_);
}

TempWorkingDir::~TempWorkingDir() {
  // Leave the folder before TempFolder removes it.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}
