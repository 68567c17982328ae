/*
 * Cuts a byte stream into length-prefixed frames and turns messages into frame bodies and back. On
 * the way out, encodeMessage writes a kind byte, Encoder adds the fields through a ByteWriter, and
 * frameOf puts the length in front. On the way in, FrameDecoder yields bodies, and decodeMessage
 * runs Decoder over a ByteReader. Nothing in a body marks its fields, so Encoder and Decoder must
 * agree on their order and widths. FrameDecoder and ByteReader both keep their first failure:
 * later calls do no more work, and the reason stays.
 */
#include "net/protocol.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/value_ranges.h"

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

Bytes frameOf(const Bytes& body) {
  Bytes frame;
  frame.reserve(kFrameHeaderBytes + body.size());
  ByteWriter w(frame);
  // The length counts the body alone, without these four bytes: a body of 300 bytes starts with 2C
  // 01 00 00.
  w.u32(static_cast<uint32_t>(body.size()));
  w.bytes(body.data(), body.size());
  return frame;
}

void FrameDecoder::feed(const uint8_t* data, size_t n) {
  if (failed_ || n == 0) return;
  // Taken frames are dropped before more is kept, so the buffer holds one frame at most.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + n);
}

// The failure is final, because the position of the next frame in the stream can no longer be
// known. The buffered bytes are released at once, while error_ stays for the caller to read.
FrameDecoder::Result FrameDecoder::fail(std::string message) {
  failed_ = true;
  error_ = std::move(message);
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = 0;
  return Result::kError;
}

FrameDecoder::Result FrameDecoder::next(Bytes& body) {
  if (failed_) return Result::kError;
  // Nothing is taken until the frame is whole, so after kNeedMore the same header is read again on
  // the next call, against the limit that holds by then.
  if (pending() < kFrameHeaderBytes) return Result::kNeedMore;
  ByteReader header(buffer_.data() + start_, kFrameHeaderBytes);
  const uint32_t length = header.u32();
  // Every message has at least its kind byte, so a length of 0 cannot be one.
  if (length == 0) return fail("an empty frame");
  if (length > limit_) {
    char text[96];
    std::snprintf(text, sizeof text, "a frame of %u bytes is above the limit of %zu", length,
                  limit_);
    return fail(text);
  }
  // The header is known to be there, so the subtraction cannot wrap below zero.
  if (pending() - kFrameHeaderBytes < length) return Result::kNeedMore;
  const uint8_t* first = buffer_.data() + start_ + kFrameHeaderBytes;
  body.assign(first, first + length);
  // Only the start moves here; feed() erases the taken bytes later, so several frames from one
  // chunk cost one erase. A body of 3 bytes moves it by 7.
  start_ += kFrameHeaderBytes + length;
  return Result::kFrame;
}

// Call this after next() has taken the whole frames, since any byte still pending counts as a cut
// frame. kNeedMore here means that the stream ended between two frames.
FrameDecoder::Result FrameDecoder::finish() {
  if (failed_) return Result::kError;
  if (pending() > 0) return fail("the stream ended inside a frame");
  return Result::kNeedMore;
}

// ---------------------------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------------------------

void ByteWriter::u16(uint16_t v) {
  // The low byte goes first whatever the machine's own order: 0x1234 becomes 34 12. The wider
  // writers build on this one and keep the same order.
  u8(static_cast<uint8_t>(v));
  u8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v));
  u16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::u64(uint64_t v) {
  u32(static_cast<uint32_t>(v));
  u32(static_cast<uint32_t>(v >> 32));
}

void ByteWriter::f64(double v) {
  uint64_t bits;
  // Copies the bit pattern rather than converting the value, so the reader gets back exactly the
  // same double, negative zero included.
  std::memcpy(&bits, &v, sizeof bits);
  u64(bits);
}

void ByteWriter::text(const std::string& s) {
  // The length written is that of the cut text, so it agrees with the bytes that follow. Control
  // characters are not looked for here; ByteReader::text refuses them.
  const size_t n = s.size() < kMaxMessageText ? s.size() : kMaxMessageText;
  u16(static_cast<uint16_t>(n));
  bytes(reinterpret_cast<const uint8_t*>(s.data()), n);
}

