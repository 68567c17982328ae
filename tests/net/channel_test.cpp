// The secure channel between two ends in memory: who is let in, what the refused learn, and
// frames altered, replayed or moved to another connection.
#include "net/channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The host's handshake and the invites of Host share this id. The AnotherGamesInvite case uses one
// that differs in its last byte only, 3 instead of 2, so a comparison of fewer bytes would miss
// it.
const uint8_t kGame[kGameIdBytes] = {9, 8, 7, 6, 5, 4, 3, 2};

// A host whose game offers slots 0 and 2 to clients elsewhere.
struct Host {
  Invite invites[kConfigurableSlots];
  Host() {
    // Slots that handshake() does not offer get an invite too, so a test can present a well-formed
    // invite for a slot nobody may join.
    for (int slot = 0; slot < kConfigurableSlots; ++slot)
      invites[slot] = newInvite("127.0.0.1", 7777, kGame, slot);
  }
  // Makes the host's end of one new connection. The callback keeps `this` and reads the secret
  // when it is called, so the Host must outlive the handshake.
  HostHandshake handshake() {
    return HostHandshake(kGame, [this](int slot, uint8_t(&secret)[kInviteSecretBytes]) {
      // False means that no client may take this slot; `secret` is then left unwritten, and the
      // refusal is expected to say "no one joins".
      if (slot != 0 && slot != 2) return false;
      std::memcpy(secret, invites[slot].secret, kInviteSecretBytes);
      return true;
    });
  }
};

// The frame bodies in `stream`, which must hold whole frames only.
std::vector<Bytes> bodiesOf(const Bytes& stream) {
  FrameDecoder decoder;
  decoder.feed(stream.data(), stream.size());
  std::vector<Bytes> bodies;
  Bytes body;
  while (decoder.next(body) == FrameDecoder::Result::kFrame) bodies.push_back(body);
  // Bytes left over would be a frame cut short. EXPECT rather than ASSERT, because a fatal
  // assertion cannot be used in a function that returns a value.
  EXPECT_EQ(decoder.pending(), 0u);
  return bodies;
}

Bytes bodyOf(const Bytes& frame) {
  const std::vector<Bytes> bodies = bodiesOf(frame);
  EXPECT_EQ(bodies.size(), 1u);
  // The check above does not stop the function, so an empty result is handled here instead of
  // indexing an empty vector.
  return bodies.empty() ? Bytes{} : bodies[0];
}

// One connection played through: what each end sent and how each ended.
struct Connection {
  std::vector<Bytes> hostSent;  // frame bodies
  HandshakeStep clientEnd, hostEnd;
  std::unique_ptr<SecureChannel> client, host;
  int hostSlot = -1;
};

// Passes frames between the two ends in turn until one has nothing more to say. When the invite is
// good, the client's hello brings the server's hello, the client's proof brings the server's
// proof, and the loop ends as the client leaves kWaiting. When the host refuses, its refusal is
// still delivered, so the client's end holds the reason too.
Connection connect(Host& host, const Invite& invite) {
  Connection c;
  ClientHandshake client(invite);
  HostHandshake server = host.handshake();
  Bytes toHost = client.hello();
  while (true) {
    c.hostEnd = server.onFrame(bodyOf(toHost));
    // Recorded before the exits below, so that the last frame, often the refusal, is among those
    // hostSentNothingOfTheGame() checks.
    if (!c.hostEnd.send.empty()) c.hostSent.push_back(bodyOf(c.hostEnd.send));
    if (c.hostEnd.send.empty()) break;
    c.clientEnd = client.onFrame(c.hostSent.back());
    if (c.clientEnd.state != HandshakeStep::State::kWaiting || c.clientEnd.send.empty()) break;
    toHost = c.clientEnd.send;
  }
  // Taken whatever the outcome: a refused handshake yields null, which is why tests check both
  // pointers before they use them.
  c.client = client.takeChannel();
  c.host = server.takeChannel();
  c.hostSlot = server.slot();
  return c;
}

