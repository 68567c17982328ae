/*
 * Opens an encrypted, mutually proven connection between a game's host and a client holding an
 * invite, then carries messages over it. Four plain frames set it up: the client's hello, the
 * host's hello, the client's proof, the host's proof. Both hellos, the key exchange and the
 * invite's secret go into HandshakeKeys, which yields one proof key and one stream key per side.
 * Each handshake object moves through its stages one frame at a time, and a refusal at any stage
 * ends it. Once established, takeChannel() hands over the SecureChannel, whose two streams need
 * frames opened in the order they were sealed.
 */
#include "net/channel.h"

#include <cstdio>
#include <cstring>

#include "net/sodium_start.h"

namespace {

// The key derivation reads exactly crypto_kdf_CONTEXTBYTES (8) characters and ignores the
// terminator. Both ends need the same text, or their keys differ and the first proof fails.
constexpr char kKeyContext[crypto_kdf_CONTEXTBYTES + 1] = "vqnetkey";
constexpr char kKeyLabel[] = "vorquendalithsar net session";
// Each number selects an independent subkey of the same master key, so a proof key reveals nothing
// about a stream key and the two directions never share one. Renumbering on one end alone breaks
// the handshake.
enum SubkeyId : uint64_t {
  kClientStreamKey = 1,
  kHostStreamKey = 2,
  kClientProofKey = 3,
  kHostProofKey = 4,
};
// Every frame is sealed with this one tag, and open() refuses a frame carrying another.
constexpr uint8_t kStreamTag = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;

// The protocol's own sizes must equal the library's, because keys, proofs and stream headers are
// copied and passed between the two as whole arrays.
static_assert(crypto_kx_PUBLICKEYBYTES == kPublicKeyBytes);
static_assert(crypto_auth_BYTES == kProofBytes);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == kStreamHeaderBytes);
static_assert(crypto_kdf_KEYBYTES == crypto_generichash_BYTES);
static_assert(crypto_auth_KEYBYTES == crypto_secretstream_xchacha20poly1305_KEYBYTES);

// `send` stays empty on the client's side; the host fills it with a Refusal frame for the peer.
HandshakeStep refusedStep(std::string reason, Bytes send = {}) {
  HandshakeStep step;
  step.state = HandshakeStep::State::kRefused;
  step.reason = std::move(reason);
  step.send = std::move(send);
  return step;
}

// The host's version comes first whichever end calls: the client passes the peer's number first,
// the host its own. With two ten-digit numbers the text is 101 characters, so it fits the buffer.
std::string versionMismatch(unsigned host, unsigned client) {
  char text[128];
  std::snprintf(text, sizeof text,
                "The host speaks protocol version %u and the client version %u: both must be "
                "the same.",
                host, client);
  return text;
}

}  // namespace