void ByteWriter::block(const Bytes& b) {
  u32(static_cast<uint32_t>(b.size()));
  bytes(b.data(), b.size());
}

void ByteReader::fail(const char* why) {
  // Only the pointer is kept, so the reason must outlive the reader. Later failures often follow
  // from the first, which is why they do not replace it.
  if (!failed_) problem_ = why;
  failed_ = true;
}

// Checks that `n` more bytes are there but does not move pos_; the caller does that after reading
// them.
bool ByteReader::take(size_t n) {
  if (failed_) return false;
  // pos_ never passes n_, so this difference cannot wrap, while pos_ + n could for a huge `n`.
  if (n > n_ - pos_) {
    fail("a message is cut short");
    return false;
  }
  return true;
}

uint8_t ByteReader::u8() {
  if (!take(1)) return 0;
  return p_[pos_++];
}

uint16_t ByteReader::u16() {
  // The low half is read in a statement of its own, because the order of two calls within one
  // expression is not fixed. The wider readers do the same.
  const uint16_t low = u8();
  return static_cast<uint16_t>(low | (u8() << 8));
}

uint32_t ByteReader::u32() {
  const uint32_t low = u16();
  // Widened before the shift, since a 16-bit value would be promoted to a signed int and could
  // overflow it.
  return low | (uint32_t{u16()} << 16);
}

uint64_t ByteReader::u64() {
  const uint64_t low = u32();
  return low | (uint64_t{u32()} << 32);
}

