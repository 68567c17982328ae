// The GL benchmarks read the game's images from <build>/data, made by the build. They change
// into the build folder (one level above their own) so that they find the images wherever
// they are started from, and stop with a message when the images are not there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Changes into the build folder; false (after a message on stderr) when that fails or the
// folder holds no images.
inline bool enterBuildFolder(const char* program) {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) {
    std::fprintf(stderr, "%s: cannot find its own program file\n", program);
    return false;
  }
  exe[length] = '\0';
  const std::string self(exe);
  const std::string buildFolder = self.substr(0, self.rfind('/')) + "/..";
  struct stat info;
  if (chdir(buildFolder.c_str()) != 0 || stat("data/01.tga", &info) != 0) {
    std::fprintf(stderr, "%s: no game images in %s/data (build the game_data target first)\n",
                 program, buildFolder.c_str());
    return false;
  }
  return true;
}
