// The protocol between a host and its clients: length-prefixed frames over any byte stream, and
// the messages they carry. Every frame is bounded, and every field of every message is checked
// before anything uses it; a frame or message that fails a check is an error for the connection
// that sent it, never a crash and never an allocation of a length that a peer claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "rules/commands.h"
#include "rules/slot_view.h"
#include "state/game_state.h"

using Bytes = std::vector<uint8_t>;

// The version both ends name in the handshake; a peer of another version is refused.
constexpr uint16_t kProtocolVersion = 2;

// A frame is a 4-byte little-endian body length and the body. The body of the largest frame,
// a whole compressed view, stays far below this.
constexpr size_t kFrameHeaderBytes = 4;
constexpr size_t kMaxFrameBody = size_t{1} << 20;
// The handshake's messages are small: before it is made, a peer that nobody knows yet can make
// the other end hold no more than this for it.
constexpr size_t kMaxHandshakeFrame = 512;

// Texts of messages (refusals, errors, event messages): at most this many bytes, none of them a
// control character; only event messages have line breaks.
constexpr size_t kMaxMessageText = kEventTextSize;

// The frame around `body`; `body` must not exceed kMaxFrameBody.
Bytes frameOf(const Bytes& body);

// Cuts a byte stream into frame bodies, fed with chunks of any size as they arrive. A caller that
// takes every whole frame after each chunk keeps at most one unfinished frame and one chunk here:
// a length above the limit is refused from its four bytes, before anything is kept for it.
class FrameDecoder {
 public:
  enum class Result { kFrame, kNeedMore, kError };
  explicit FrameDecoder(size_t limit = kMaxFrameBody) : limit_(limit) {}
  // The largest body accepted from now on (at most kMaxFrameBody).
  void setLimit(size_t limit) { limit_ = limit < kMaxFrameBody ? limit : kMaxFrameBody; }
  // Appends `n` bytes of the stream; after an error the rest is ignored.
  void feed(const uint8_t* data, size_t n);
  // The next whole frame's body into `body`, or kNeedMore, or kError (see error()).
  Result next(Bytes& body);
  // The stream has ended: an error when it stopped inside a frame.
  Result finish();
  // What was wrong, once next() or finish() returned kError.
  const std::string& error() const { return error_; }
  // Bytes fed and not yet taken as frames.
  size_t pending() const { return buffer_.size() - start_; }

