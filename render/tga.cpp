#include "render/tga.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "state/regular_file.h"
#include "toolkit/dialog.h"

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kInfoSize = 6;
constexpr uint8_t kUncompressedHeader[kHeaderSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kRleHeader[kHeaderSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kMaxChunkPixels = 128;
// Wider or higher images are refused: 8192 x 8192 RGBA is already 256 MB of pixels.
constexpr uint32_t kMaxImageSide = 8192;

void showError(const char* text) {
  messageBox(text, "ERROR");
}

// Size of the image described by the 6-byte info header.
struct TgaLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t bytesPerPixel = 0;
  uint64_t pixelCount = 0;  // at most 65535 x 65535, so no overflow in 64 bits
  uint64_t byteCount = 0;
};

// Bytes between the read position and the end of the file, or -1 when the file cannot seek.
int64_t bytesLeft(FILE* file) {
  const off_t here = ftello(file);
  if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(file);
  if (fseeko(file, here, SEEK_SET) != 0 || end < here) return -1;
  return static_cast<int64_t>(end - here);
}

// The common start of both readers: the info header and its checks. Closes the file on
// failure.
bool readLayout(FILE* file, TgaLayout& layout) {
  uint8_t info[kInfoSize];
  if (fread(info, 1, kInfoSize, file) != kInfoSize) {
    showError("Could not read info header");
    fclose(file);
    return false;
  }
  layout.width = info[0] + 256u * info[1];
  layout.height = info[2] + 256u * info[3];
  layout.bitsPerPixel = info[4];
  if (layout.width == 0 || layout.height == 0 || layout.width > kMaxImageSide ||
      layout.height > kMaxImageSide || (layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32)) {
    showError("Invalid texture information");
    fclose(file);
    return false;
  }
  layout.bytesPerPixel = layout.bitsPerPixel / 8;
  layout.pixelCount = uint64_t{layout.width} * layout.height;
  layout.byteCount = layout.pixelCount * layout.bytesPerPixel;
  return true;
}

// The pixel buffer of the image, or null after the allocation message. Closes the file on
// failure.
uint8_t* allocatePixels(FILE* file, const TgaLayout& layout) {
  void* pixels = nullptr;
  if (layout.byteCount <= SIZE_MAX) pixels = std::malloc(static_cast<size_t>(layout.byteCount));
  if (!pixels) {
    showError("Could not allocate memory for image");
    fclose(file);
  }
  return static_cast<uint8_t*>(pixels);
}

// The bytes of a file read in large pieces, handed out a few at a time.
class BufferedInput {
 public:
  explicit BufferedInput(FILE* file) : file_(file) {}
  // Copies the next `n` bytes (at most a pixel) to `out`; false at the end of the file.
  bool read(uint8_t* out, size_t n) {
    if (end_ - at_ < n && !refill(n)) return false;
    std::memcpy(out, buffer_ + at_, n);
    at_ += n;
    return true;
  }
  // The next byte, or EOF.
  int next() {
    uint8_t byte;
    return read(&byte, 1) ? byte : EOF;
  }

 private:
  // Keeps the bytes not yet used and reads more; true when `n` bytes are there.
  bool refill(size_t n) {
    const size_t kept = end_ - at_;
    std::memmove(buffer_, buffer_ + at_, kept);
    at_ = 0;
    end_ = kept + fread(buffer_ + kept, 1, sizeof buffer_ - kept, file_);
    return end_ >= n;
  }

  FILE* file_;
  size_t at_ = 0, end_ = 0;
  uint8_t buffer_[size_t{1} << 16];
};

void finish(TextureImage& image, const TgaLayout& layout, uint8_t* pixels) {
  image.pixels = pixels;
  image.bitsPerPixel = layout.bitsPerPixel;
  image.width = layout.width;
  image.height = layout.height;
}

}  // namespace

