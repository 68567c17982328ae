// The TGA reader: pixel order, chunk lengths, and every refusal with its message.
#include "render/tga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "support/case_names.h"
#include "support/no_block.h"
#include "support/scripted_host.h"
#include "tga_builder.h"

namespace {

// Feeds TGA files built byte by byte to the reader and checks the decoded pixels, or the message
// and the state left by a refusal. `load` writes the bytes to a temporary file, gives the image
// marker values and calls LoadTga; expectOnlyMessage and expectUntouched then judge a refusal. The
// host collects messages for the whole test, so a test that expects a message from more than one
// load clears them in between. The parameterised suites reuse the same helpers for chunk lengths,
// cut files and bad headers. One test hands streams straight to the two readers behind LoadTga,
// because it needs a source that cannot seek.
constexpr uint8_t kRaw = 2;
constexpr uint8_t kRle = 10;

class TgaTest : public ::testing::Test {
 protected:
  // Loads `bytes` from a file; the image starts with recognisable values in every field.
  bool load(const Bytes& bytes) {
    // The file is gone when `load` returns, so the image may depend on nothing but its own buffer.
    TempTga file(bytes);
    // This overwrites the pointer without freeing it: a test that loads again after a success must
    // call FreeTgaPixels first.
    image = TextureImage{nullptr, 7, 7, 7, 0};
    return LoadTga(image, file.path.c_str());
  }
  // It also runs after refusals, so it relies on FreeTgaPixels accepting an image without pixels.
  void TearDown() override { FreeTgaPixels(image); }

  // Exactly one message box with this text and caption was shown.
  void expectOnlyMessage(const std::string& text, const std::string& caption = "ERROR") {
    // The assertion protects the index below, but it leaves only this helper; the calling test
    // carries on.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, text);
    EXPECT_EQ(host.messages[0].caption, caption);
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
  }
  // A refused file leaves no buffer and the other fields as they were.
  void expectUntouched() {
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.height, 7u);
    EXPECT_EQ(image.bitsPerPixel, 7u);
  }
  // The caller must know that the image holds at least `count` bytes, as nothing here compares it
  // with width, height and depth.
  Bytes pixelsOf(size_t count) const { return Bytes(image.pixels, image.pixels + count); }

  ScriptedHost host;
  TextureImage image{};
};

TEST_F(TgaTest, UncompressedPixelsTurnFromBgrToRgb) {
  ASSERT_TRUE(load(tgaHeader(kRaw, 2, 1, 24) + Bytes{0x10, 0x20, 0x30, 0x01, 0x02, 0x03}));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(image.bitsPerPixel, 24u);
  EXPECT_EQ(pixelsOf(6), (Bytes{0x30, 0x20, 0x10, 0x03, 0x02, 0x01}));
}

