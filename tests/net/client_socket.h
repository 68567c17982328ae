// A blocking client connection to 127.0.0.1 for the tests of the network layer, with a timeout
// so that a broken test stops instead of waiting for ever; closed however a test leaves it.
#pragma once

#include <gio/gio.h>

#include <cstdint>

#include "net/protocol.h"

constexpr int kSocketTimeoutSeconds = 10;

struct ClientSocket {
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* c = nullptr;
  FrameDecoder decoder;
  explicit ClientSocket(uint16_t port) {
    g_socket_client_set_timeout(client, kSocketTimeoutSeconds);
    c = g_socket_client_connect_to_host(client, "127.0.0.1", port, nullptr, nullptr);
  }
  ~ClientSocket() {
    if (c) {
      g_io_stream_close(G_IO_STREAM(c), nullptr, nullptr);
      g_object_unref(c);
    }
    g_object_unref(client);
  }
  bool send(const Bytes& bytes) {
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c));
    return g_output_stream_write_all(out, bytes.data(), bytes.size(), nullptr, nullptr, nullptr);
  }
  // The next frame's body; false when the host closed the connection first.
  bool next(Bytes& body) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(c));
    uint8_t chunk[4096];
    while (decoder.next(body) == FrameDecoder::Result::kNeedMore) {
      const gssize n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, nullptr);
      if (n <= 0) return false;
      decoder.feed(chunk, static_cast<size_t>(n));
    }
    return decoder.error().empty();
  }
};