// The keys of one connection, derived on both ends from the same inputs.
class HandshakeKeys {
 public:
  // c2s and s2c: the key exchange's two session keys, the client's sending key first;
  // transcript: the hash of both hellos.
  HandshakeKeys(const uint8_t (&secret)[kInviteSecretBytes],
                const uint8_t (&c2s)[crypto_kx_SESSIONKEYBYTES],
                const uint8_t (&s2c)[crypto_kx_SESSIONKEYBYTES], const Bytes& clientHello,
                const Bytes& serverHello) {
    // Both ends hash the same message bodies, without frame headers, the client's hello first. One
    // differing byte in either hello gives each end another transcript and so other keys.
    crypto_generichash_state h;
    crypto_generichash_init(&h, nullptr, 0, sizeof transcript_);
    crypto_generichash_update(&h, clientHello.data(), clientHello.size());
    crypto_generichash_update(&h, serverHello.data(), serverHello.size());
    crypto_generichash_final(&h, transcript_, sizeof transcript_);

    // The master key mixes the key exchange with the invite's secret, so only holders of the
    // secret reach it, and binds it to this connection's hellos.
    uint8_t master[crypto_kdf_KEYBYTES];
    // The secret is the hash's key and everything else its input. The order of the updates is part
    // of the protocol, as is the label's terminating zero, which sizeof includes.
    crypto_generichash_init(&h, secret, kInviteSecretBytes, sizeof master);
    crypto_generichash_update(&h, reinterpret_cast<const uint8_t*>(kKeyLabel), sizeof kKeyLabel);
    crypto_generichash_update(&h, c2s, sizeof c2s);
    crypto_generichash_update(&h, s2c, sizeof s2c);
    crypto_generichash_update(&h, transcript_, sizeof transcript_);
    crypto_generichash_final(&h, master, sizeof master);
    crypto_kdf_derive_from_key(clientStream_, sizeof clientStream_, kClientStreamKey, kKeyContext,
                               master);
    crypto_kdf_derive_from_key(hostStream_, sizeof hostStream_, kHostStreamKey, kKeyContext,
                               master);
    crypto_kdf_derive_from_key(clientProof_, sizeof clientProof_, kClientProofKey, kKeyContext,
                               master);
    crypto_kdf_derive_from_key(hostProof_, sizeof hostProof_, kHostProofKey, kKeyContext, master);
    // The hash state is wiped along with the master key because it has absorbed the same secrets.
    sodium_memzero(master, sizeof master);
    sodium_memzero(&h, sizeof h);
  }
  // Wipes the four derived keys. The transcript can stay: it is a hash of two hellos that travel
  // unencrypted.
  ~HandshakeKeys() {
    sodium_memzero(clientStream_, sizeof clientStream_);
    sodium_memzero(hostStream_, sizeof hostStream_);
    sodium_memzero(clientProof_, sizeof clientProof_);
    sodium_memzero(hostProof_, sizeof hostProof_);
  }

  // The client proves the transcript; the host proves the transcript and the client's proof.
  void clientMac(uint8_t (&mac)[kProofBytes]) const {
    crypto_auth(mac, transcript_, sizeof transcript_, clientProof_);
  }
  // Recomputes the proof and compares in constant time, so the time taken does not tell how many
  // bytes matched.
  bool clientMacValid(const uint8_t (&mac)[kProofBytes]) const {
    return crypto_auth_verify(mac, transcript_, sizeof transcript_, clientProof_) == 0;
  }
  void hostMac(const uint8_t (&clientMac)[kProofBytes], uint8_t (&mac)[kProofBytes]) const {
    uint8_t in[sizeof transcript_ + kProofBytes];
    hostMacInput(clientMac, in);
    crypto_auth(mac, in, sizeof in, hostProof_);
  }
  bool hostMacValid(const uint8_t (&clientMac)[kProofBytes],
                    const uint8_t (&mac)[kProofBytes]) const {
    uint8_t in[sizeof transcript_ + kProofBytes];
    hostMacInput(clientMac, in);
    return crypto_auth_verify(mac, in, sizeof in, hostProof_) == 0;
  }

  // Starts `channel`'s sending stream (its header into `header`): the client's or the host's.
  void startSending(SecureChannel& channel, bool client,
                    uint8_t (&header)[kStreamHeaderBytes]) const {
    // Writes a fresh random header that the peer needs before it can open anything, which is why
    // it travels inside the proof message.
    crypto_secretstream_xchacha20poly1305_init_push(&channel.send_, header,
                                                    client ? clientStream_ : hostStream_);
  }
  // Starts `channel`'s receiving stream from the peer's header; false for a header that
  // cannot start one.
  bool startReceiving(SecureChannel& channel, bool client,
                      const uint8_t (&header)[kStreamHeaderBytes]) const {
    // The keys cross over here: a client receives with the host's stream key, and the host with
    // the client's.
    return crypto_secretstream_xchacha20poly1305_init_pull(
               &channel.receive_, header, client ? hostStream_ : clientStream_) == 0;
  }

 private:
  // Lays out the transcript, then the client's proof: 32 + 32 = 64 bytes. Making and checking the
  // host's proof both go through here so that they cannot drift apart.
  void hostMacInput(const uint8_t (&clientMac)[kProofBytes],
                    uint8_t (&in)[crypto_generichash_BYTES + kProofBytes]) const {
    std::memcpy(in, transcript_, sizeof transcript_);
    std::memcpy(in + sizeof transcript_, clientMac, kProofBytes);
  }

