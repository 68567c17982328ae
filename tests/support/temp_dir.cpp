#include "support/temp_dir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

TempWorkingDir::TempWorkingDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vq_test_XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
  previous_ = std::filesystem::current_path();
  if (!path_.empty()) std::filesystem::current_path(path_);
}

TempWorkingDir::~TempWorkingDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  if (path_.empty()) return;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}
