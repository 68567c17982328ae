// The host's side of its connections, driven with bytes as a transport would: an honest client
// plays its slot and sees its view follow; hostile and stale connections end alone.
#include "net/host_connections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "net/client_view.h"
#include "net/remote_game.h"
#include "rules/commands.h"
#include "support/game_fixture.h"

namespace {

// The invites and the host are both made with this id, so the two ends of a handshake name the
// same game.
const uint8_t kGame[kGameIdBytes] = {3, 1, 4, 1, 5, 9, 2, 6};
constexpr int kRemote = kRemoteSlot;
constexpr int kOther = 2;  // a second slot with an invite, for a client that misbehaves

// What the host has sent and its clients have not read yet, for every connection.
struct Wire {
  HostConnections& host;
  // takeOutput hands over the output of all connections together, so what belongs to others waits
  // here until they ask. With output for 1, 2, 1 pending, takeFor(1) returns two entries in order
  // and leaves the one for 2.
  std::vector<HostOutput> pending;
  // The output of connection `id`, taken off the wire.
  std::vector<HostOutput> takeFor(int id) {
    for (HostOutput& o : host.takeOutput()) pending.push_back(std::move(o));
    std::vector<HostOutput> mine, others;
    for (HostOutput& o : pending) (o.connection == id ? mine : others).push_back(std::move(o));
    pending.swap(others);
    return mine;
  }
};

// A client at the other end of one connection, holding what the host sent it.
struct Client {
  Wire& wire;
  int id;
  ClientHandshake handshake;
  // Null until the handshake is established; take() uses this to tell handshake frames from sealed
  // messages.
  std::unique_ptr<SecureChannel> channel;
  FrameDecoder decoder;
  // The serialized view, replaced by a full view and changed by each update. Tests compare it byte
  // for byte with what the host would build now.
  Bytes view;
  std::vector<Message> received;
  std::vector<std::string> refusals;  // handshake refusals and errors
  bool closed = false;

  // Opens the connection on the host but sends nothing: the hello goes out with connect(), so a
  // test can leave a client stuck before its handshake.
  Client(Wire& w, const Invite& invite, double now = 0.0)
      : wire(w), id(w.host.open(now)), handshake(invite) {}