  uint8_t transcript_[crypto_generichash_BYTES];
  uint8_t clientStream_[crypto_secretstream_xchacha20poly1305_KEYBYTES];
  uint8_t hostStream_[crypto_secretstream_xchacha20poly1305_KEYBYTES];
  uint8_t clientProof_[crypto_auth_KEYBYTES];
  uint8_t hostProof_[crypto_auth_KEYBYTES];
};

// ---------------------------------------------------------------------------------------------
// The channel
// ---------------------------------------------------------------------------------------------

SecureChannel::~SecureChannel() {
  sodium_memzero(&send_, sizeof send_);
  sodium_memzero(&receive_, sizeof receive_);
}

// Returns false with an empty frame when the message is too long. The sending stream has not
// advanced by then, so later messages still open at the peer. Each success advances it, so frames
// must be sent in the order they were sealed.
bool SecureChannel::seal(const Message& message, Bytes& frame) {
  frame.clear();
  Bytes plain = encodeMessage(message);
  if (plain.size() > kMaxSealedMessage) return false;
  // Encryption adds 17 bytes for the tag and authenticator: a 100-byte message seals to 117, and
  // the length in front says 117, not counting itself.
  const size_t sealed = plain.size() + crypto_secretstream_xchacha20poly1305_ABYTES;
  frame.resize(kFrameHeaderBytes + sealed);
  unsigned long long written = 0;
  crypto_secretstream_xchacha20poly1305_push(&send_, frame.data() + kFrameHeaderBytes, &written,
                                             plain.data(), plain.size(), nullptr, 0, kStreamTag);
  sodium_memzero(plain.data(), plain.size());
  Bytes length;
  ByteWriter(length).u32(static_cast<uint32_t>(written));
  std::memcpy(frame.data(), length.data(), kFrameHeaderBytes);
  return true;
}

// Takes a frame's body without its length header. Any failure sets broken_ for good, since the
// receiving stream can no longer be relied on to match the sender's.
Decoded SecureChannel::open(const Bytes& body, const MapExtents& map) {
  Decoded result;
  if (broken_) {
    result.error = "the channel has failed before";
    return result;
  }
  // Without this check the subtraction below would wrap: a 10-byte body minus 17 becomes a huge
  // unsigned size.
  if (body.size() < crypto_secretstream_xchacha20poly1305_ABYTES) {
    broken_ = true;
    result.error = "a frame is too short to be encrypted";
    return result;
  }
  Bytes plain(body.size() - crypto_secretstream_xchacha20poly1305_ABYTES);
  unsigned long long length = 0;
  unsigned char tag = 0;
  if (crypto_secretstream_xchacha20poly1305_pull(&receive_, plain.data(), &length, &tag,
                                                 body.data(), body.size(), nullptr, 0) != 0 ||
      tag != kStreamTag) {
    broken_ = true;
    result.error = "a frame failed its authentication: altered, replayed or out of order";
    return result;
  }
  result = decodeMessage(plain.data(), static_cast<size_t>(length), map);
  sodium_memzero(plain.data(), plain.size());
  // An authentic frame that does not decode also ends the channel; decodeMessage() has already
  // filled in the error.
  if (!result.message) broken_ = true;
  return result;
}

// ---------------------------------------------------------------------------------------------
// The client's side
// ---------------------------------------------------------------------------------------------

ClientHandshake::ClientHandshake(const Invite& invite) : slot_(invite.slot) {
  // Must come before the key pair is made, since the library has to be initialised before use.
  startSodium();
  std::memcpy(secret_, invite.secret, sizeof secret_);
  std::memcpy(gameId_, invite.gameId, sizeof gameId_);
  // A new key pair for each handshake object keeps the session keys of one connection unrelated to
  // those of another.
  crypto_kx_keypair(publicKey_, secretKey_);
}

// Both are wiped during a successful exchange already; this covers a handshake that was refused or
// abandoned earlier.
ClientHandshake::~ClientHandshake() {
  sodium_memzero(secret_, sizeof secret_);
  sodium_memzero(secretKey_, sizeof secretKey_);
}

