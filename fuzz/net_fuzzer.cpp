// Fuzzes what a peer sends over the network. The first byte of an input picks the reader:
// 0 the frame decoder and the message decoder, fed the rest in chunks whose sizes the second
// byte sets; 1 the view reader; 2 a view update applied to a small view. Whatever a reader
// accepts must come back as the same bytes when written again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/client_view.h"
#include "net/protocol.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void framesAndMessages(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t chunk = data[0] % 64 + 1;
  ++data;
  --size;
  FrameDecoder decoder;
  Bytes body;
  for (size_t at = 0; at < size; at += chunk) {
    decoder.feed(data + at, size - at < chunk ? size - at : chunk);
    FrameDecoder::Result result;
    while ((result = decoder.next(body)) == FrameDecoder::Result::kFrame) {
      if (body.empty() || body.size() > kMaxFrameBody) fail("a frame out of its bounds");
      for (const MapExtents& map : {MapExtents{}, MapExtents{9, 9, 0}}) {
        const Decoded d = decodeMessage(body, map);
        if (d.message.has_value() == !d.error.empty()) fail("a decode both failed and passed");
        if (!d.message) continue;
        const ClientHello* hello = std::get_if<ClientHello>(&*d.message);
        // Another version's hello keeps only its version; everything else comes back whole.
        if (hello && hello->version != kProtocolVersion) continue;
        if (encodeMessage(*d.message) != body) fail("a message does not come back as it was");
      }
    }
    if (result == FrameDecoder::Result::kError) return;
    if (decoder.pending() > kFrameHeaderBytes + kMaxFrameBody) fail("the decoder holds too much");
  }
  decoder.finish();
}

void view(const uint8_t* data, size_t size) {
  const Bytes bytes(data, data + size);
  SlotView parsed;
  std::string error;
  if (parseView(bytes, parsed, error) && serializeView(parsed) != bytes)
    fail("a view does not come back as it was");
}

void update(const uint8_t* data, size_t size) {
  const Bytes held = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Bytes view = held;
  std::string error;
  ViewUpdate u;
  u.baseHash = viewHash(held);
  u.compressed.assign(data, data + size);
  u.hash = 0;
  if (applyViewUpdate(u, view, error)) fail("an update made a hash it does not name");
  if (view != held) fail("a refused update changed the view held");
  // No hash is 0 for what these bytes unpack to, so the full view is refused as well.
  Bytes none;
  if (applyFullView(FullView{0, u.compressed}, none, error) || !none.empty())
    fail("a full view made a hash it does not name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0:
      framesAndMessages(data + 1, size - 1);
      break;
    case 1:
      view(data + 1, size - 1);
      break;
    default:
      update(data + 1, size - 1);
      break;
  }
  return 0;
}