 private:
  Result fail(std::string message);
  size_t limit_;
  Bytes buffer_;
  size_t start_ = 0;  // first byte of buffer_ not yet taken
  bool failed_ = false;
  std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

enum class MessageKind : uint8_t {
  // The handshake, in clear text (channel.h).
  kClientHello = 1,
  kServerHello = 2,
  kClientProof = 3,
  kServerProof = 4,
  kRefusal = 5,
  // The orders of a player, client to host, encrypted: kFirstCommand + the index of the order
  // in Command (rules/commands.h), up to kLastCommand.
  kFirstCommand = 16,
  kLastCommand = 31,
  // What the host tells a client, encrypted.
  kFullView = 32,
  kViewUpdate = 33,
  kRoundNotice = 34,
  kAllianceOffer = 35,
  kCommandRefused = 36,
  kError = 37,
  // A client with nothing to say shows it is still there (encrypted like an order).
  kKeepAlive = 38,
};

constexpr size_t kGameIdBytes = 8;
constexpr size_t kPublicKeyBytes = 32;
constexpr size_t kProofBytes = 32;
constexpr size_t kStreamHeaderBytes = 24;

// The client names its version, the game and slot of its invite, and its fresh public key.
struct ClientHello {
  uint16_t version = kProtocolVersion;
  uint8_t gameId[kGameIdBytes] = {};
  int slot = 0;
  uint8_t publicKey[kPublicKeyBytes] = {};
};
// The host's version and its fresh public key for this connection.
struct ServerHello {
  uint16_t version = kProtocolVersion;
  uint8_t publicKey[kPublicKeyBytes] = {};
};
// A proof that the sender holds the invite's secret, and the start of its encrypted stream.
struct Proof {
  uint8_t mac[kProofBytes] = {};
  uint8_t streamHeader[kStreamHeaderBytes] = {};
};
struct ClientProof : Proof {};
struct ServerProof : Proof {};
// The handshake ends without a channel; the text says why in one sentence.
struct Refusal {
  uint16_t version = kProtocolVersion;
  std::string text;
};

// A whole view of the slot (client_view.h), compressed, and its hash.
struct FullView {
  uint64_t hash = 0;
  Bytes compressed;
};
// What changed since the view of hash `baseHash`, compressed; `hash` is the view it makes.
struct ViewUpdate {
  uint64_t baseHash = 0;
  uint64_t hash = 0;
  Bytes compressed;
};
// What happened in the game: a turn began, a round step ran, the game ended, a turn timed out.
// kTurnTimedOut tells a slot that the host ended its last turn when the turn timer ran out.
enum class RoundEvent : uint8_t {
  kTurnStarted = 1,
  kRoundStepDone = 2,
  kGameOver = 3,
  kTurnTimedOut = 4,
};
struct RoundNotice {
  int32_t round = 0;
  int currentPlayer = 0;  // 0..5
  RoundEvent event = RoundEvent::kTurnStarted;
};
// A proposal to this client's slot, to be answered with AnswerAlliance.
struct AllianceOffer {
  int proposer = 0;
  int offered = 0;
  int wanted = 0;
};
// An order was refused; the text says why in one sentence.
struct CommandRefused {
  std::string text;
};
// The connection ends; the text says why.
struct ErrorMessage {
  std::string text;
};

// The client is still there; the host drops a connection that sends no frame for a while.
struct KeepAlive {};

// A message is one of these; the orders of a player are the rules' own command values.
using Message =
    std::variant<ClientHello, ServerHello, ClientProof, ServerProof, Refusal, Command, FullView,
                 ViewUpdate, RoundNotice, AllianceOffer, CommandRefused, ErrorMessage, KeepAlive>;

static_assert(std::variant_size_v<Command> <= static_cast<size_t>(MessageKind::kLastCommand) -
                                                  static_cast<size_t>(MessageKind::kFirstCommand) +
                                                  1);

// The kind byte of an order of type T.
template <typename T, size_t I = 0>
constexpr uint8_t commandKind() {
  if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Command>>)
    return static_cast<uint8_t>(static_cast<size_t>(MessageKind::kFirstCommand) + I);
  else
    return commandKind<T, I + 1>();
}

// True when an AUTOMOVE target as typed is up to three digits, then zeros to its end.
bool autoMoveTargetValid(const char (&target)[4]);

// The body of one message: its kind byte and its fields.
Bytes encodeMessage(const Message& message);

// A decoded message, or why the body is not one.
struct Decoded {
  std::optional<Message> message;
  std::string error;
};
// Decodes and checks one body against `map`: an unknown kind, a field out of range, a body cut
// short or with bytes left over is an error. A ClientHello of another version decodes (its
// version is all it holds), so that the refusal can name both versions.
Decoded decodeMessage(const uint8_t* body, size_t n, const MapExtents& map = {});
inline Decoded decodeMessage(const Bytes& body, const MapExtents& map = {}) {
  return decodeMessage(body.data(), body.size(), map);
}

// ---------------------------------------------------------------------------------------------
// Little-endian fields, for the messages and the views
// ---------------------------------------------------------------------------------------------

class ByteWriter {
 public:
  explicit ByteWriter(Bytes& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f64(double v);
  void bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  // A text as a 2-byte length and its bytes (cut to kMaxMessageText).
  void text(const std::string& s);
  // A block as a 4-byte length and its bytes.
  void block(const Bytes& b);

 private:
  Bytes& out_;
};

// Reads fields from a body; a read past the end fails the reader and returns zeros, so a
// decoder reads on and asks ok() once.
class ByteReader {
 public:
  ByteReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  double f64();
  void bytes(uint8_t* out, size_t n);
  // A text of at most `limit` bytes with no control character (but line breaks when
  // `multiline`); else the reader fails.
  std::string text(size_t limit = kMaxMessageText, bool multiline = false);
  // A block of at most `limit` bytes.
  Bytes block(size_t limit);
  bool ok() const { return !failed_; }
  bool atEnd() const { return pos_ == n_; }
  size_t left() const { return n_ - pos_; }
  // Fails the reader with a reason (the first reason is kept).
  void fail(const char* why);
  const char* problem() const { return problem_; }

 private:
  bool take(size_t n);
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool failed_ = false;
  const char* problem_ = nullptr;
};

// A production plan as ten bytes: the four shares, the five categories, the kind.
void writePlan(ByteWriter& w, const ProductionPlan& plan);
ProductionPlan readPlan(ByteReader& r);