// Dropping the channel matters: kDone with no keys is also what success looks like, so
// takeChannel() returns null after a refusal only because channel_ is empty.
HandshakeStep ClientHandshake::refuse(std::string reason) {
  stage_ = Stage::kDone;
  keys_.reset();
  channel_.reset();
  return refusedStep(std::move(reason));
}

// Must be called before the host's answer is passed to onFrame(), which accepts a ServerHello only
// in kHelloSent. The encoded body is kept because the transcript needs the exact bytes sent.
Bytes ClientHandshake::hello() {
  ClientHello m;
  std::memcpy(m.gameId, gameId_, sizeof m.gameId);
  m.slot = slot_;
  std::memcpy(m.publicKey, publicKey_, sizeof m.publicKey);
  helloBody_ = encodeMessage(m);
  stage_ = Stage::kHelloSent;
  return frameOf(helloBody_);
}

HandshakeStep ClientHandshake::onFrame(const Bytes& body) {
  Decoded d = decodeMessage(body);
  if (!d.message) return refuse("The host sent a broken message: " + d.error + ".");
  // A refusal is understood at any stage. A differing version is reported before the host's text,
  // as it explains the failure better.
  if (const Refusal* r = std::get_if<Refusal>(&*d.message)) {
    if (r->version != kProtocolVersion)
      return refuse(versionMismatch(r->version, kProtocolVersion));
    return refuse("The host refused: " + r->text);
  }
  if (stage_ == Stage::kHelloSent) {
    const ServerHello* m = std::get_if<ServerHello>(&*d.message);
    if (!m) return refuse("The host answered out of order.");
    if (m->version != kProtocolVersion)
      return refuse(versionMismatch(m->version, kProtocolVersion));
    uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    if (crypto_kx_client_session_keys(rx, tx, publicKey_, secretKey_, m->publicKey) != 0)
      return refuse("The host sent a key that cannot be used.");
    sodium_memzero(secretKey_, sizeof secretKey_);
    // HandshakeKeys wants the client's sending key first, so the client passes tx, rx where the
    // host passes rx, tx. Swapping them on one end would give different master keys.
    keys_ = std::make_unique<HandshakeKeys>(secret_, tx, rx, helloBody_, body);
    sodium_memzero(rx, sizeof rx);
    sodium_memzero(tx, sizeof tx);
    sodium_memzero(secret_, sizeof secret_);
    channel_ = std::make_unique<SecureChannel>();
    ClientProof proof;
    keys_->clientMac(proof.mac);
    keys_->startSending(*channel_, true, proof.streamHeader);
    stage_ = Stage::kProofSent;
    HandshakeStep step;
    step.send = frameOf(encodeMessage(proof));
    return step;
  }
  if (stage_ == Stage::kProofSent) {
    const ServerProof* m = std::get_if<ServerProof>(&*d.message);
    if (!m) return refuse("The host answered out of order.");
    uint8_t clientMac[kProofBytes];
    // The proof is not stored after sending; the same key and transcript give the same bytes
    // again, and the host's proof covers them.
    keys_->clientMac(clientMac);
    if (!keys_->hostMacValid(clientMac, m->mac))
      return refuse("The host could not prove that it holds this invite's secret.");
    if (!keys_->startReceiving(*channel_, true, m->streamHeader))
      return refuse("The host's stream cannot start.");
    // Destroying the keys wipes them, and takeChannel() hands nothing out while they exist.
    keys_.reset();
    stage_ = Stage::kDone;
    HandshakeStep step;
    step.state = HandshakeStep::State::kEstablished;
    return step;
  }
  return refuse("The host sent a message after the handshake ended.");
}

