// The game's images as GL textures.
#pragma once

#include <string>
#include <vector>

#include "render/screen_record.h"
#include "state/game_state.h"

// Where each image lives in RenderNames::textures: 1..44 the planets ("%02d.tga"), then the
// background tile ("back.tga") and the title logo ("logo.tga"). Entry 0 stays unused.
constexpr int kFirstPlanetTexture = 1;
constexpr int kPlanetTextureCount = 44;
constexpr int kBackgroundTexture = 45;
constexpr int kLogoTexture = 46;
static_assert(kLogoTexture < kTextureEntries);

// Loads the 44 planet images, the background and the logo into the texture table of `names`.
void LoadTextures(RenderNames& names);

// The program's icon is made at these sizes (square, in pixels) into the image folder.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256, 512};
// "icon_48.png": the file of the icon at one size.
std::string iconFileName(int size);

// The folder holding the images ("data" or "Data", one folder under either name): the one in
// the working directory if there is one, else the one next to the executable, else an
// installed copy's "../share/games/vorquendalithsar/data" beside the executable's folder (or
// "../share/vorquendalithsar/data" of an older install). When none
// exists, "data", so that opening fails with the usual message.
std::string FindDataFolder();
// The folder of the running program ("" when unknown).
std::string ProgramFolder();
// The same search with the executable in `executableFolder` ("" = unknown).
std::string FindDataFolderFrom(const std::string& executableFolder);
// The folders that search looks at, in its order.
std::vector<std::string> DataFolderCandidates(const std::string& executableFolder);

// Turns a loaded image into a texture with the given wrap mode and filter (GL enums) and
// releases its pixels. An image the GL refuses (too large, say) gets no texture: textureId 0.
void CreateTexture(TextureImage& image, int wrap, int filter);
