// Fuzzes the TGA reader through its real open-and-read path. A refused file must leave no
// buffer; an accepted one must hold exactly width x height pixels of its depth, and every
// byte of it must be readable (the sanitizers watch the walk below).
#include <cstdint>
#include <cstdlib>

#include "memory_file.h"
#include "render/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextureImage image{};
  if (!LoadTga(image, memoryFileWith(data, size).c_str())) {
    if (image.pixels) std::abort();
    return 0;
  }
  if (!image.pixels || image.width == 0 || image.height == 0 || image.width > 65535 ||
      image.height > 65535 || (image.bitsPerPixel != 24 && image.bitsPerPixel != 32))
    std::abort();
  const uint64_t bytes = uint64_t{image.width} * image.height * (image.bitsPerPixel / 8);
  uint64_t sum = 0;
  for (uint64_t i = 0; i < bytes; ++i) sum += image.pixels[i];
  if (sum > bytes * 255) std::abort();
  FreeTgaPixels(image);
  return 0;
}