// Gives the channel away once; a second call returns null.
std::unique_ptr<SecureChannel> ClientHandshake::takeChannel() {
  return stage_ == Stage::kDone && !keys_ ? std::move(channel_) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The host's side
// ---------------------------------------------------------------------------------------------

HostHandshake::HostHandshake(const uint8_t (&gameId)[kGameIdBytes], SecretOfSlot secretOf)
    : secretOf_(std::move(secretOf)) {
  startSodium();
  std::memcpy(gameId_, gameId, sizeof gameId_);
}

// Defined here because destroying keys_ needs the complete HandshakeKeys, which only this source
// file defines.
HostHandshake::~HostHandshake() = default;

// Unlike the client, the host tells its peer why. The text is copied into the message before
// `reason` is moved away, and slot_ goes back to -1 so that takeChannel() returns null.
HandshakeStep HostHandshake::refuse(std::string reason) {
  stage_ = Stage::kDone;
  slot_ = -1;
  keys_.reset();
  channel_.reset();
  Refusal refusal;
  refusal.text = reason;
  return refusedStep(std::move(reason), frameOf(encodeMessage(refusal)));
}

HandshakeStep HostHandshake::onFrame(const Bytes& body) {
  Decoded d = decodeMessage(body);
  if (!d.message) return refuse("The client sent a broken message: " + d.error + ".");
  if (stage_ == Stage::kWaitHello) {
    const ClientHello* m = std::get_if<ClientHello>(&*d.message);
    if (!m) return refuse("The client did not begin with its hello.");
    if (m->version != kProtocolVersion)
      return refuse(versionMismatch(kProtocolVersion, m->version));
    if (sodium_memcmp(m->gameId, gameId_, sizeof gameId_) != 0)
      return refuse("The invite is for another game.");
    uint8_t secret[kInviteSecretBytes];
    // The slot named in the hello selects the secret. The buffer is wiped even when the lookup
    // fails, as it may have been written to.
    if (!secretOf_(m->slot, secret)) {
      sodium_memzero(secret, sizeof secret);
      return refuse("The invite is for a slot that no one joins from elsewhere.");
    }
    uint8_t publicKey[crypto_kx_PUBLICKEYBYTES], secretKey[crypto_kx_SECRETKEYBYTES];
    crypto_kx_keypair(publicKey, secretKey);
    uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    // The result is held back so that the secret key is wiped before either outcome is handled.
    const bool exchanged =
        crypto_kx_server_session_keys(rx, tx, publicKey, secretKey, m->publicKey) == 0;
    sodium_memzero(secretKey, sizeof secretKey);
    if (!exchanged) {
      sodium_memzero(secret, sizeof secret);
      return refuse("The client sent a key that cannot be used.");
    }
    ServerHello hello;
    std::memcpy(hello.publicKey, publicKey, sizeof publicKey);
    const Bytes helloBody = encodeMessage(hello);
    keys_ = std::make_unique<HandshakeKeys>(secret, rx, tx, body, helloBody);
    sodium_memzero(secret, sizeof secret);
    sodium_memzero(rx, sizeof rx);
    sodium_memzero(tx, sizeof tx);
    // Set before the client has proved anything, which is why takeChannel() asks for kDone as
    // well.
    slot_ = m->slot;
    stage_ = Stage::kWaitProof;
    HandshakeStep step;
    step.send = frameOf(helloBody);
    return step;
  }
  if (stage_ == Stage::kWaitProof) {
    const ClientProof* m = std::get_if<ClientProof>(&*d.message);
    if (!m) return refuse("The client answered out of order.");
    // The client proves itself first: on a mismatch the host leaves without having made a proof or
    // a stream of its own.
    if (!keys_->clientMacValid(m->mac))
      return refuse("The invite was refused: its secret does not match this game's.");
    channel_ = std::make_unique<SecureChannel>();
    if (!keys_->startReceiving(*channel_, false, m->streamHeader))
      return refuse("The client's stream cannot start.");
    ServerProof proof;
    keys_->hostMac(m->mac, proof.mac);
    keys_->startSending(*channel_, false, proof.streamHeader);
    keys_.reset();
    stage_ = Stage::kDone;
    HandshakeStep step;
    step.state = HandshakeStep::State::kEstablished;
    // The host is established as soon as it returns this frame, but the client only after reading
    // it. It must therefore go out before any sealed frame, because the client still expects a
    // plain ServerProof.
    step.send = frameOf(encodeMessage(proof));
    return step;
  }
  // Passing a frame here after success also drops a channel not yet taken, so take it before
  // handling further frames and give those to its open().
  return refuse("The client sent a message after the handshake ended.");
}

std::unique_ptr<SecureChannel> HostHandshake::takeChannel() {
  return stage_ == Stage::kDone && slot_ >= 0 ? std::move(channel_) : nullptr;
}