  // Sends `bytes`, then takes in what the host sent to this connection.
  void send(const Bytes& bytes) {
    wire.host.receive(id, bytes.data(), bytes.size());
    deliver();
  }
  // One output may carry several frames or a part of one, so the decoder keeps the rest between
  // calls. The close flag is looked at after the frames, so a reason sent along with the close is
  // still read.
  void deliver() {
    for (HostOutput& o : wire.takeFor(id)) {
      decoder.feed(o.bytes.data(), o.bytes.size());
      Bytes body;
      while (decoder.next(body) == FrameDecoder::Result::kFrame) take(body);
      if (o.close) closed = true;
    }
  }
  void take(const Bytes& body) {
    if (!channel) {
      const HandshakeStep step = handshake.onFrame(body);
      if (step.state == HandshakeStep::State::kRefused) refusals.push_back(step.reason);
      // The channel must be in place before the reply below goes out. send() delivers the host's
      // answer at once and so enters take() again, where the first sealed message needs the
      // channel to open it.
      if (step.state == HandshakeStep::State::kEstablished) channel = handshake.takeChannel();
      if (!step.send.empty()) send(step.send);
      return;
    }
    const Decoded d = channel->open(body);
    ASSERT_TRUE(d.message) << d.error;
    std::string error;
    if (const FullView* full = std::get_if<FullView>(&*d.message)) {
      EXPECT_TRUE(applyFullView(*full, view, error)) << error;
    }
    if (const ViewUpdate* update = std::get_if<ViewUpdate>(&*d.message)) {
      EXPECT_TRUE(applyViewUpdate(*update, view, error)) << error;
    }
    // Error texts join the handshake refusals, so a test finds the reason for a closed connection
    // in one list. CommandRefused is not put there; it is counted from `received`.
    if (const ErrorMessage* e = std::get_if<ErrorMessage>(&*d.message)) refusals.push_back(e->text);
    received.push_back(*d.message);
  }
  void connect() { send(handshake.hello()); }
  // Needs an established channel, so tests assert `channel` before the first order. The host's
  // immediate answer, such as a refusal, has been read when this returns; a changed view waits for
  // sendViews().
  void order(const Command& command) {
    Bytes frame;
    ASSERT_TRUE(channel->seal(command, frame));
    send(frame);
  }
  template <typename T>
  int count() const {
    int n = 0;
    for (const Message& m : received) n += std::holds_alternative<T>(m) ? 1 : 0;
    return n;
  }
};

class HostConnectionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    setUpRemoteGame(3, true);
    for (int slot = 0; slot < kConfigurableSlots; ++slot)
      invites[slot] = newInvite("127.0.0.1", 7777, kGame, slot);
    restart();
  }
  // A new host with no connections (each test starts with one).
  void restart() {
    // Clients refer to the wire and the wire refers to the host, so all three are replaced
    // together. A Client reference taken before a restart must not be used after it.
    clients.clear();
    host = std::make_unique<HostConnections>(
        kGame, [this](int slot, uint8_t(&secret)[kInviteSecretBytes]) {
          // All slots get an invite, but the host knows a secret for these two alone; false tells
          // it that a slot has none.
          if (slot != kRemote && slot != kOther) return false;
          std::memcpy(secret, invites[slot].secret, kInviteSecretBytes);
          return true;
        });
    wire = std::make_unique<Wire>(Wire{*host, {}});
  }
  // A client of `invite` that has sent its hello and read the host's answers.
  Client& join(const Invite& invite, double now = 0.0) {
    // Each client lives in its own allocation, so the reference returned here stays valid when a
    // later join makes the vector grow.
    clients.push_back(std::make_unique<Client>(*wire, invite, now));
    // The whole exchange runs inside this call. If the host accepts, the channel and the first
    // view are there on return; if not, the refusal and the close are.
    clients.back()->connect();
    return *clients.back();
  }
  // Members are destroyed in reverse order, so the clients go before the wire they refer to, and
  // the wire before its host.
  std::unique_ptr<HostConnections> host;
  std::unique_ptr<Wire> wire;
  std::vector<std::unique_ptr<Client>> clients;
  static Bytes hostsView(int slot) { return serializeView(buildSlotView(slot)); }
  static int home(int slot) { return sectorNumber(homeX[slot], homeY[slot], homeZ[slot]); }
  Invite invites[kConfigurableSlots];
};

TEST_F(HostConnectionsTest, TheHoldersOrdersChangeItsViewAsTheHostSeesIt) {
  Client& client = join(invites[kRemote]);
  ASSERT_TRUE(client.channel) << (client.refusals.empty() ? "" : client.refusals[0]);
  EXPECT_EQ(host->connectionOfSlot(kRemote), client.id);
  EXPECT_EQ(client.view, hostsView(kRemote));
  const int from = home(kRemote);
  // Any sector other than the home will do: home 0 launches to 1, and home 12 would launch to 11,
  // so the number never falls below 0.
  const int to = from == 0 ? 1 : from - 1;
  client.order(LaunchFleet{from, to, 1, 0});
  EXPECT_EQ(client.count<CommandRefused>(), 0);
  host->sendViews();
  client.deliver();
  EXPECT_EQ(client.count<ViewUpdate>(), 1);
  EXPECT_EQ(client.view, hostsView(kRemote));
  SlotView parsed;
  std::string error;
  ASSERT_TRUE(parseView(client.view, parsed, error)) << error;
  ASSERT_EQ(parsed.fleets.size(), 1u);
  EXPECT_EQ(parsed.fleets[0].destination, to);
  // Nothing changed since: no update.
  host->sendViews();
  client.deliver();
  EXPECT_EQ(client.count<ViewUpdate>(), 1);
}

