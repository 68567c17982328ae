// A blocking client connection to 127.0.0.1 for the tests of the network layer, with a timeout
// so that a broken test stops instead of waiting for ever; closed however a test leaves it.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "net/channel.h"
#include "net/client_view.h"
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
  // The client's side of the handshake for `invite`: the channel, or null when the host refused
  // or closed the connection first.
  std::unique_ptr<SecureChannel> handshake(const Invite& invite) {
    ClientHandshake handshake(invite);
    Bytes body;
    send(handshake.hello());
    HandshakeStep step;
    while (step.state == HandshakeStep::State::kWaiting && next(body)) {
      step = handshake.onFrame(body);
      if (!step.send.empty()) send(step.send);
    }
    return handshake.takeChannel();
  }
  // The first view the host sends after the handshake, into `held`; false when none came.
  bool firstView(SecureChannel& channel, Bytes& held) {
    Bytes body;
    std::string error;
    if (!next(body)) return false;
    const Decoded d = channel.open(body);
    return d.message && std::holds_alternative<FullView>(*d.message) &&
           applyFullView(std::get<FullView>(*d.message), held, error);
  }
  // Sends `command` and applies the view update the host answers with to `held`.
  bool orderAndUpdate(SecureChannel& channel, const Command& command, Bytes& held) {
    Bytes frame, body;
    std::string error;
    if (!channel.seal(command, frame) || !send(frame) || !next(body)) return false;
    const Decoded d = channel.open(body);
    return d.message && std::holds_alternative<ViewUpdate>(*d.message) &&
           applyViewUpdate(std::get<ViewUpdate>(*d.message), held, error);
  }
};