// True when nothing the host sent goes beyond its hello and a refusal.
bool hostSentNothingOfTheGame(const Connection& c) {
  // Bodies are decoded as plain messages, without a channel. A ServerProof also gives false, so a
  // host that proved itself to a client it then refuses would fail the test.
  for (const Bytes& body : c.hostSent) {
    const Decoded d = decodeMessage(body);
    if (!d.message) return false;
    if (!std::holds_alternative<ServerHello>(*d.message) &&
        !std::holds_alternative<Refusal>(*d.message))
      return false;
  }
  return true;
}

TEST(ChannelTest, TheInvitesHolderGetsAChannelBothWays) {
  Host host;
  Connection c = connect(host, host.invites[2]);
  ASSERT_EQ(c.clientEnd.state, HandshakeStep::State::kEstablished) << c.clientEnd.reason;
  ASSERT_EQ(c.hostEnd.state, HandshakeStep::State::kEstablished) << c.hostEnd.reason;
  ASSERT_TRUE(c.client && c.host);
  EXPECT_EQ(c.hostSlot, 2);
  // Several rounds over one pair of channels show that both directions stay in step after the
  // first frame. The fighters run 10, 11, 12, so an earlier message delivered again would be
  // noticed.
  for (int i = 0; i < 3; ++i) {
    Bytes frame;
    ASSERT_TRUE(c.client->seal(LaunchFleet{1, 999, 10 + i, 2}, frame));
    const Decoded atHost = c.host->open(bodyOf(frame));
    ASSERT_TRUE(atHost.message) << atHost.error;
    EXPECT_EQ(std::get<LaunchFleet>(std::get<Command>(*atHost.message)).fighters, 10 + i);
    ASSERT_TRUE(c.host->seal(CommandRefused{"Not your turn."}, frame));
    const Decoded atClient = c.client->open(bodyOf(frame));
    ASSERT_TRUE(atClient.message) << atClient.error;
    EXPECT_EQ(std::get<CommandRefused>(*atClient.message).text, "Not your turn.");
  }
}

TEST(ChannelTest, NothingCrossesTheWireInClearText) {
  Host host;
  Connection c = connect(host, host.invites[0]);
  ASSERT_TRUE(c.client && c.host);
  const std::string secretText = "the fleet goes to Magrathea";
  Bytes frame;
  ASSERT_TRUE(c.host->seal(CommandRefused{secretText}, frame));
  // The whole frame is searched, header included, and for one word of the text only, so that a
  // partly readable message would be found as well.
  const std::string wire(frame.begin(), frame.end());
  EXPECT_EQ(wire.find("Magrathea"), std::string::npos);
}

// One invite the host must refuse. `make` receives the Host of the running test because the
// secrets to alter or swap are the ones that host holds; `reasonPart` must appear in the reason at
// both ends.
struct RefusedCase {
  const char* name;
  Invite (*make)(const Host& host);
  const char* reasonPart;
};

const RefusedCase kRefused[] = {
    {"OneSecretByteDiffers",
     [](const Host& h) {
       Invite i = h.invites[2];
       i.secret[kInviteSecretBytes - 1] ^= 0x01;
       // Through its line, check digits recomputed: the line parses, the host must refuse.
       Invite parsed;
       std::string error;
       EXPECT_TRUE(parseInvite(encodeInvite(i), parsed, error)) << error;
       return parsed;
     },
     "secret does not match"},
    {"AnotherGamesInvite",
     [](const Host& h) {
       // Slot 2 is offered, so the slot is no ground for refusal, and the reason expected is the
       // game, not the secret.
       const uint8_t otherGame[kGameIdBytes] = {9, 8, 7, 6, 5, 4, 3, 3};
       Invite i = newInvite("127.0.0.1", 7777, otherGame, 2);
       (void)h;
       return i;
     },
     "another game"},
    {"AnotherSlotsSecret",
     [](const Host& h) {
       // Slots 0 and 2 are both offered and the game is right, so only comparing the secret with
       // the one of the slot claimed can tell this invite from a good one.
       Invite i = h.invites[0];
       i.slot = 2;
       return i;
     },
     "secret does not match"},
    {"ASlotNotPlayedFromElsewhere", [](const Host& h) { return h.invites[1]; }, "no one joins"},
};

class RefusedInviteTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedInviteTest, TheHostRefusesBeforeTheClientLearnsAnything) {
  Host host;
  Connection c = connect(host, GetParam().make(host));
  EXPECT_EQ(c.hostEnd.state, HandshakeStep::State::kRefused);
  EXPECT_NE(c.hostEnd.reason.find(GetParam().reasonPart), std::string::npos) << c.hostEnd.reason;
  EXPECT_EQ(c.clientEnd.state, HandshakeStep::State::kRefused);
  EXPECT_NE(c.clientEnd.reason.find(GetParam().reasonPart), std::string::npos)
      << c.clientEnd.reason;
  EXPECT_FALSE(c.client);
  EXPECT_FALSE(c.host);
  EXPECT_TRUE(hostSentNothingOfTheGame(c));
}

INSTANTIATE_TEST_SUITE_P(Invites, RefusedInviteTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelTest, AVersionMismatchNamesBothVersions) {
  Host host;
  ClientHello hello;
  // Built by hand, since a ClientHandshake would write its own hello.
  hello.version = kProtocolVersion + 6;
  HostHandshake server = host.handshake();
  // onFrame() takes a frame's body, which is what encodeMessage() gives. The `send` of a step is a
  // whole frame and has to go through bodyOf() first.
  const HandshakeStep step = server.onFrame(encodeMessage(hello));
  EXPECT_EQ(step.state, HandshakeStep::State::kRefused);
  const std::string host_ = std::to_string(kProtocolVersion),
                    client = std::to_string(kProtocolVersion + 6);
  EXPECT_NE(step.reason.find("version " + host_), std::string::npos) << step.reason;
  EXPECT_NE(step.reason.find("version " + client), std::string::npos) << step.reason;

  // The client reads the refusal of a host of another version the same way.
  ClientHandshake c(host.invites[0]);
  // The bytes are dropped; the call keeps the order of a real connection, hello first and then the
  // host's answer.
  c.hello();
  // The text names no version, so the numbers looked for below must come from the refusal's
  // version field and the client's own constant.
  Refusal refusal{static_cast<uint16_t>(kProtocolVersion + 6), "whatever"};
  const HandshakeStep atClient = c.onFrame(encodeMessage(refusal));
  EXPECT_EQ(atClient.state, HandshakeStep::State::kRefused);
  EXPECT_NE(atClient.reason.find("version " + client), std::string::npos) << atClient.reason;
  EXPECT_NE(atClient.reason.find("version " + host_), std::string::npos) << atClient.reason;
}

TEST(ChannelTest, AHostWithoutTheSecretIsNotBelieved) {
  Host host;
  // An impostor knows the game and the slot, but not the secret.
  ClientHandshake client(host.invites[0]);
  // A real HostHandshake with a wrong secret, which it gives for whatever slot is asked for.
  HostHandshake impostor(kGame, [](int, uint8_t(&secret)[kInviteSecretBytes]) {
    std::memset(secret, 0x55, kInviteSecretBytes);
    return true;
  });
  const HandshakeStep hello = impostor.onFrame(bodyOf(client.hello()));
  HandshakeStep c = client.onFrame(bodyOf(hello.send));
  // The server's hello alone does not expose the impostor: the client goes on waiting, and only
  // the proof decides.
  ASSERT_EQ(c.state, HandshakeStep::State::kWaiting);
  // The impostor cannot check the client's proof, and what it proves itself fails.
  const HandshakeStep atImpostor = impostor.onFrame(bodyOf(c.send));
  EXPECT_EQ(atImpostor.state, HandshakeStep::State::kRefused);
  // The impostor has refused and will make no proof, so one is made up here and handed to the
  // client directly.
  ServerProof made;
  made.mac[0] = 1;
  c = client.onFrame(encodeMessage(made));
  EXPECT_EQ(c.state, HandshakeStep::State::kRefused);
  EXPECT_NE(c.reason.find("could not prove"), std::string::npos) << c.reason;
  EXPECT_FALSE(client.takeChannel());
}

