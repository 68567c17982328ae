#include "render/textures.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/tga.h"

namespace {

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  path[length] = '\0';
  std::string folder(path);
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// `path` as an absolute path, for messages.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// Loads one image and makes its texture; a failure has shown its message, leaves textureId 0
// and gives false.
bool loadInto(TextureImage& image, const std::string& path, int wrap, int filter) {
  if (image.textureId != 0) {
    glDeleteTextures(1, &image.textureId);
    image.textureId = 0;
  }
  if (LoadTga(image, path.c_str())) CreateTexture(image, wrap, filter);
  if (image.textureId != 0) return true;
  std::fprintf(stderr, "vorquendalithsar: the image %s could not be loaded.\n",
               absolute(path).c_str());
  return false;
}

}  // namespace

std::string iconFileName(int size) {
  char name[32];
  snprintf(name, sizeof name, "icon_%d.png", size);
  return name;
}

std::string ProgramFolder() {
  return executableFolder();
}

std::string FindDataFolder() {
  return FindDataFolderFrom(executableFolder());
}

std::vector<std::string> DataFolderCandidates(const std::string& exe) {
  std::vector<std::string> folders = {"data", "Data"};
  if (!exe.empty()) {
    folders.push_back(exe + "/data");
    folders.push_back(exe + "/Data");
    folders.push_back(exe + "/../share/games/vorquendalithsar/data");
    // Where copies installed before the games layout keep their images.
    folders.push_back(exe + "/../share/vorquendalithsar/data");
  }
  return folders;
}

std::string FindDataFolderFrom(const std::string& exe) {
  for (const std::string& folder : DataFolderCandidates(exe))
    if (isFolder(folder)) return folder;
  return "data";
}

void CreateTexture(TextureImage& image, int wrap, int filter) {
  // Clear errors left by earlier calls, so that the check below sees only this upload's.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glGenTextures(1, &image.textureId);
  glBindTexture(GL_TEXTURE_2D, image.textureId);
  // Rows of 24-bit images are tightly packed; with the default alignment of 4 the GL would
  // read past the end of a buffer whose rows are not a multiple of 4 bytes, so the alignment
  // is set before the first upload (and stays in force for the later ones).
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = image.bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, 3, static_cast<GLsizei>(image.width),
               static_cast<GLsizei>(image.height), 0, format, GL_UNSIGNED_BYTE, image.pixels);
  const bool refused = glGetError() != GL_NO_ERROR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  FreeTgaPixels(image);
  if (refused) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &image.textureId);
    image.textureId = 0;
  }
}

void LoadTextures(RenderNames& names) {
  const std::string exe = executableFolder();
  const std::string folder = FindDataFolderFrom(exe);
  const int filter = softwareRenderer ? GL_NEAREST : GL_LINEAR;
  char name[16];
  bool all = true;
  for (int n = kFirstPlanetTexture; n < kFirstPlanetTexture + kPlanetTextureCount; ++n) {
    snprintf(name, sizeof name, "/%02d.tga", n);
    all = loadInto(names.textures[n], folder + name, GL_CLAMP, filter) && all;
  }
  all =
      loadInto(names.textures[kBackgroundTexture], folder + "/back.tga", GL_REPEAT, filter) && all;
  all = loadInto(names.textures[kLogoTexture], folder + "/logo.tga", GL_CLAMP, GL_LINEAR) && all;
  if (!all) {
    std::string searched;
    for (const std::string& candidate : DataFolderCandidates(exe))
      searched += (searched.empty() ? "" : ", ") + absolute(candidate);
    std::fprintf(stderr, "vorquendalithsar: images are read from %s; the folders searched: %s.\n",
                 absolute(folder).c_str(), searched.c_str());
  }
  // Leave no image bound: drawing that finds texturing on by accident then shows plain colour.
  glBindTexture(GL_TEXTURE_2D, 0);
}
