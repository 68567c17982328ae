// The host's side of its clients' connections, apart from any transport: bytes that arrived go
// in, bytes to send and connections to close come out. A connection must finish its handshake
// within kHandshakeSeconds and then send a frame at least every kIdleSeconds; once it holds a
// slot, its orders go to applyCommand() for that slot alone, and it is sent its slot's view whole
// and then as updates. Anything a connection sends that fails a check ends that connection and
// no other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/channel.h"
#include "net/protocol.h"
#include "rules/alliances.h"

constexpr double kHandshakeSeconds = 5.0;
// A connection holding a slot that sends no frame for this long is ended; a client says it is
// still there (KeepAlive) well within it, so a quiet player keeps the slot.
constexpr double kIdleSeconds = 90.0;
// The largest frame a client may send once it holds a slot: its orders take a few dozen bytes.
constexpr size_t kMaxClientFrame = 4096;
// How long the client of a proposal's partner may take to answer; no answer in time is No.
constexpr double kAllianceAnswerSeconds = 60.0;
// The orders of a proposer that may wait for its partner's answer; more end its connection.
constexpr size_t kMaxHeldOrders = 1000;

// Bytes for the transport to send on one connection, and whether to close it afterwards.
struct HostOutput {
  int connection = 0;
  Bytes bytes;
  bool close = false;
};

class HostConnections {
 public:
  HostConnections(const uint8_t (&gameId)[kGameIdBytes], SecretOfSlot secretOf);
  ~HostConnections();

  // A new connection at time `now` (seconds); returns its number.
  int open(double now);
  // Bytes that arrived on `connection`; frames are handled at once, orders applied.
  void receive(int connection, const uint8_t* data, size_t n);
  // The peer closed `connection` (or the transport dropped it).
  void closed(int connection);
  // Ends the connections whose handshake has not finished by `now`, and those that have sent
  // nothing for kIdleSeconds. `now` is also the time of the frames that arrive until the next
  // tick.
  void tick(double now);
  // Sends every connection holding a slot what changed in its view since the last one sent.
  // Orders only mark the views; the caller sends them once per batch of arrivals.
  void sendViews();
  // Tells every connection holding a slot. After the end of the game, a connection that holds
  // its slot later (a client that lost its connection at the end) is told the end too.
  void broadcast(const RoundNotice& notice);
  // Tells the connection holding `slot`; false when none holds it.
  bool tell(int slot, const RoundNotice& notice);
  // Ends a proposal that waits for its answer as No at once (its proposer's turn is over), and
  // applies the orders held after it.
  void giveUpOffer();

  // What to send and close since the last call.
  std::vector<HostOutput> takeOutput();
  // The hash of the view last sent to the connection holding `slot`; false when none holds it.
  bool sentViewHash(int slot, uint64_t& hash) const;
  // The connection holding `slot`, or -1.
  int connectionOfSlot(int slot) const;
  // The connections still open.
  size_t openConnections() const { return connections_.size(); }

  // The answer of a proposal's partner, a slot played elsewhere, for the rules' answer hook.
  // A proposal that a connection sent waits, with the orders after it, until its partner's
  // client answers; then it is applied and the answer given here. Any other proposal (a computer
  // slot's on the host) is sent to the partner's client now, and `wait` runs the transport's
  // loop (which calls tick()) until the answer comes; `wait` returning false gives up. No client
  // holding the slot, no answer within the answer time, or the partner's connection ending, is
  // No.
  bool answerAlliance(const AllianceProposal& proposal, const std::function<bool()>& wait);
  // The time a partner has to answer (kAllianceAnswerSeconds, or a shorter turn timer).
  void setAnswerSeconds(double seconds) { answerSeconds_ = seconds; }

 private:
  struct Connection;
  // A proposal sent to a partner's client, waiting for its answer.
  struct Offer {
    AllianceProposal proposal{};
    int partnerConnection = -1;
    double deadline = 0.0;
    bool answered = false;
    bool accept = false;
  };
  // A proposal a connection sent, held with the orders after it until the partner answers.
  struct HeldProposal {
    int connection = 0;
    int slot = 0;
    ProposeAlliance order{};
    std::vector<Command> after;
  };
  void handleFrame(int id, Connection& c, const Bytes& body);
  // One order of `slot`, from `connection` (which may have ended since).
  void takeOrder(int connection, int slot, const Command& command);
  void ask(const AllianceProposal& proposal);
  // Ends the offer without an answer when its time is up or its partner's connection has gone.
  void checkOffer();
  // Applies the held proposal with its answer, then the orders held after it.
  void settleHeld();
  void refuse(int connection, const std::string& text);
  void established(int id, Connection& c);
  void sendSealed(int id, Connection& c, const Message& message);
  // Ends `id`, after sending `text` as an error (sealed once the channel exists).
  void end(int id, const std::string& text);

  uint8_t gameId_[kGameIdBytes];
  SecretOfSlot secretOf_;
  int next_ = 1;
  double now_ = 0.0;  // the time of the last open() or tick()
  double answerSeconds_ = kAllianceAnswerSeconds;
  std::optional<Offer> offer_;
  std::optional<HeldProposal> held_;
  std::optional<bool> decided_;  // the answer of the held proposal while the rules apply it
  std::optional<RoundNotice> gameOver_;
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::vector<HostOutput> output_;
};