TEST_F(HostConnectionsTest, OrdersOutOfTurnAreRefusedInOneSentenceAndTheConnectionStays) {
  Client& client = join(invites[kRemote]);
  ASSERT_TRUE(client.channel);
  // The remote slot's client now orders out of turn. The turn must still be with slot 1
  // afterwards, which shows that the refused EndTurn had no effect.
  currentPlayer = 1;
  client.order(EndTurn{});
  ASSERT_EQ(client.count<CommandRefused>(), 1);
  const CommandRefused& r = std::get<CommandRefused>(client.received.back());
  EXPECT_NE(r.text.find("not the turn"), std::string::npos) << r.text;
  EXPECT_FALSE(client.closed);
  EXPECT_EQ(currentPlayer, 1);
}

TEST_F(HostConnectionsTest, ThousandsOfOrdersInOneBatchGiveOneUpdate) {
  Client& client = join(invites[kRemote]);
  ASSERT_TRUE(client.channel);
  Bytes batch;
  for (int i = 0; i < 10000; ++i) {
    Bytes frame;
    ASSERT_TRUE(client.channel->seal(Command{SetAutoMoveFields{i % 100, 0, "123"}}, frame));
    // The frames are joined and reach the host in a single receive call, so it has to split them
    // itself and run them in order. The last one, i = 9999, leaves 99 in the field.
    batch.insert(batch.end(), frame.begin(), frame.end());
  }
  client.send(batch);
  host->sendViews();
  client.deliver();
  EXPECT_EQ(client.count<CommandRefused>(), 0);
  EXPECT_EQ(client.count<ViewUpdate>(), 1);
  EXPECT_EQ(Session.autoMoveFighters[kRemote], 9999 % 100);
  EXPECT_EQ(client.view, hostsView(kRemote));
}

TEST_F(HostConnectionsTest, TheNewerConnectionOfASlotTakesItOver) {
  Client& first = join(invites[kRemote]);
  Client& second = join(invites[kRemote]);
  // The notice to the first client was set aside on the wire while the second one joined, so the
  // first must read before its state is checked.
  first.deliver();
  ASSERT_TRUE(second.channel);
  EXPECT_TRUE(first.closed);
  ASSERT_EQ(first.refusals.size(), 1u);
  EXPECT_NE(first.refusals[0].find("took this slot over"), std::string::npos);
  EXPECT_EQ(host->connectionOfSlot(kRemote), second.id);
  EXPECT_EQ(host->openConnections(), 1u);
}

TEST_F(HostConnectionsTest, AClientThatJoinsAfterTheEndIsToldTheEnd) {
  Client& before = join(invites[kRemote]);
  ASSERT_TRUE(before.channel);
  // The notice names round 7. The client that joins later was not connected at this broadcast, so
  // the host must keep the notice and send it after the full view.
  host->broadcast({7, 0, RoundEvent::kGameOver});
  before.deliver();
  ASSERT_EQ(before.count<RoundNotice>(), 1);
  Client& after = join(invites[kOther]);
  ASSERT_TRUE(after.channel);
  ASSERT_EQ(after.received.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<FullView>(after.received[0]));
  ASSERT_TRUE(std::holds_alternative<RoundNotice>(after.received[1]));
  EXPECT_EQ(std::get<RoundNotice>(after.received[1]).event, RoundEvent::kGameOver);
  EXPECT_EQ(std::get<RoundNotice>(after.received[1]).round, 7);
}

TEST_F(HostConnectionsTest, AWrongSecretIsRefusedWithoutAView) {
  Invite altered = invites[kRemote];
  // One flipped bit is enough: the slot and the game still match, and the secret alone differs.
  altered.secret[7] ^= 0x10;
  Client& client = join(altered);
  EXPECT_FALSE(client.channel);
  EXPECT_TRUE(client.closed);
  EXPECT_TRUE(client.view.empty());
  EXPECT_EQ(host->connectionOfSlot(kRemote), -1);
  EXPECT_EQ(host->openConnections(), 0u);
}

