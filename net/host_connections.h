// The host's side of its clients' connections, apart from any transport: bytes that arrived go
// in, bytes to send and connections to close come out. A connection must finish its handshake
// within kHandshakeSeconds and then send a frame at least every kIdleSeconds; once it holds a
// slot, its orders go to applyCommand() for that slot alone, and it is sent its slot's view whole
// and then as updates. Anything a connection sends that fails a check ends that connection and
// no other.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/channel.h"
#include "net/protocol.h"

constexpr double kHandshakeSeconds = 5.0;
// A connection holding a slot that sends no frame for this long is ended; a client says it is
// still there (KeepAlive) well within it, so a quiet player keeps the slot.
constexpr double kIdleSeconds = 90.0;
// The largest frame a client may send once it holds a slot: its orders take a few dozen bytes.
constexpr size_t kMaxClientFrame = 4096;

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
  // Tells every connection holding a slot.
  void broadcast(const RoundNotice& notice);

  // What to send and close since the last call.
  std::vector<HostOutput> takeOutput();
  // The hash of the view last sent to the connection holding `slot`; false when none holds it.
  bool sentViewHash(int slot, uint64_t& hash) const;
  // The connection holding `slot`, or -1.
  int connectionOfSlot(int slot) const;
  // The connections still open.
  size_t openConnections() const { return connections_.size(); }

 private:
  struct Connection;
  void handleFrame(int id, Connection& c, const Bytes& body);
  void handleOrder(int id, Connection& c, const Command& command);
  void established(int id, Connection& c);
  void sendSealed(int id, Connection& c, const Message& message);
  // Ends `id`, after sending `text` as an error (sealed once the channel exists).
  void end(int id, const std::string& text);

  uint8_t gameId_[kGameIdBytes];
  SecretOfSlot secretOf_;
  int next_ = 1;
  double now_ = 0.0;  // the time of the last open() or tick()
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::vector<HostOutput> output_;
};