TEST(ChannelTest, MessagesOutOfOrderEndTheHandshake) {
  Host host;
  HostHandshake server = host.handshake();
  // Three messages that come too early: a client's proof before its hello, a game command during
  // the handshake, and a server's proof before the server's hello.
  const HandshakeStep first = server.onFrame(encodeMessage(ClientProof{}));
  EXPECT_EQ(first.state, HandshakeStep::State::kRefused);
  EXPECT_FALSE(server.takeChannel());

  HostHandshake second = host.handshake();
  const HandshakeStep orders = second.onFrame(encodeMessage(EndTurn{}));
  EXPECT_EQ(orders.state, HandshakeStep::State::kRefused);

  ClientHandshake client(host.invites[0]);
  client.hello();
  const HandshakeStep early = client.onFrame(encodeMessage(ServerProof{}));
  EXPECT_EQ(early.state, HandshakeStep::State::kRefused);
}

TEST(ChannelTest, AClientProofRecordedOnOneConnectionFailsOnTheNext) {
  Host host;
  // The first connection, recorded up to the client's proof.
  ClientHandshake client(host.invites[2]);
  HostHandshake server = host.handshake();
  const Bytes hello = bodyOf(client.hello());
  const HandshakeStep serverHello = server.onFrame(hello);
  const HandshakeStep proof = client.onFrame(bodyOf(serverHello.send));
  const Bytes recordedProof = bodyOf(proof.send);
  // Sent again to a new connection after the same hello.
  HostHandshake again = host.handshake();
  // The game, slot, secret and client's hello are the same as before, so only what the new host
  // end contributes itself can make the recorded proof fail.
  ASSERT_EQ(again.onFrame(hello).state, HandshakeStep::State::kWaiting);
  const HandshakeStep replayed = again.onFrame(recordedProof);
  EXPECT_EQ(replayed.state, HandshakeStep::State::kRefused);
  EXPECT_FALSE(again.takeChannel());
}

TEST(ChannelTest, AFrameSentAgainOnTheSameConnectionIsRefused) {
  Host host;
  Connection c = connect(host, host.invites[0]);
  ASSERT_TRUE(c.client && c.host);
  Bytes frame;
  ASSERT_TRUE(c.client->seal(EndTurn{}, frame));
  const Bytes body = bodyOf(frame);
  ASSERT_TRUE(c.host->open(body).message);
  const Decoded replayed = c.host->open(body);
  EXPECT_FALSE(replayed.message);
  EXPECT_NE(replayed.error.find("authentication"), std::string::npos) << replayed.error;
  // The channel stays closed to everything after a failure, honest frames included.
  ASSERT_TRUE(c.client->seal(EndTurn{}, frame));
  EXPECT_FALSE(c.host->open(bodyOf(frame)).message);
}

TEST(ChannelTest, AFrameRecordedOnOneConnectionFailsOnAnother) {
  Host host;
  Connection first = connect(host, host.invites[0]);
  // The same invite is used twice, so game, slot and secret agree; the frame can be refused only
  // if the keys differ from one connection to the next.
  Connection second = connect(host, host.invites[0]);
  ASSERT_TRUE(first.client && first.host && second.client && second.host);
  Bytes frame;
  ASSERT_TRUE(first.client->seal(EndTurn{}, frame));
  EXPECT_FALSE(second.host->open(bodyOf(frame)).message);
  // The first connection still takes it: only the other one refused.
  EXPECT_TRUE(first.host->open(bodyOf(frame)).message);
}

