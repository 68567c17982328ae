// The secure channel between a client and the host, over any stream of frames (protocol.h).
//
// The handshake: the client sends its version, the invite's game id and slot and a fresh
// key-exchange public key; the host answers with its version and its own fresh public key. Both
// derive this connection's keys from the key exchange, keyed by the invite's secret and bound to
// everything said so far. The client then proves it holds the secret, and only then does the
// host prove it too; each proof also starts the sender's encrypted stream. A client without the
// secret learns nothing of the game: the host sends it no more than a refusal.
//
// After the handshake every frame is one message encrypted and authenticated in its direction's
// stream: a frame altered, dropped, reordered or sent again fails, and a frame recorded on one
// connection means nothing on another, whose keys are new.
#pragma once

#include <sodium.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/invite.h"
#include "net/protocol.h"

// The largest message that fits a frame once encrypted.
constexpr size_t kMaxSealedMessage = kMaxFrameBody - crypto_secretstream_xchacha20poly1305_ABYTES;

// One end's encrypted streams, made by a finished handshake.
class SecureChannel {
 public:
  SecureChannel() = default;
  SecureChannel(const SecureChannel&) = delete;
  SecureChannel& operator=(const SecureChannel&) = delete;
  ~SecureChannel();
  // The frame that carries `message`; false (and `frame` empty) when it would not fit a frame.
  bool seal(const Message& message, Bytes& frame);
  // The message in the frame body `body`, checked against `map`; an error when the frame fails
  // its authentication or the message its checks.
  Decoded open(const Bytes& body, const MapExtents& map = {});

 private:
  friend class HandshakeKeys;
  crypto_secretstream_xchacha20poly1305_state send_{};
  crypto_secretstream_xchacha20poly1305_state receive_{};
  bool broken_ = false;  // a frame failed: nothing more is accepted
};

// Where a handshake stands after a frame.
struct HandshakeStep {
  enum class State { kWaiting, kEstablished, kRefused };
  State state = State::kWaiting;
  Bytes send;          // a frame to send now (a reply, or the refusal), or empty
  std::string reason;  // kRefused: why, in one sentence
};

class HandshakeKeys;

// The client's side. The secret stays inside; the invite may go once the handshake is made.
class ClientHandshake {
 public:
  explicit ClientHandshake(const Invite& invite);
  ~ClientHandshake();
  // The first frame of the connection.
  Bytes hello();
  // One frame body from the host.
  HandshakeStep onFrame(const Bytes& body);
  // The channel, once onFrame() said kEstablished (then only once).
  std::unique_ptr<SecureChannel> takeChannel();

 private:
  HandshakeStep refuse(std::string reason);
  enum class Stage { kStart, kHelloSent, kProofSent, kDone };
  Stage stage_ = Stage::kStart;
  uint8_t secret_[kInviteSecretBytes];
  uint8_t gameId_[kGameIdBytes];
  int slot_;
  uint8_t publicKey_[crypto_kx_PUBLICKEYBYTES];
  uint8_t secretKey_[crypto_kx_SECRETKEYBYTES];
  Bytes helloBody_;
  std::unique_ptr<HandshakeKeys> keys_;
  std::unique_ptr<SecureChannel> channel_;
};

// Gives the secret of `slot` of the host's game into `secret`; false when the slot has no invite.
using SecretOfSlot = std::function<bool(int slot, uint8_t (&secret)[kInviteSecretBytes])>;

// The host's side of one connection.
class HostHandshake {
 public:
  HostHandshake(const uint8_t (&gameId)[kGameIdBytes], SecretOfSlot secretOf);
  ~HostHandshake();
  // One frame body from the client.
  HandshakeStep onFrame(const Bytes& body);
  // The slot the client proved, once established.
  int slot() const { return slot_; }
  std::unique_ptr<SecureChannel> takeChannel();

 private:
  HandshakeStep refuse(std::string reason);
  enum class Stage { kWaitHello, kWaitProof, kDone };
  Stage stage_ = Stage::kWaitHello;
  uint8_t gameId_[kGameIdBytes];
  SecretOfSlot secretOf_;
  int slot_ = -1;
  std::unique_ptr<HandshakeKeys> keys_;
  std::unique_ptr<SecureChannel> channel_;
};