TEST_F(HostConnectionsTest, AHandshakeThatDoesNotFinishInTimeEnds) {
  // Opened without a Client, so this connection never sends a byte. The other one sends a single
  // byte, too few for the four-byte length of a frame.
  const int silent = host->open(10.0);
  clients.push_back(std::make_unique<Client>(*wire, invites[kRemote], 10.0));
  Client& slow = *clients.back();
  const uint8_t firstByte = 0x42;
  host->receive(slow.id, &firstByte, 1);  // a byte every now and then does not keep it open
  host->tick(10.0 + kHandshakeSeconds - 0.01);
  EXPECT_EQ(host->openConnections(), 2u);
  // The limit itself counts as too late: both connections are open 0.01 seconds before it and both
  // are ended exactly on it.
  host->tick(10.0 + kHandshakeSeconds);
  std::vector<HostOutput> out = wire->takeFor(silent);
  for (HostOutput& o : wire->takeFor(slow.id)) out.push_back(std::move(o));
  EXPECT_EQ(out.size(), 2u);
  for (const HostOutput& o : out) {
    EXPECT_TRUE(o.close);
    EXPECT_TRUE(o.connection == silent || o.connection == slow.id);
  }
  EXPECT_EQ(host->openConnections(), 0u);
}

TEST_F(HostConnectionsTest, AConnectionThatSendsNothingEndsAndAKeepAliveKeepsItOpen) {
  Client& talking = join(invites[kRemote]);
  Client& silent = join(invites[kOther]);
  ASSERT_TRUE(talking.channel && silent.channel);
  constexpr double kMidway = 50.0;
  // receive() takes no time, so the host dates what arrives by its last tick. This tick makes the
  // keep-alive below count from 50 and not from 0.
  host->tick(kMidway);
  Bytes frame;
  ASSERT_TRUE(talking.channel->seal(KeepAlive{}, frame));
  talking.send(frame);
  host->tick(kIdleSeconds - 0.01);
  silent.deliver();
  EXPECT_FALSE(silent.closed);
  // The silent client last sent at 0 and ends exactly at the idle limit, while the other has until
  // 50 seconds later.
  host->tick(kIdleSeconds);
  silent.deliver();
  talking.deliver();
  EXPECT_TRUE(silent.closed);
  ASSERT_EQ(silent.refusals.size(), 1u);
  EXPECT_NE(silent.refusals[0].find("sent nothing"), std::string::npos) << silent.refusals[0];
  EXPECT_FALSE(talking.closed);
  EXPECT_EQ(host->connectionOfSlot(kRemote), talking.id);
  // The keep-alive counted from when it came, not from the handshake.
  host->tick(kMidway + kIdleSeconds - 0.01);
  talking.deliver();
  EXPECT_FALSE(talking.closed);
  host->tick(kMidway + kIdleSeconds);
  talking.deliver();
  EXPECT_TRUE(talking.closed);
  EXPECT_EQ(host->openConnections(), 0u);
}

TEST_F(HostConnectionsTest, BeforeItsHandshakeAConnectionSendsOnlySmallFrames) {
  for (size_t length : {kMaxHandshakeFrame, kMaxHandshakeFrame + 1}) {
    // A new connection for each length, since the second one is expected to end. Just the four
    // length bytes are sent, so the host decides before any body exists.
    const int id = host->open(0.0);
    Bytes head;
    ByteWriter(head).u32(static_cast<uint32_t>(length));
    host->receive(id, head.data(), head.size());
    const std::vector<HostOutput> out = wire->takeFor(id);
    // At the limit the host waits for the body; past it the connection ends from the length.
    EXPECT_EQ(out.empty(), length == kMaxHandshakeFrame) << length;
    if (!out.empty()) {
      EXPECT_TRUE(out.back().close) << length;
    }
  }
}