TEST(ChannelTest, AFrameSentBackToItsSenderIsRefused) {
  Host host;
  Connection c = connect(host, host.invites[0]);
  ASSERT_TRUE(c.client && c.host);
  Bytes fromHost, fromClient;
  ASSERT_TRUE(c.host->seal(CommandRefused{"No."}, fromHost));
  ASSERT_TRUE(c.client->seal(EndTurn{}, fromClient));
  // Each direction has its own key: a reflected frame means nothing to the end that sent it.
  EXPECT_FALSE(c.host->open(bodyOf(fromHost)).message);
  EXPECT_FALSE(c.client->open(bodyOf(fromClient)).message);
}

TEST(ChannelTest, FramesAlteredReorderedOrTooShortAreRefused) {
  Host host;
  struct Case {
    const char* name;
    Bytes (*tamper)(const Bytes& first, const Bytes& second);
  };
  const Case cases[] = {
      {"first byte flipped",
       [](const Bytes& f, const Bytes&) {
         Bytes b = f;
         b[0] ^= 1;
         return b;
       }},
      {"last byte flipped",
       [](const Bytes& f, const Bytes&) {
         Bytes b = f;
         b.back() ^= 0x80;
         return b;
       }},
      {"second before first", [](const Bytes&, const Bytes& s) { return s; }},
      {"cut by one", [](const Bytes& f, const Bytes&) { return Bytes(f.begin(), f.end() - 1); }},
      {"shorter than its tag", [](const Bytes&, const Bytes&) { return Bytes(5, 0); }},
  };
  // Each case needs its own connection, because a channel that has refused one frame refuses the
  // following ones too and would hide a case that wrongly passes.
  for (const Case& k : cases) {
    Connection c = connect(host, host.invites[2]);
    ASSERT_TRUE(c.client && c.host);
    Bytes first, second;
    ASSERT_TRUE(c.client->seal(LaunchFleet{1, 2, 3, 4}, first));
    // Sealed after `first` but before anything is opened, so in "second before first" the host
    // meets a genuine frame, unaltered and merely out of turn.
    ASSERT_TRUE(c.client->seal(EndTurn{}, second));
    const Decoded d = c.host->open(k.tamper(bodyOf(first), bodyOf(second)));
    EXPECT_FALSE(d.message) << k.name;
    EXPECT_FALSE(d.error.empty()) << k.name;
  }
}

TEST(ChannelTest, AnHonestFrameWithABadMessageIsAnErrorOfTheConnection) {
  Host host;
  Connection c = connect(host, host.invites[0]);
  ASSERT_TRUE(c.client && c.host);
  Bytes frame;
  ASSERT_TRUE(c.client->seal(LaunchFleet{0, 999, 1, 0}, frame));
  // The frame itself is authentic; it is the extents that rule the order out. With a last extent
  // of 0 the map is flat and sector 999 lies outside it, whereas the first test opens an order for
  // 999 without giving extents.
  const Decoded flat = c.host->open(bodyOf(frame), MapExtents{9, 9, 0});
  EXPECT_FALSE(flat.message);
  EXPECT_NE(flat.error.find("not on the map"), std::string::npos) << flat.error;
}

TEST(ChannelTest, AMessageTooBigForAFrameIsNotSealed) {
  Host host;
  Connection c = connect(host, host.invites[0]);
  ASSERT_TRUE(c.client && c.host);
  Bytes frame;
  // The payload alone fills a frame's body, so the message around it and the seal no longer fit.
  FullView big{1, Bytes(kMaxFrameBody, 0)};
  EXPECT_FALSE(c.host->seal(big, frame));
  EXPECT_TRUE(frame.empty());
  // What fits exactly is sealed and opened.
  const size_t room = kMaxSealedMessage - encodeMessage(FullView{1, {}}).size();
  FullView fits{1, Bytes(room, 0)};
  ASSERT_TRUE(c.host->seal(fits, frame));
  EXPECT_EQ(frame.size(), kFrameHeaderBytes + kMaxFrameBody);
  // Opening this also shows that the refused seal above left the channel in step: the client takes
  // this frame as the first from the host.
  EXPECT_TRUE(c.client->open(bodyOf(frame)).message);
}

}  // namespace
