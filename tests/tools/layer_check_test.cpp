// The layer check (tests/check_layers.sh) run on a copy of the sources: the copy as it is
// passes, and one include planted where the layers forbid it makes the check fail and name it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class LayerCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tree_);
    for (const char* folder : {"toolkit", "state", "rules", "dialogs", "render", "ai", "shell"})
      fs::copy(fs::path(VQ_SOURCE_DIR) / folder, tree_ / folder, fs::copy_options::recursive);
  }

  // Adds `line` at the top of `file` of the copy.
  void plant(const std::string& file, const std::string& line) {
    const fs::path path = tree_ / file;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::ofstream(path, std::ios::trunc) << line << "\n" << text;
  }

  // The check's exit code on the copy; its output goes to `output_`.
  int check() {
    const std::string log = folder_.path("check.log");
    const std::string command = "bash '" + std::string(VQ_SOURCE_DIR) +
                                "/tests/check_layers.sh' '" + tree_.string() + "' > '" + log +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    output_.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder folder_;
  const fs::path tree_ = fs::path(folder_.dir()) / "tree";
  std::string output_;
};

TEST_F(LayerCheckTest, TheCopyAsItIsPasses) {
  EXPECT_EQ(check(), 0) << output_;
}

TEST_F(LayerCheckTest, AnX11HeaderInTheStateLayerFails) {
  plant("state/game_state.cpp", "#include <X11/Xlib.h>");
  EXPECT_EQ(check(), 1) << output_;
  EXPECT_NE(output_.find("state/game_state.cpp:1:"), std::string::npos) << output_;
}

}  // namespace