TEST_F(HostConnectionsTest, HostileBytesEndTheirConnectionAlone) {
  struct Case {
    const char* name;
    Bytes bytes;  // empty: a view, which only the host sends
  };
  Bytes oversized;
  ByteWriter(oversized).u32(0x80000000u);
  Bytes pastTheLimit;
  // One byte past what a client may send once its handshake is done, which is a different limit
  // from the one for handshake frames.
  ByteWriter(pastTheLimit).u32(static_cast<uint32_t>(kMaxClientFrame + 1));
  const Case cases[] = {
      {"empty frame", {0, 0, 0, 0}},
      {"length 2^31", oversized},
      {"a length past the limit of orders", pastTheLimit},
      {"a frame that fails its authentication", frameOf(Bytes(40, 0x33))},
      {"a view sent to the host", {}},
  };
  // Counts on across the cases because restart() replaces the connections and not the game.
  // Repeating a number would leave the view unchanged, and the expected update would not come.
  int32_t kept = 0;
  for (const Case& k : cases) {
    restart();
    Client& honest = join(invites[kRemote]);
    Client& hostile = join(invites[kOther]);
    ASSERT_TRUE(honest.channel && hostile.channel) << k.name;
    Bytes bytes = k.bytes;
    // A view has to be sealed with this connection's own channel, which exists only after the
    // join, so the table cannot hold its bytes. The empty frame is no such case, as its entry has
    // four zero bytes.
    if (bytes.empty()) {
      ASSERT_TRUE(hostile.channel->seal(FullView{1, {}}, bytes));
    }
    hostile.send(bytes);
    EXPECT_TRUE(hostile.closed) << k.name;
    EXPECT_EQ(host->connectionOfSlot(kOther), -1) << k.name;
    // The honest client's turn goes on.
    honest.order(SetAutoMoveFields{++kept, 0, "5"});  // a new number each time
    host->sendViews();
    honest.deliver();
    EXPECT_FALSE(honest.closed) << k.name;
    EXPECT_EQ(honest.count<ViewUpdate>(), 1) << k.name;
    EXPECT_EQ(honest.view, hostsView(kRemote)) << k.name;
  }
}

// Proposals to a slot played elsewhere: its client is asked and its answer, or No when none
// comes in time, decides.
class AllianceOfferTest : public HostConnectionsTest {
 protected:
  void SetUp() override {
    HostConnectionsTest::SetUp();
    PlayerType[kOther] = kHumanPlayer;  // a second slot played elsewhere
    for (int slot = 0; slot < kConfigurableSlots; ++slot) allianceAllowed[slot] = 1;
    // The handler captures nothing and finds the running test through this static pointer, so the
    // pointer is set before the handler is installed.
    answering = this;
    setHumanAllianceAnswer([](const AllianceProposal& proposal) {
      return answering->host->answerAlliance(proposal, answering->wait);
    });
  }
  void TearDown() override {
    // The handler is removed before the pointer is cleared and the fixture goes away, so no later
    // proposal can reach a test that has ended.
    setHumanAllianceAnswer(nullptr);
    answering = nullptr;
    HostConnectionsTest::TearDown();
  }
  // Partners are stored as slot number plus one, which leaves 0 for no partner: an alliance with
  // slot 2 is stored as 3. Both sides must name each other.
  static bool partnerPointsBack(int slot, int partner) {
    return Alliance[slot].partner == partner + 1 && Alliance[partner].partner == slot + 1;
  }
  static inline AllianceOfferTest* answering = nullptr;
  // Called while a proposal made on the host waits for its answer: true goes on waiting, false
  // gives up and counts as No. By default it gives up at once.
  std::function<bool()> wait = [] { return false; };
};

