// The host over real TCP connections on 127.0.0.1: a client thread plays through blocking
// sockets while the test's main loop serves it, as the host program's loop will.
#include "net/host_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "net/client_socket.h"
#include "net/client_view.h"
#include "net/remote_game.h"
#include "support/game_fixture.h"

namespace {

const uint8_t kGame[kGameIdBytes] = {2, 7, 1, 8, 2, 8, 1, 8};
constexpr int kRemote = kRemoteSlot;

class HostSocketTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    setUpRemoteGame(8, false);
    invite = newInvite("127.0.0.1", 0, kGame, kRemote);
    context = g_main_context_new();
    connections = std::make_unique<HostConnections>(
        kGame, [this](int slot, uint8_t(&secret)[kInviteSecretBytes]) {
          std::memcpy(secret, invite.secret, kInviteSecretBytes);
          return slot == kRemote;
        });
    host = std::make_unique<HostSocket>(*connections, context);
    std::string error;
    ASSERT_TRUE(host->listen("127.0.0.1", 0, error)) << error;
    invite.port = host->port();
  }
  void TearDown() override {
    host.reset();
    connections.reset();
    g_main_context_unref(context);
    GameTest::TearDown();
  }
  // Serves the host until `client` has run in its thread (at most 20 seconds).
  void serveWhile(const std::function<void()>& client) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      client();
      done = true;
      g_main_context_wakeup(context);
    });
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done && g_get_monotonic_time() < deadline) g_main_context_iteration(context, TRUE);
    thread.join();
  }
  Invite invite;
  GMainContext* context = nullptr;
  std::unique_ptr<HostConnections> connections;
  std::unique_ptr<HostSocket> host;
};

TEST_F(HostSocketTest, AClientJoinsOrdersAndHoldsTheHostsView) {
  Bytes held;
  bool established = false, updated = false;
  serveWhile([&] {
    ClientSocket socket(invite.port);
    if (!socket.c) return;
    std::unique_ptr<SecureChannel> channel = socket.handshake(invite);
    established = channel != nullptr;
    if (!channel || !socket.firstView(*channel, held)) return;
    updated = socket.orderAndUpdate(*channel, Command{SetAutoMoveFields{42, 7, "9"}}, held);
  });
  EXPECT_TRUE(established);
  EXPECT_TRUE(updated);
  EXPECT_EQ(Session.autoMoveFighters[kRemote], 42);
  EXPECT_EQ(held, serializeView(buildSlotView(kRemote)));
}

TEST_F(HostSocketTest, ClientsThatStallOrSendALengthOf2To31AreDropped) {
  bool silentDropped = false, oversizedDropped = false;
  serveWhile([&] {
    ClientSocket silent(invite.port);
    ClientSocket oversized(invite.port);
    if (!silent.c || !oversized.c) return;
    Bytes length;
    ByteWriter(length).u32(0x80000000u);
    oversized.send(length);
    Bytes body;
    // The host answers with one refusal, then ends the connection.
    oversizedDropped = oversized.next(body) && !oversized.next(body);
    // The silent one is ended once its handshake's time is up.
    silentDropped = silent.next(body) && !silent.next(body);
  });
  EXPECT_TRUE(oversizedDropped);
  EXPECT_TRUE(silentDropped);
  EXPECT_EQ(connections->openConnections(), 0u);
}

}  // namespace
