// Truevision TGA reading: uncompressed (type 2) and run-length encoded (type 10) true-colour
// images of 24 or 32 bits per pixel. No GL here, so the reader can be tested and fuzzed alone.
// Every refusal shows its message box (caption "ERROR" or "Invalid Image") and leaves no
// pixel buffer behind.
#pragma once

#include <cstdint>
#include <cstdio>

// One image of the texture table while it is loaded and after its upload.
struct TextureImage {
  uint8_t* pixels;        // rows in file order, RGB or RGBA; released after the upload
  uint32_t bitsPerPixel;  // 24 or 32
  uint32_t width;
  uint32_t height;
  uint32_t textureId;  // GL texture name, 0 = none
};

// Reads the image at `path`. On success image.pixels (RGB or RGBA bytes, rows in file order),
// bitsPerPixel, width and height are set and the caller owns the pixels (FreeTgaPixels). On
// failure a message has been shown, image.pixels is null and the other fields are unchanged.
bool LoadTga(TextureImage& image, const char* path);

// Continue after the 12-byte header of a type 2 or type 10 file; each closes `file`.
bool ReadUncompressedTga(TextureImage& image, FILE* file);
bool ReadRleTga(TextureImage& image, FILE* file);

// Releases the pixel buffer of a loaded image (safe when there is none).
void FreeTgaPixels(TextureImage& image);