// How the partner's client responds to the offer.
enum class Response { kYes, kNo, kSilent, kAbsent };
struct ResponseCase {
  const char* name;
  Response response;
  bool bound;
};

class AnOfferOfARemoteProposer : public AllianceOfferTest,
                                 public testing::WithParamInterface<ResponseCase> {};

// Whatever the partner does, the order behind the proposal must run once the proposal is decided,
// and not before. The proposer sees no refusal even when the answer is No, for the proposal itself
// was a valid order.
TEST_P(AnOfferOfARemoteProposer, WaitsWithTheOrdersAfterItForThePartnersAnswer) {
  const ResponseCase& k = GetParam();
  Client& proposer = join(invites[kRemote]);
  ASSERT_TRUE(proposer.channel);
  Client* partner = nullptr;
  if (k.response != Response::kAbsent) {
    partner = &join(invites[kOther]);
    ASSERT_TRUE(partner->channel);
  }
  constexpr double kAsked = 20.0;  // the answer time ends before the idle time
  const int before = Session.autoMoveFighters[kRemote];
  // The held order sets 42, so a field that already had this value could not show when the order
  // ran.
  ASSERT_NE(before, 42);
  host->tick(kAsked);
  proposer.order(ProposeAlliance{kOther, 7, 9});
  proposer.order(SetAutoMoveFields{42, 0, "5"});  // held behind the proposal
  if (partner) {
    partner->deliver();
    ASSERT_EQ(partner->count<AllianceOffer>(), 1);
    const AllianceOffer& offer = std::get<AllianceOffer>(partner->received.back());
    EXPECT_EQ(offer.proposer, kRemote);
    EXPECT_EQ(offer.offered, 7);
    EXPECT_EQ(offer.wanted, 9);
    EXPECT_EQ(Session.autoMoveFighters[kRemote], before) << "an order ran before the answer";
  }
  if (k.response == Response::kYes || k.response == Response::kNo)
    partner->order(AnswerAlliance{k.response == Response::kYes});
  if (k.response == Response::kSilent) {
    host->tick(kAsked + kAllianceAnswerSeconds - 0.01);
    EXPECT_EQ(Session.autoMoveFighters[kRemote], before) << "the offer ended before its time";
    host->tick(kAsked + kAllianceAnswerSeconds);
  }
  EXPECT_EQ(partnerPointsBack(kRemote, kOther), k.bound);
  EXPECT_EQ(Session.autoMoveFighters[kRemote], 42);
  proposer.deliver();
  EXPECT_EQ(proposer.count<CommandRefused>(), 0);
  // The partner's answer was for that offer alone.
  if (partner) {
    // A second Yes has no offer to answer. It must be refused and leave the alliance as the first
    // outcome made it, also after a No or an offer that ran out.
    partner->order(AnswerAlliance{true});
    EXPECT_EQ(partner->count<CommandRefused>(), 1);
    EXPECT_EQ(partnerPointsBack(kRemote, kOther), k.bound);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Responses, AnOfferOfARemoteProposer,
    testing::Values(ResponseCase{"yes", Response::kYes, true},
                    ResponseCase{"no", Response::kNo, false},
                    ResponseCase{"no_answer_in_time", Response::kSilent, false},
                    ResponseCase{"no_client_holds_the_slot", Response::kAbsent, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AllianceOfferTest, ACustomShorterAnswerTimeCountsAsNoAtItsEnd) {
  host->setAnswerSeconds(5.0);
  Client& proposer = join(invites[kRemote]);
  Client& partner = join(invites[kOther]);
  ASSERT_TRUE(proposer.channel && partner.channel);
  proposer.order(ProposeAlliance{kOther, 7, 9});
  // The offer was made at time 0, so at 4.99 it is still open and at 5.0 it has ended; a Yes after
  // that is refused and binds nobody.
  host->tick(4.99);
  partner.deliver();
  EXPECT_EQ(partner.count<AllianceOffer>(), 1);
  host->tick(5.0);
  partner.order(AnswerAlliance{true});  // too late
  EXPECT_FALSE(partnerPointsBack(kRemote, kOther));
  EXPECT_EQ(partner.count<CommandRefused>(), 1);
}

TEST_F(AllianceOfferTest, TheHostsComputerSlotWaitsForTheAnswerOfTheRemotePartner) {
  Client& partner = join(invites[kRemote]);
  ASSERT_TRUE(partner.channel);
  const int computer = 1;
  currentPlayer = computer;
  int turns = 0;
  // applyCommand does not return until the offer is decided, so the partner has to read and answer
  // from inside this callback. The limit of 10 turns ends the wait if the answer is never taken.
  wait = [&] {
    ++turns;
    partner.deliver();
    if (partner.count<AllianceOffer>() == 1) partner.order(AnswerAlliance{true});
    return turns < 10;
  };
  const CommandResult result = applyCommand(computer, ProposeAlliance{kRemote, 11, 13});
  EXPECT_FALSE(result.refused) << result.reason;
  EXPECT_EQ(result.alliance, ProposalOutcome::kAccepted);
  EXPECT_TRUE(partnerPointsBack(computer, kRemote));
  // The third value of the proposal is what the proposer wants, so it becomes the share the
  // partner gives.
  EXPECT_EQ(Alliance[kRemote].shareGiven, 13);
  EXPECT_EQ(turns, 1);
}

TEST_F(AllianceOfferTest, AComputerSlotsOfferEndsAsNoWhenTheWaitGivesUpOrTheTimeIsOver) {
  for (const bool giveUp : {true, false}) {
    restart();
    // Set again in each pass, so the second offer does not depend on what the first one left
    // behind.
    for (int slot = 0; slot < kConfigurableSlots; ++slot) allianceAllowed[slot] = 1;
    Client& partner = join(invites[kRemote]);
    ASSERT_TRUE(partner.channel);
    currentPlayer = 1;
    double now = 0.0;
    wait = [&] {
      if (giveUp) return false;
      // Time moves in steps of 10 seconds, so the offer ends at the first step that reaches the
      // answer time, less than one step past it. The cap of ten answer times below ends the loop
      // if the host never decides.
      now += 10.0;
      host->tick(now);
      return now < 10 * kAllianceAnswerSeconds;
    };
    const CommandResult result = applyCommand(1, ProposeAlliance{kRemote, 11, 13});
    EXPECT_EQ(result.alliance, ProposalOutcome::kRefused) << giveUp;
    EXPECT_EQ(Alliance[1].partner, 0) << giveUp;
    if (!giveUp) {
      EXPECT_GE(now, kAllianceAnswerSeconds);
      EXPECT_LT(now, kAllianceAnswerSeconds + 10.0);
    }
  }
}

TEST_F(AllianceOfferTest, TooManyOrdersBehindAWaitingProposalEndTheConnection) {
  Client& proposer = join(invites[kRemote]);
  Client& partner = join(invites[kOther]);
  ASSERT_TRUE(proposer.channel && partner.channel);
  proposer.order(ProposeAlliance{kOther, 7, 9});
  // These fill the queue exactly to its limit, which is still allowed; the next order is one too
  // many and closes the connection.
  for (size_t i = 0; i < kMaxHeldOrders; ++i) proposer.order(SetAutoMoveFields{1, 0, "5"});
  EXPECT_FALSE(proposer.closed);
  proposer.order(SetAutoMoveFields{1, 0, "5"});
  EXPECT_TRUE(proposer.closed);
  // The honest partner answers; the proposal and the orders held before the limit still count.
  partner.order(AnswerAlliance{true});
  EXPECT_TRUE(partnerPointsBack(kRemote, kOther));
  EXPECT_EQ(Session.autoMoveFighters[kRemote], 1);
}

}  // namespace