bool LoadTga(TextureImage& image, const char* path) {
  image.pixels = nullptr;
  FILE* file = fopenRegularFile(path);
  if (!file) {
    showError("Could not open texture file");
    return false;
  }
  uint8_t header[kHeaderSize];
  if (fread(header, 1, kHeaderSize, file) != kHeaderSize) {
    showError("Could not read file header");
    fclose(file);
    return false;
  }
  if (memcmp(header, kUncompressedHeader, kHeaderSize) == 0)
    return ReadUncompressedTga(image, file);
  if (memcmp(header, kRleHeader, kHeaderSize) == 0) return ReadRleTga(image, file);
  messageBox("TGA file be type 2 or type 10 ", "Invalid Image");
  fclose(file);
  return false;
}

bool ReadUncompressedTga(TextureImage& image, FILE* file) {
  image.pixels = nullptr;
  TgaLayout layout;
  if (!readLayout(file, layout)) return false;
  // A file too short for its pixels would fail the read below anyway; say so without first
  // reserving memory for a size that a hostile header made up.
  const int64_t left = bytesLeft(file);
  if (left >= 0 && static_cast<uint64_t>(left) < layout.byteCount) {
    showError("Could not read image data");
    fclose(file);
    return false;
  }
  uint8_t* pixels = allocatePixels(file, layout);
  if (!pixels) return false;
  const size_t size = static_cast<size_t>(layout.byteCount);
  if (fread(pixels, 1, size, file) != size) {
    showError("Could not read image data");
    std::free(pixels);
    fclose(file);
    return false;
  }
  // Blue, green, red (alpha) in the file; red, green, blue (alpha) in memory.
  for (size_t i = 0; i < size; i += layout.bytesPerPixel) {
    const uint8_t blue = pixels[i];
    pixels[i] = pixels[i + 2];
    pixels[i + 2] = blue;
  }
  fclose(file);
  finish(image, layout, pixels);
  return true;
}

bool ReadRleTga(TextureImage& image, FILE* file) {
  image.pixels = nullptr;
  TgaLayout layout;
  if (!readLayout(file, layout)) return false;
  const uint32_t b = layout.bytesPerPixel;

  // The densest chunk is a run: 128 pixels from 1 + b bytes. A file whose remaining bytes
  // cannot hold the image in runs is bound to end early; it is decoded without a buffer so
  // that it fails with the same message as a buffered read, and a made-up size never gets
  // memory.
  const int64_t left = bytesLeft(file);
  const bool fits =
      left < 0 || static_cast<uint64_t>(left) / (1 + b) * kMaxChunkPixels >= layout.pixelCount;
  uint8_t* pixels = nullptr;
  if (fits) {
    pixels = allocatePixels(file, layout);
    if (!pixels) return false;
  }

  auto fail = [&](const char* text) {
    showError(text);
    fclose(file);
    std::free(pixels);
    return false;
  };

  // The chunks are read from a buffer: a call per pixel costs far more than the decoding.
  std::unique_ptr<BufferedInput> input(new BufferedInput(file));
  uint64_t current = 0;
  uint8_t pixel[4];
  // Stores one pixel; false when the image is already full.
  auto store = [&]() {
    if (current == layout.pixelCount) return false;
    if (pixels) {
      uint8_t* out = pixels + current * b;
      out[0] = pixel[2];
      out[1] = pixel[1];
      out[2] = pixel[0];
      if (b == 4) out[3] = pixel[3];
    }
    ++current;
    return true;
  };

  while (current < layout.pixelCount) {
    const int header = input->next();
    if (header == EOF) return fail("Could not read RLE header");
    if (header < 128) {
      for (int i = 0; i <= header; ++i) {
        if (!input->read(pixel, b)) return fail("Could not read image data");
        if (!store()) return fail("Too many pixels read");
      }
    } else {
      if (!input->read(pixel, b)) return fail("Could not read from file");
      for (int i = 0; i < header - 127; ++i)
        if (!store()) return fail("Too many pixels read");
    }
  }
  if (!pixels) return fail("Could not read image data");  // unreachable: see `fits`
  fclose(file);
  finish(image, layout, pixels);
  return true;
}

void FreeTgaPixels(TextureImage& image) {
  std::free(image.pixels);
  image.pixels = nullptr;
}