double ByteReader::f64() {
  const uint64_t bits = u64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ByteReader::bytes(uint8_t* out, size_t n) {
  if (!take(n)) {
    // Clears the target so that a caller who reads on after a failure never sees uninitialised
    // bytes.
    std::memset(out, 0, n);
    return;
  }
  std::memcpy(out, p_ + pos_, n);
  pos_ += n;
}

std::string ByteReader::text(size_t limit, bool multiline) {
  const size_t n = u16();
  if (!ok()) return {};
  if (n > limit) {
    fail("a text is longer than its limit");
    return {};
  }
  if (!take(n)) return {};
  std::string s(reinterpret_cast<const char*>(p_ + pos_), n);
  pos_ += n;
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
  // count as control characters. As it is they pass, while a tab fails even in a multiline text.
  for (unsigned char c : s)
    if ((c < 0x20 && !(multiline && c == '\n')) || c == 0x7f) {
      fail("a text holds a control character");
      return {};
    }
  return s;
}

Bytes ByteReader::block(size_t limit) {
  const size_t n = u32();
  if (!ok()) return {};
  // The claimed length is checked against what the body holds before anything is kept.
  if (n > limit) {
    fail("a block is longer than its limit");
    return {};
  }
  if (!take(n)) return {};
  Bytes b(p_ + pos_, p_ + pos_ + n);
  pos_ += n;
  return b;
}

void writePlan(ByteWriter& w, const ProductionPlan& plan) {
  w.bytes(plan.shares, sizeof plan.shares);
  w.bytes(plan.order, sizeof plan.order);
  w.u8(plan.absolute);
}

// Takes the ten bytes as they are; Decoder::plan adds the check of their values for messages.
ProductionPlan readPlan(ByteReader& r) {
  ProductionPlan plan{};
  r.bytes(plan.shares, sizeof plan.shares);
  r.bytes(plan.order, sizeof plan.order);
  plan.absolute = r.u8();
  return plan;
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

bool autoMoveTargetValid(const char (&target)[4]) {
  // The last char must be zero, so a valid target can also be read as a C string.
  if (target[3] != '\0') return false;
  // Once a zero is seen only zeros may follow: "12" with two zeros passes, and so do four zeros,
  // but a digit after a zero fails.
  bool ended = false;
  for (char c : target) {
    if (c == '\0')
      ended = true;
    else if (ended || c < '0' || c > '9')
      return false;
  }
  return true;
}

namespace {

void writeProof(ByteWriter& w, const Proof& p) {
  w.bytes(p.mac, sizeof p.mac);
  w.bytes(p.streamHeader, sizeof p.streamHeader);
}

// Writes the fields of each alternative after the kind byte that encodeMessage has written. Values
// are narrowed without a check, so they must already be in the ranges that Decoder accepts.
struct Encoder {
  ByteWriter& w;
  void operator()(const ClientHello& m) {
    // The version has to stay first, since it is the one field a peer of another version reads.
    w.u16(m.version);
    w.bytes(m.gameId, sizeof m.gameId);
    w.u8(static_cast<uint8_t>(m.slot));
    w.bytes(m.publicKey, sizeof m.publicKey);
  }
  void operator()(const ServerHello& m) {
    w.u16(m.version);
    w.bytes(m.publicKey, sizeof m.publicKey);
  }
  void operator()(const ClientProof& m) { writeProof(w, m); }
  void operator()(const ServerProof& m) { writeProof(w, m); }
  void operator()(const Refusal& m) {
    w.u16(m.version);
    w.text(m.text);
  }
  // Command is a variant itself, so a second visit picks the overload for the order inside it.
  void operator()(const Command& m) { std::visit(*this, m); }
  void operator()(const LaunchFleet& m) {
    w.u16(static_cast<uint16_t>(m.from));
    w.u16(static_cast<uint16_t>(m.to));
    w.i32(m.fighters);
    w.i32(m.destroyers);
  }
  void operator()(const SetPlanetPlan& m) {
    w.u16(static_cast<uint16_t>(m.sector));
    writePlan(w, m.plan);
  }
  void operator()(const SetDefaultPlan& m) { writePlan(w, m.plan); }
  void operator()(const SetAllPlans& m) { writePlan(w, m.plan); }
  void operator()(const SetAutoMoveFields& m) {
    w.i32(m.fighters);
    w.i32(m.destroyers);
    w.bytes(reinterpret_cast<const uint8_t*>(m.target), sizeof m.target);
  }
  void operator()(const AutoMoveDoIt& m) {
    w.i32(m.fighters);
    w.i32(m.destroyers);
    w.u16(static_cast<uint16_t>(m.target));
  }
  void operator()(const SetHome& m) {
    // A coordinate of -1 travels as 0xFF, and Decoder's cast to int8_t turns it back into -1.
    w.u8(static_cast<uint8_t>(m.x));
    w.u8(static_cast<uint8_t>(m.y));
    w.u8(static_cast<uint8_t>(m.z));
  }
  void operator()(const ProposeAlliance& m) {
    w.u8(static_cast<uint8_t>(m.partner));
    w.u8(static_cast<uint8_t>(m.offered));
    w.u8(static_cast<uint8_t>(m.wanted));
  }
  void operator()(const AnswerAlliance& m) { w.u8(m.accept ? 1 : 0); }
  void operator()(const DissolveAlliance&) {}
  void operator()(const EndTurn&) {}
  void operator()(const FullView& m) {
    w.u64(m.hash);
    w.block(m.compressed);
  }
  void operator()(const ViewUpdate& m) {
    w.u64(m.baseHash);
    w.u64(m.hash);
    w.block(m.compressed);
  }
  void operator()(const RoundNotice& m) {
    w.i32(m.round);
    w.u8(static_cast<uint8_t>(m.currentPlayer));
    w.u8(static_cast<uint8_t>(m.event));
  }
  void operator()(const AllianceOffer& m) {
    w.u8(static_cast<uint8_t>(m.proposer));
    w.u8(static_cast<uint8_t>(m.offered));
    w.u8(static_cast<uint8_t>(m.wanted));
  }
  void operator()(const CommandRefused& m) { w.text(m.text); }
  void operator()(const ErrorMessage& m) { w.text(m.text); }
  void operator()(const KeepAlive&) {}
};

// The kind of each alternative of Message; an order's kind is its own (commandKind).
constexpr MessageKind kKindOfAlternative[] = {
    MessageKind::kClientHello,   MessageKind::kServerHello,    MessageKind::kClientProof,
    MessageKind::kServerProof,   MessageKind::kRefusal,        MessageKind::kFirstCommand,
    MessageKind::kFullView,      MessageKind::kViewUpdate,     MessageKind::kRoundNotice,
    MessageKind::kAllianceOffer, MessageKind::kCommandRefused, MessageKind::kError,
    MessageKind::kKeepAlive,
};
// This catches a missing entry but not a wrong order, so a new alternative needs its entry at the
// same position. The kFirstCommand entry only fills the place of Command; encodeMessage works out
// that kind from the order's index.
static_assert(std::size(kKindOfAlternative) == std::variant_size_v<Message>);

// A compressed view is bounded by its frame; the reader checks what the body really holds.
constexpr size_t kMaxViewBlock = kMaxFrameBody;

// Checks of the fields, each true when the value may be used.
bool isSlot(int v) {
  return v >= 0 && v < kPlayerSlots;
}
bool isShipCount(int32_t v) {
  return v >= 0 && v <= kMaxShipCount;
}
bool isShare(int v) {
  return v >= kMinAllianceShare && v <= kMaxAllianceShare;
}

// Reads the fields of one kind; the reader fails with the first field out of range.
class Decoder {
 public:
  Decoder(ByteReader& r, const MapExtents& map) : r_(r), map_(map) {}

  // Returns nothing only for an unknown kind. A bad field fails the reader and still gives a
  // message, so the caller must ask the reader before using the result.
  std::optional<Message> read(MessageKind kind) {
    const size_t k = static_cast<size_t>(kind);
    const size_t first = static_cast<size_t>(MessageKind::kFirstCommand);
    if (k >= first && k <= static_cast<size_t>(MessageKind::kLastCommand)) {
      // Kind 18 gives index 2. A kind in the range reserved for orders but past the last one gives
      // nothing, and so counts as unknown.
      std::optional<Command> command = commandAt(k - first);
      if (!command) return std::nullopt;
      return Message{std::move(*command)};
    }
    switch (kind) {
      case MessageKind::kFirstCommand:
      case MessageKind::kLastCommand:
        break;  // read above
      case MessageKind::kClientHello:
        return clientHello();
      case MessageKind::kServerHello: {
        ServerHello m;
        m.version = r_.u16();
        r_.bytes(m.publicKey, sizeof m.publicKey);
        return m;
      }
      case MessageKind::kClientProof: {
        ClientProof m;
        readProof(m);
        return m;
      }
      case MessageKind::kServerProof: {
        ServerProof m;
        readProof(m);
        return m;
      }
      case MessageKind::kRefusal: {
        Refusal m;
        m.version = r_.u16();
        m.text = r_.text();
        return m;
      }
      case MessageKind::kFullView: {
        FullView m;
        m.hash = r_.u64();
        m.compressed = r_.block(kMaxViewBlock);
        return m;
      }
      case MessageKind::kViewUpdate: {
        ViewUpdate m;
        m.baseHash = r_.u64();
        m.hash = r_.u64();
        m.compressed = r_.block(kMaxViewBlock);
        return m;
      }
      case MessageKind::kRoundNotice: {
        RoundNotice m;
        m.round = r_.i32();
        // No ok() test is needed before this one, because a read that failed earlier keeps its own
        // reason.
        if (m.round < 0 || m.round > kMaxRound) r_.fail("a round number is out of range");
        m.currentPlayer = slot();
        const uint8_t event = r_.u8();
        if (event < static_cast<uint8_t>(RoundEvent::kTurnStarted) ||
            event > static_cast<uint8_t>(RoundEvent::kTurnTimedOut))
          r_.fail("a round event is unknown");
        m.event = static_cast<RoundEvent>(event);
        return m;
      }
      case MessageKind::kAllianceOffer: {
        AllianceOffer m;
        m.proposer = slot();
        m.offered = share();
        m.wanted = share();
        return m;
      }
      case MessageKind::kCommandRefused:
        return CommandRefused{r_.text()};
      case MessageKind::kError:
        return ErrorMessage{r_.text()};
      case MessageKind::kKeepAlive:
        return KeepAlive{};
    }
    return std::nullopt;
  }

 private:
  std::optional<Message> clientHello() {
    ClientHello m;
    m.version = r_.u16();
    // Another version's hello may be laid out otherwise: its version is all that is read.
    if (!r_.ok() || m.version != kProtocolVersion) {
      while (r_.ok() && !r_.atEnd()) r_.u8();
      // The loop has used up the rest of the body, so decodeMessage does not report bytes left
      // over. All fields but the version keep their defaults.
      return m;
    }
    r_.bytes(m.gameId, sizeof m.gameId);
    m.slot = r_.u8();
    // The slot comes from an unsigned byte, so only the upper bound needs a check. That bound is
    // kConfigurableSlots, not the kPlayerSlots used by slot().
    if (m.slot >= kConfigurableSlots) r_.fail("a slot is out of range");
    r_.bytes(m.publicKey, sizeof m.publicKey);
    return m;
  }

  // The order at `index` of Command, or nothing for an index past its last.
  template <size_t I = 0>
  std::optional<Command> commandAt(size_t index) {
    if constexpr (I < std::variant_size_v<Command>) {
      using T = std::variant_alternative_t<I, Command>;
      // Turns the run-time index into a type by trying each alternative in turn. The tag selects
      // the matching order() overload, so a new alternative of Command does not compile until it
      // has one.
      if (index == I) return Command{std::in_place_index<I>, order(std::in_place_type<T>)};
      return commandAt<I + 1>(index);
    } else {
      return std::nullopt;
    }
  }

  LaunchFleet order(std::in_place_type_t<LaunchFleet>) {
    LaunchFleet m;
    m.from = sector();
    m.to = sector();
    m.fighters = shipCount();
    m.destroyers = shipCount();
    return m;
  }
  SetPlanetPlan order(std::in_place_type_t<SetPlanetPlan>) {
    SetPlanetPlan m;
    m.sector = sector();
    m.plan = plan();
    return m;
  }
  SetDefaultPlan order(std::in_place_type_t<SetDefaultPlan>) { return {plan()}; }
  SetAllPlans order(std::in_place_type_t<SetAllPlans>) { return {plan()}; }
  SetAutoMoveFields order(std::in_place_type_t<SetAutoMoveFields>) {
    SetAutoMoveFields m;
    m.fighters = autoMoveCount();
    m.destroyers = autoMoveCount();
    r_.bytes(reinterpret_cast<uint8_t*>(m.target), sizeof m.target);
    // After a failed read the target is all zeros, which would pass as an empty target, so the
    // check is for whole reads only.
    if (r_.ok() && !autoMoveTargetValid(m.target))
      r_.fail("an AUTOMOVE target is not up to three digits");
    return m;
  }
  AutoMoveDoIt order(std::in_place_type_t<AutoMoveDoIt>) {
    AutoMoveDoIt m;
    m.fighters = autoMoveCount();
    m.destroyers = autoMoveCount();
    m.target = sector();
    return m;
  }
  SetHome order(std::in_place_type_t<SetHome>) {
    SetHome m;
    m.x = static_cast<int8_t>(r_.u8());
    m.y = static_cast<int8_t>(r_.u8());
    m.z = static_cast<int8_t>(r_.u8());
    // x -1 is no home (y and z then say nothing); otherwise the digits of a sector on the map.
    const bool none = m.x == -1 && m.y >= -1 && m.y < kGridSide && m.z >= -1 && m.z < kGridSide;
    // The signs are tested first, so sectorNumber is never given a negative digit. All three at -1
    // is accepted as no home.
    if (r_.ok() && !none &&
        !(m.x >= 0 && m.y >= 0 && m.z >= 0 && onMap(sectorNumber(m.x, m.y, m.z), map_)))
      r_.fail("a home sector is not on the map");
    return m;
  }
  ProposeAlliance order(std::in_place_type_t<ProposeAlliance>) {
    ProposeAlliance m;
    m.partner = slot();
    m.offered = share();
    m.wanted = share();
    return m;
  }
  AnswerAlliance order(std::in_place_type_t<AnswerAlliance>) { return {flag()}; }
  DissolveAlliance order(std::in_place_type_t<DissolveAlliance>) { return {}; }
  EndTurn order(std::in_place_type_t<EndTurn>) { return {}; }

  ProductionPlan plan() {
    const ProductionPlan p = readPlan(r_);
    if (r_.ok()) {
      // planProblem gives a null pointer for a plan it accepts, otherwise the reason that becomes
      // the reader's.
      if (const char* problem = planProblem(p)) r_.fail(problem);
    }
    return p;
  }

  void readProof(Proof& p) {
    r_.bytes(p.mac, sizeof p.mac);
    r_.bytes(p.streamHeader, sizeof p.streamHeader);
  }

  // Like the other checked readers below, this returns the value even when it is out of range; the
  // failed reader is what makes decodeMessage drop the message.
  int sector() {
    const int s = r_.u16();
    if (r_.ok() && !onMap(s, map_)) r_.fail("a sector is not on the map");
    return s;
  }
  int slot() {
    const int s = r_.u8();
    if (r_.ok() && !isSlot(s)) r_.fail("a slot is out of range");
    return s;
  }
  int share() {
    const int v = r_.u8();
    if (r_.ok() && !isShare(v)) r_.fail("an alliance share is out of range");
    return v;
  }
  bool flag() {
    const uint8_t v = r_.u8();
    // Only 0 and 1 are accepted, so each answer has a single encoding.
    if (v > 1) r_.fail("a yes or no is out of range");
    return v == 1;
  }
  int32_t shipCount() {
    const int32_t v = r_.i32();
    if (r_.ok() && !isShipCount(v)) r_.fail("a ship count is out of range");
    return v;
  }
  int32_t autoMoveCount() {
    const int32_t v = r_.i32();
    if (r_.ok() && (v < 0 || v > kMaxAutoMoveCount)) r_.fail("an AUTOMOVE count is out of range");
    return v;
  }

  // Shared with decodeMessage, which sees here the failures that Decoder records.
  ByteReader& r_;
  MapExtents map_;
};

}  // namespace

Bytes encodeMessage(const Message& message) {
  Bytes body;
  ByteWriter w(body);
  const Command* command = std::get_if<Command>(&message);
  // An order's kind is 16 plus its index in Command, so index 3 is sent as 19; the other
  // alternatives take theirs from the table.
  w.u8(command ? static_cast<uint8_t>(static_cast<size_t>(MessageKind::kFirstCommand) +
                                      command->index())
               : static_cast<uint8_t>(kKindOfAlternative[message.index()]));
  Encoder encoder{w};
  std::visit(encoder, message);
  return body;
}

// Sets either the message or the error, never both. The checks run from the unknown kind to a
// failed field to bytes left over, so the error names the earliest cause.
Decoded decodeMessage(const uint8_t* body, size_t n, const MapExtents& map) {
  Decoded result;
  if (n == 0) {
    result.error = "an empty message";
    return result;
  }
  ByteReader r(body, n);
  const uint8_t kind = r.u8();
  Decoder decoder(r, map);
  std::optional<Message> message = decoder.read(static_cast<MessageKind>(kind));
  char text[96];
  if (!message) {
    std::snprintf(text, sizeof text, "a message of unknown kind %u", kind);
    result.error = text;
  } else if (!r.ok()) {
    result.error = r.problem();
  } else if (!r.atEnd()) {
    // Extra bytes mean that the two ends disagree about the layout, so the message is refused even
    // though its fields passed.
    std::snprintf(text, sizeof text, "a message has %zu bytes left over", r.left());
    result.error = text;
  } else {
    result.message = std::move(message);
  }
  return result;
}