TEST_F(TgaTest, UncompressedKeepsAlphaAndRowOrder) {
  // Two rows of one pixel: the first row of the file stays the first in memory.
  ASSERT_TRUE(
      load(tgaHeader(kRaw, 1, 2, 32) + Bytes{0x10, 0x20, 0x30, 0x40, 0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(image.bitsPerPixel, 32u);
  // Only the first and third bytes of a pixel trade places; the alpha, 0x40 and 0xD4, stays
  // fourth.
  EXPECT_EQ(pixelsOf(8), (Bytes{0x30, 0x20, 0x10, 0x40, 0xC3, 0xB2, 0xA1, 0xD4}));
}

TEST_F(TgaTest, UncompressedIgnoresTrailingBytesAndTheDescriptor) {
  // One pixel of 24 bits needs 3 bytes, so the three nines are left over.
  Bytes file = tgaHeader(kRaw, 1, 1, 24) + Bytes{1, 2, 3, 9, 9, 9};
  file[17] = 0x28;  // top-left origin and alpha bits: not interpreted
  ASSERT_TRUE(load(file));
  EXPECT_EQ(pixelsOf(3), (Bytes{3, 2, 1}));
}

TEST_F(TgaTest, RleRunsAndRawChunksDecodeInOrder) {
  // 24 bits: a run of 3, a raw chunk of 2, a run of 1.
  const Bytes data =
      Bytes{0x82, 0x10, 0x20, 0x30} + Bytes{0x01, 1, 2, 3, 4, 5, 6} + Bytes{0x80, 0xAA, 0xBB, 0xCC};
  // The chunks give 3 + 2 + 1 = 6 pixels for a 3 x 2 image. The run fills the first row, and the
  // other two chunks share the second.
  ASSERT_TRUE(load(tgaHeader(kRle, 3, 2, 24) + data));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(pixelsOf(18), (Bytes{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 3, 2, 1, 6,
                                 5, 4, 0xCC, 0xBB, 0xAA}));
}

TEST_F(TgaTest, RleKeepsAlphaOf32BitPixels) {
  // 0x81 repeats one pixel twice and 0x00 brings a single literal pixel; both store 4 bytes per
  // pixel at this depth.
  const Bytes data = Bytes{0x81, 0x10, 0x20, 0x30, 0x40} + Bytes{0x00, 1, 2, 3, 4};
  ASSERT_TRUE(load(tgaHeader(kRle, 3, 1, 32) + data));
  EXPECT_EQ(image.bitsPerPixel, 32u);
  EXPECT_EQ(pixelsOf(12), (Bytes{0x30, 0x20, 0x10, 0x40, 0x30, 0x20, 0x10, 0x40, 3, 2, 1, 4}));
}

// One chunk header and the number of pixels it stands for.
struct ChunkCase {
  uint8_t header;
  // Below 128 the count is header + 1, from there on header - 127, so 0x7F and 0xFF both stand for
  // 128.
  int pixels;
};

Bytes chunkFor(const ChunkCase& c) {
  const Bytes pixel{0x11, 0x22, 0x33};
  // A literal chunk stores every pixel and a run just one: 0x7F takes 1 + 128 x 3 = 385 bytes,
  // 0xFF only 4.
  return Bytes{c.header} + (c.header < 128 ? repeated(pixel, c.pixels) : pixel);
}

class ChunkLengthTest : public TgaTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkLengthTest, FillsAnImageOfExactlyItsLength) {
  const ChunkCase c = GetParam();
  ASSERT_TRUE(load(tgaHeader(kRle, c.pixels, 1, 24) + chunkFor(c)));
  EXPECT_TRUE(host.messages.empty());
  const Bytes expected = repeated(Bytes{0x33, 0x22, 0x11}, c.pixels);
  EXPECT_EQ(pixelsOf(expected.size()), expected);
}

TEST_P(ChunkLengthTest, OnePixelShortOfTheImageWantsAnotherHeader) {
  const ChunkCase c = GetParam();
  // The chunk itself is accepted, but one pixel is still wanted, so the reader looks for another
  // chunk header and meets the end of the file.
  EXPECT_FALSE(load(tgaHeader(kRle, c.pixels + 1, 1, 24) + chunkFor(c)));
  expectOnlyMessage("Could not read RLE header");
  expectUntouched();
}

// The values are the shortest two and the longest chunk of each kind, the places where an error of
// one in the count would show.
INSTANTIATE_TEST_SUITE_P(Headers, ChunkLengthTest,
                         ::testing::Values(ChunkCase{0x80, 1}, ChunkCase{0x81, 2},
                                           ChunkCase{0xFF, 128}, ChunkCase{0x00, 1},
                                           ChunkCase{0x01, 2}, ChunkCase{0x7F, 128}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           // The header has to be in the name because each pixel count occurs
                           // twice and test names must differ within a suite.
                           return caseName("header", int(c.header), "pixels", c.pixels);
                         });

TEST_F(TgaTest, ChunkOnePixelLongerThanTheImageIsRefused) {
  // The chunks of one pixel are left out: an image one pixel shorter would have width 0 and be
  // refused for its size instead.
  for (const ChunkCase c :
       {ChunkCase{0x81, 2}, ChunkCase{0xFF, 128}, ChunkCase{0x01, 2}, ChunkCase{0x7F, 128}}) {
    // expectOnlyMessage wants exactly one message, so those of the previous chunk must go.
    host.messages.clear();
    EXPECT_FALSE(load(tgaHeader(kRle, c.pixels - 1, 1, 24) + chunkFor(c)));
    expectOnlyMessage("Too many pixels read");
    expectUntouched();
  }
}

TEST_F(TgaTest, LastChunkRunningPastTheImageIsRefused) {
  // 4 pixels: a run of 2, then a run of 3.
  const Bytes data = Bytes{0x81, 1, 2, 3} + Bytes{0x82, 4, 5, 6};
  // The first run fits and leaves 2 of the 4 pixels open; the second would make 5. The check
  // therefore has to count across chunks, not within one.
  EXPECT_FALSE(load(tgaHeader(kRle, 2, 2, 24) + data));
  expectOnlyMessage("Too many pixels read");
}

TEST_F(TgaTest, BytesAfterTheLastNeededChunkAreIgnored) {
  // The first run fills both pixels and decoding stops there. The second chunk lacks a byte of its
  // pixel and would cause a refusal if it were read.
  const Bytes data = Bytes{0x81, 1, 2, 3} + Bytes{0xFF, 4, 5};
  ASSERT_TRUE(load(tgaHeader(kRle, 2, 1, 24) + data));
  EXPECT_EQ(pixelsOf(6), (Bytes{3, 2, 1, 3, 2, 1}));
}

// Where a file ends and what the reader says about it.
struct TruncationCase {
  // It becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  Bytes file;
  const char* message;
};

class TruncationTest : public TgaTest, public ::testing::WithParamInterface<TruncationCase> {};

TEST_P(TruncationTest, ShowsItsMessageAndKeepsNoBuffer) {
  EXPECT_FALSE(load(GetParam().file));
  expectOnlyMessage(GetParam().message);
  expectUntouched();
}

// `size` must not exceed the length of `b`, or the end iterator would lie outside the vector.
Bytes cut(const Bytes& b, size_t size) {
  return Bytes(b.begin(), b.begin() + size);
}

// This is 18 + 16 = 34 bytes; the next two are 18 + 1 + 12 = 31 and 18 + 1 + 4 = 23. The cuts
// below are counted from these layouts.
const Bytes kRaw2x2 = tgaHeader(kRaw, 2, 2, 32) + repeated(Bytes{1, 2, 3, 4}, 4);
const Bytes kRleRaw = tgaHeader(kRle, 4, 1, 24) + Bytes{0x03} + repeated(Bytes{1, 2, 3}, 4);
const Bytes kRleRun = tgaHeader(kRle, 4, 1, 32) + Bytes{0x83, 1, 2, 3, 4};

// The header is read as 12 bytes and then 6, so cuts at 11 and 12 give different messages, and 17
// is one byte short of both. A cut at 19 keeps the chunk header but no pixel, where literal chunks
// and runs report different texts.
INSTANTIATE_TEST_SUITE_P(
    Files, TruncationTest,
    ::testing::Values(
        TruncationCase{"Empty", {}, "Could not read file header"},
        TruncationCase{"HeaderCut", cut(kRaw2x2, 11), "Could not read file header"},
        TruncationCase{"NoInfoHeader", cut(kRaw2x2, 12), "Could not read info header"},
        TruncationCase{"InfoHeaderCut", cut(kRleRun, 17), "Could not read info header"},
        TruncationCase{"RawNoData", cut(kRaw2x2, 18), "Could not read image data"},
        TruncationCase{"RawLastByteMissing", cut(kRaw2x2, kRaw2x2.size() - 1),
                       "Could not read image data"},
        TruncationCase{"RleNoChunk", cut(kRleRaw, 18), "Could not read RLE header"},
        TruncationCase{"RleInsideRawChunk", cut(kRleRaw, kRleRaw.size() - 1),
                       "Could not read image data"},
        TruncationCase{"RleRawChunkWithoutPixels", cut(kRleRaw, 19), "Could not read image data"},
        TruncationCase{"RleInsideRunPixel", cut(kRleRun, kRleRun.size() - 1),
                       "Could not read from file"},
        TruncationCase{"RleRunWithoutPixel", cut(kRleRun, 19), "Could not read from file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TgaTest, MissingFileCannotBeOpened) {
  // `load` cannot be used here, since it would create the file; the markers are set by hand for
  // expectUntouched.
  image = TextureImage{nullptr, 7, 7, 7, 0};
  EXPECT_FALSE(LoadTga(image, (::testing::TempDir() + "no_such_file.tga").c_str()));
  expectOnlyMessage("Could not open texture file");
  expectUntouched();
}

TEST_F(TgaTest, FolderCannotBeRead) {
  image = TextureImage{nullptr, 7, 7, 7, 0};
  EXPECT_FALSE(LoadTga(image, ::testing::TempDir().c_str()));
  // The text is left open because opening a folder may succeed and only the reading fail, which
  // decides the message shown.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "ERROR");
  EXPECT_EQ(image.pixels, nullptr);
}

// Files that are not true-colour type 2 or 10, by the header byte changed.
struct WrongHeaderCase {
  const char* name;
  size_t offset;
  uint8_t value;
};

class WrongHeaderTest : public TgaTest, public ::testing::WithParamInterface<WrongHeaderCase> {};

TEST_P(WrongHeaderTest, IsRefusedAsInvalidImage) {
  // The file is valid until one byte is changed, so that byte alone must cause the refusal.
  Bytes file = tgaHeader(kRaw, 1, 1, 24) + Bytes{1, 2, 3};
  file[GetParam().offset] = GetParam().value;
  EXPECT_FALSE(load(file));
  expectOnlyMessage("TGA file be type 2 or type 10 ", "Invalid Image");
  expectUntouched();
}

// The offsets all lie in the first 12 bytes. Besides the type at offset 2, a value other than zero
// in the tested places is refused too, even with type 2.
INSTANTIATE_TEST_SUITE_P(
    Headers, WrongHeaderTest,
    ::testing::Values(WrongHeaderCase{"ColourMapped", 2, 1}, WrongHeaderCase{"GreyScale", 2, 3},
                      WrongHeaderCase{"RleColourMapped", 2, 9},
                      WrongHeaderCase{"RleGreyScale", 2, 11}, WrongHeaderCase{"NoImage", 2, 0},
                      WrongHeaderCase{"IdField", 0, 4}, WrongHeaderCase{"ColourMap", 1, 1},
                      WrongHeaderCase{"ColourMapLength", 5, 16}, WrongHeaderCase{"XOrigin", 8, 1},
                      WrongHeaderCase{"YOriginHigh", 11, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Info headers with a size or depth the reader does not take.
struct BadInfoCase {
  const char* name;
  unsigned width, height;
  uint8_t bits;
};

class BadInfoTest : public TgaTest, public ::testing::WithParamInterface<BadInfoCase> {};

TEST_P(BadInfoTest, IsRefusedForBothTypes) {
  const BadInfoCase c = GetParam();
  for (uint8_t type : {kRaw, kRle}) {
    host.messages.clear();
    // The 32 bytes of data are more than a 2 x 2 image needs at 24 bits, so those cases cannot
    // fail for want of data. Each group of four also reads as a run of one pixel, which suits the
    // run-length type.
    EXPECT_FALSE(
        load(tgaHeader(type, c.width, c.height, c.bits) + repeated(Bytes{0x80, 1, 2, 3}, 8)));
    expectOnlyMessage("Invalid texture information");
    expectUntouched();
  }
}

// 8193 is one past the largest side taken. The last case is the largest a header can state: 65535
// x 65535 x 4 is about 17 thousand million bytes, more than 32 bits can count.
INSTANTIATE_TEST_SUITE_P(
    Infos, BadInfoTest,
    ::testing::Values(BadInfoCase{"ZeroWidth", 0, 4, 24}, BadInfoCase{"ZeroHeight", 4, 0, 32},
                      BadInfoCase{"ZeroSize", 0, 0, 24}, BadInfoCase{"Bits8", 2, 2, 8},
                      BadInfoCase{"Bits15", 2, 2, 15}, BadInfoCase{"Bits16", 2, 2, 16},
                      BadInfoCase{"Bits0", 2, 2, 0}, BadInfoCase{"Bits255", 2, 2, 255},
                      BadInfoCase{"Width8193", 8193, 1, 24}, BadInfoCase{"Height8193", 1, 8193, 32},
                      BadInfoCase{"Side65535", 65535, 65535, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// Images of 8192 pixels a side are taken.
TEST_F(TgaTest, TheLargestSideIsTaken) {
  for (const auto& [width, height] : {std::pair{8192u, 1u}, std::pair{1u, 8192u}}) {
    EXPECT_TRUE(load(tgaHeader(kRaw, width, height, 24) + repeated(Bytes{1, 2, 3}, 8192)));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    // The next `load` would overwrite the pointer and lose the buffer.
    FreeTgaPixels(image);
    // Each 0xFF run gives 128 pixels, so 64 of them make exactly 8192.
    EXPECT_TRUE(load(tgaHeader(kRle, width, height, 32) + repeated(Bytes{0xFF, 1, 2, 3, 4}, 64)));
    EXPECT_EQ(image.width, width);
    FreeTgaPixels(image);
  }
  EXPECT_TRUE(host.messages.empty());
}

// The largest header the reader takes, with hardly any data behind it: refused with the
// truncation message, without a crash and without holding on to memory.
TEST_F(TgaTest, HugeRawHeaderWithLittleDataIsRefused) {
  // The header asks for 8192 x 8192 x 4 bytes, which is 256 MiB, and 256 bytes follow.
  EXPECT_FALSE(load(tgaHeader(kRaw, 8192, 8192, 32) + repeated(Bytes{1, 2, 3, 4}, 64)));
  expectOnlyMessage("Could not read image data");
  expectUntouched();
}

TEST_F(TgaTest, HugeRleHeaderEndsWhereItsDataEnds) {
  // The thousand runs give 128000 of about 67 million pixels, so the reader ends at a chunk
  // boundary, wanting a header.
  const Bytes runs = repeated(Bytes{0xFF, 1, 2, 3, 4}, 1000);
  EXPECT_FALSE(load(tgaHeader(kRle, 8192, 8192, 32) + runs));
  expectOnlyMessage("Could not read RLE header");
  host.messages.clear();
  // 0x05 announces 6 literal pixels, 18 bytes, and only 3 are there.
  EXPECT_FALSE(load(tgaHeader(kRle, 8192, 8192, 24) + Bytes{0x05, 1, 2, 3}));
  expectOnlyMessage("Could not read image data");
  host.messages.clear();
  // 0xF0 announces a run of 113, but its one pixel has a single byte instead of 3.
  EXPECT_FALSE(load(tgaHeader(kRle, 8192, 8192, 24) + Bytes{0xF0, 1}));
  expectOnlyMessage("Could not read from file");
}

// A stream that cannot seek (a pipe, say): the reader cannot look ahead at the file's size,
// allocates, and still reports the truncation.
FILE* unseekable(Bytes& bytes, size_t& position) {
  struct Source {
    Bytes* bytes;
    size_t* position;
  };
  // The stream keeps this address after the function returns, so it cannot be a local. There is
  // just one, so a second call redirects any stream still open; the caller's bytes and position
  // must outlive the stream as well.
  static Source source;
  source = {&bytes, &position};
  // Only the read callback is filled in; without a seek callback, seeking on the stream fails.
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto* s = static_cast<Source*>(cookie);
    // At the end of the bytes this is 0, which the stream takes as end of file.
    const size_t n = std::min(size, s->bytes->size() - *s->position);
    memcpy(buffer, s->bytes->data() + *s->position, n);
    *s->position += n;
    return static_cast<ssize_t>(n);
  };
  return fopencookie(&source, "rb", io);
}

TEST_F(TgaTest, UnseekableStreamsAreReadToTheirEnd) {
  struct Case {
    Bytes file;
    bool rle;
    const char* message;  // nullptr = success
  };
  // The data starts at the 6-byte info header, as the readers get it once the first 12 bytes are
  // consumed. The first two images are 16 x 4 = 64 pixels, with 64 and 63 stored; the third wants
  // 256 x 4 = 1024 but its run gives 128; the fourth is 128 x 1, just what one run fills.
  const Case cases[] = {
      {Bytes{0x10, 0x00, 0x04, 0x00, 24, 0} + repeated(Bytes{1, 2, 3}, 64), false, nullptr},
      {Bytes{0x10, 0x00, 0x04, 0x00, 24, 0} + repeated(Bytes{1, 2, 3}, 63), false,
       "Could not read image data"},
      {Bytes{0x00, 0x01, 0x04, 0x00, 32, 0} + Bytes{0xFF, 1, 2, 3, 4}, true,
       "Could not read RLE header"},
      {Bytes{0x80, 0x00, 0x01, 0x00, 32, 0} + Bytes{0xFF, 1, 2, 3, 4}, true, nullptr},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    Bytes bytes = c.file;
    size_t position = 0;
    FILE* f = unseekable(bytes, position);
    ASSERT_NE(f, nullptr);
    image = TextureImage{nullptr, 7, 7, 7, 0};
    const bool ok = c.rle ? ReadRleTga(image, f) : ReadUncompressedTga(image, f);
    if (c.message) {
      EXPECT_FALSE(ok);
      expectOnlyMessage(c.message);
      expectUntouched();
    } else {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(host.messages.empty());
      EXPECT_EQ(pixelsOf(3), (Bytes{3, 2, 1}));
      // The next pass sets the image anew, so a successful one must give its buffer back here.
      FreeTgaPixels(image);
    }
  }
}

TEST_F(TgaTest, FreeingTwiceIsHarmless) {
  ASSERT_TRUE(load(tgaHeader(kRaw, 1, 1, 24) + Bytes{1, 2, 3}));
  FreeTgaPixels(image);
  EXPECT_EQ(image.pixels, nullptr);
  // The second call works because the first set the pointer to null; TearDown then makes a third.
  FreeTgaPixels(image);
}

// A FIFO would block the open until something writes to it: it is refused at once, like a
// file that cannot be opened.
TEST_F(TgaTest, AFifoIsRefusedAtOnce) {
  const std::string fifo = ::testing::TempDir() + "vq_fifo_" + std::to_string(::getpid()) + ".tga";
  ASSERT_TRUE(makeFifo(fifo));
  // The load runs under a time limit, so a blocking open fails the test instead of hanging it. All
  // the checks are made inside the callback and come back as one bool, so nothing after it depends
  // on the image or the host.
  EXPECT_TRUE(finishesWithin(5, [&] {
    image = TextureImage{nullptr, 7, 7, 7, 0};
    return !LoadTga(image, fifo.c_str()) && host.messages.size() == 1 &&
           host.messages[0].text == "Could not open texture file" && image.pixels == nullptr;
  }));
  ::unlink(fifo.c_str());
}

}  // namespace
