#include "render/textures.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "render/tga.h"

namespace {

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "data" or "Data" inside `base` ("" = the working directory), or "" when neither is there.
std::string dataFolderIn(const std::string& base) {
  for (const char* name : {"data", "Data"}) {
    const std::string path = base.empty() ? std::string(name) : base + "/" + name;
    if (isFolder(path)) return path;
  }
  return std::string();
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

// Loads one image and makes its texture; a failure has shown its message and leaves
// textureId 0.
void loadInto(TextureImage& image, const std::string& path, int wrap, int filter) {
  if (image.textureId != 0) {
    glDeleteTextures(1, &image.textureId);
    image.textureId = 0;
  }
  if (LoadTga(image, path.c_str())) CreateTexture(image, wrap, filter);
}

}  // namespace

std::string iconFileName(int size) {
  char name[32];
  snprintf(name, sizeof name, "icon_%d.png", size);
  return name;
}

std::string FindDataFolder() {
  return FindDataFolderFrom(executableFolder());
}

std::string FindDataFolderFrom(const std::string& exe) {
  std::string folder = dataFolderIn("");
  if (folder.empty() && !exe.empty()) folder = dataFolderIn(exe);
  if (folder.empty() && !exe.empty()) {
    const std::string installed = exe + "/../share/vorquendalithsar/data";
    if (isFolder(installed)) folder = installed;
  }
  return folder.empty() ? std::string("data") : folder;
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

void LoadTextures() {
  const std::string folder = FindDataFolder();
  const int filter = softwareRenderer ? GL_NEAREST : GL_LINEAR;
  char name[16];
  for (int n = kFirstPlanetTexture; n < kFirstPlanetTexture + kPlanetTextureCount; ++n) {
    snprintf(name, sizeof name, "/%02d.tga", n);
    loadInto(Session.textures[n], folder + name, GL_CLAMP, filter);
  }
  loadInto(Session.textures[kBackgroundTexture], folder + "/back.tga", GL_REPEAT, filter);
  loadInto(Session.textures[kLogoTexture], folder + "/logo.tga", GL_CLAMP, GL_LINEAR);
  // Leave no image bound: drawing that finds texturing on by accident then shows plain colour.
  glBindTexture(GL_TEXTURE_2D, 0);
}
