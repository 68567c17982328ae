// The channel over a real TCP connection on 127.0.0.1 through GIO: the frames arrive in the
// pieces the socket hands over, a few bytes at a time where the client writes them so.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "net/channel.h"
#include "net/client_socket.h"

namespace {

const uint8_t kGame[kGameIdBytes] = {4, 4, 4, 4, 4, 4, 4, 4};

// Reads until the decoder has a whole frame; false when the stream ends or fails first.
bool readFrame(GInputStream* in, FrameDecoder& decoder, Bytes& body) {
  uint8_t chunk[7];  // small reads, so that frames arrive in pieces
  while (decoder.next(body) == FrameDecoder::Result::kNeedMore) {
    const gssize n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, nullptr);
    if (n <= 0) return false;
    decoder.feed(chunk, static_cast<size_t>(n));
  }
  return decoder.error().empty();
}

// Writes `bytes` in pieces of 1, 2, 3, ... bytes.
bool writeInPieces(GOutputStream* out, const Bytes& bytes) {
  size_t at = 0;
  for (size_t piece = 1; at < bytes.size(); ++piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    if (!g_output_stream_write_all(out, bytes.data() + at, n, nullptr, nullptr, nullptr))
      return false;
    at += n;
  }
  return g_output_stream_flush(out, nullptr, nullptr);
}

struct Listener {
  GSocketListener* listener = g_socket_listener_new();
  uint16_t port = 0;
  Listener() {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    if (g_socket_listener_add_address(listener, any, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                      nullptr, &bound, nullptr)) {
      port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_object_unref(any);
    g_object_unref(loopback);
  }
  ~Listener() {
    g_socket_listener_close(listener);
    g_object_unref(listener);
  }
};

GSocketConnection* withTimeout(GSocketConnection* c) {
  if (c) g_socket_set_timeout(g_socket_connection_get_socket(c), kSocketTimeoutSeconds);
  return c;
}

// The host's side of one connection: the handshake, then each order answered with a refusal
// naming its fighters. Returns how many orders it answered.
int serveOneClient(GSocketListener* listener, GCancellable* acceptCancel, const Invite& invite) {
  GSocketConnection* c =
      withTimeout(g_socket_listener_accept(listener, nullptr, acceptCancel, nullptr));
  if (!c) return -1;
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(c));
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c));
  HostHandshake handshake(kGame, [&](int slot, uint8_t(&secret)[kInviteSecretBytes]) {
    std::memcpy(secret, invite.secret, kInviteSecretBytes);
    return slot == invite.slot;
  });
  FrameDecoder decoder;
  Bytes body;
  int answered = 0;
  HandshakeStep step;
  while (step.state == HandshakeStep::State::kWaiting && readFrame(in, decoder, body)) {
    step = handshake.onFrame(body);
    if (!step.send.empty()) writeInPieces(out, step.send);
  }
  std::unique_ptr<SecureChannel> channel = handshake.takeChannel();
  while (channel && readFrame(in, decoder, body)) {
    const Decoded d = channel->open(body);
    const Command* command = d.message ? std::get_if<Command>(&*d.message) : nullptr;
    const LaunchFleet* launch = command ? std::get_if<LaunchFleet>(command) : nullptr;
    if (!launch) break;
    Bytes frame;
    channel->seal(CommandRefused{std::to_string(launch->fighters)}, frame);
    writeInPieces(out, frame);
    ++answered;
  }
  g_io_stream_close(G_IO_STREAM(c), nullptr, nullptr);
  g_object_unref(c);
  return answered;
}

// The client's side: the handshake, then three orders, each answered.
void playAsClient(const Invite& invite) {
  ClientSocket link(invite.port);
  ASSERT_NE(link.c, nullptr);
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(link.c));
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(link.c));
  ClientHandshake handshake(invite);
  FrameDecoder decoder;
  Bytes body;
  ASSERT_TRUE(writeInPieces(out, handshake.hello()));
  HandshakeStep step;
  while (step.state == HandshakeStep::State::kWaiting && readFrame(in, decoder, body)) {
    step = handshake.onFrame(body);
    if (!step.send.empty()) writeInPieces(out, step.send);
  }
  ASSERT_EQ(step.state, HandshakeStep::State::kEstablished) << step.reason;
  std::unique_ptr<SecureChannel> channel = handshake.takeChannel();
  ASSERT_TRUE(channel);
  for (int fighters : {1, 250, 9999}) {
    Bytes frame;
    ASSERT_TRUE(channel->seal(LaunchFleet{1, 2, fighters, 0}, frame));
    ASSERT_TRUE(writeInPieces(out, frame));
    ASSERT_TRUE(readFrame(in, decoder, body));
    const Decoded d = channel->open(body);
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(std::get<CommandRefused>(*d.message).text, std::to_string(fighters));
  }
}

TEST(LoopbackTest, AClientPlaysThroughARealSocket) {
  Listener listener;
  ASSERT_NE(listener.port, 0);
  const Invite invite = newInvite("127.0.0.1", listener.port, kGame, 1);
  int answered = 0;
  GCancellable* acceptCancel = g_cancellable_new();
  std::thread host([&] { answered = serveOneClient(listener.listener, acceptCancel, invite); });
  playAsClient(invite);
  g_cancellable_cancel(acceptCancel);  // a host still waiting for the client gives up
  host.join();
  g_object_unref(acceptCancel);
  EXPECT_EQ(answered, 3);
}

}  // namespace
