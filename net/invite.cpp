/*
 * Packs what a client needs to join one slot into a line of text and reads such a line back. The
 * payload is the format, slot, port, game id, secret, host length and host, followed by the start
 * of a hash over all of these, and it is written five bits to a letter after a fixed prefix.
 * encodeInvite() and parseInvite() mirror each other in field order and bit order, so a change to
 * one needs the same change in the other.
 */
#include "net/invite.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "net/sodium_start.h"

namespace {

// The letters of an invite: digits and lower-case letters without i, l, o and u, which are
// easily mistaken for 1, 1, 0 and v in a chat window's font.
constexpr char kAlphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";
// Five bits give 32 values, one for each letter of the alphabet, which is why the code masks with
// 31.
constexpr int kBitsPerLetter = 5;
// Every invite starts so, which tells it from any other line pasted by mistake.
constexpr char kPrefix[] = "vq";
constexpr uint8_t kInviteFormat = 1;
constexpr size_t kCheckBytes = 4;

// The check bytes of the invite's other bytes: the start of their hash.
void checkBytesOf(const Bytes& payload, uint8_t (&check)[kCheckBytes]) {
  // The output length is part of what this hash computes, so another size here would change the
  // check bytes too and invites already given out would no longer match.
  uint8_t hash[crypto_generichash_BYTES_MIN];
  crypto_generichash(hash, sizeof hash, payload.data(), payload.size(), nullptr, 0);
  std::memcpy(check, hash, kCheckBytes);
}

// Gives 0 to 31, or -1 for a character outside the alphabet: 'A' and 'a' are 10, 'h' is 17, 'j' is
// 18 and 'i' is -1. The test for '\0' is needed because strchr() also finds the string's
// terminator.
int letterValue(char c) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* at = std::strchr(kAlphabet, lower);
  return (lower != '\0' && at) ? static_cast<int>(at - kAlphabet) : -1;
}

std::string trimmed(const std::string& s) {
  size_t first = 0, last = s.size();
  while (first < last && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(s[last - 1]))) --last;
  return s.substr(first, last - first);
}

// Returns false so that a failed check can set its message and leave in one statement.
bool refuse(std::string& error, const char* text) {
  error = text;
  return false;
}

}  // namespace

bool validInviteHost(const std::string& host) {
  // The limit of 253 also keeps the length within the single byte that encodeInvite() writes for
  // it.
  if (host.empty() || host.size() > kMaxInviteHost) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return false;
  return true;
}

void newGameId(uint8_t (&gameId)[kGameIdBytes]) {
  startSodium();
  randombytes_buf(gameId, sizeof gameId);
}

Invite newInvite(const std::string& host, uint16_t port, const uint8_t (&gameId)[kGameIdBytes],
                 int slot) {
  startSodium();
  Invite invite;
  invite.host = host;
  invite.port = port;
  std::memcpy(invite.gameId, gameId, sizeof invite.gameId);
  invite.slot = slot;
  randombytes_buf(invite.secret, sizeof invite.secret);
  return invite;
}

std::string encodeInvite(const Invite& invite) {
  startSodium();
  Bytes payload;
  ByteWriter w(payload);
  w.u8(kInviteFormat);
  w.u8(static_cast<uint8_t>(invite.slot));
  w.u16(invite.port);
  w.bytes(invite.gameId, sizeof invite.gameId);
  w.bytes(invite.secret, sizeof invite.secret);
  w.u8(static_cast<uint8_t>(invite.host.size()));
  w.bytes(reinterpret_cast<const uint8_t*>(invite.host.data()), invite.host.size());
  uint8_t check[kCheckBytes];
  // Computed while the payload holds only the fields; the check bytes are appended afterwards and
  // are not part of their own hash.
  checkBytesOf(payload, check);
  w.bytes(check, sizeof check);

  std::string text = kPrefix;
  uint32_t bits = 0;
  int held = 0;
  for (uint8_t byte : payload) {
    // Bits already written are pushed out at the top and do no harm, since only the lowest `held`
    // bits count. Format 1 and slot 2 are 00000001 00000010, which gives 00000, 00100 and 00001,
    // the letters "041", with one bit carried over.
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= kBitsPerLetter) {
      held -= kBitsPerLetter;
      text += kAlphabet[(bits >> held) & 31];
    }
  }
  // The last bits are filled up with zeros on the right; parseInvite() checks that they are zero.
  if (held > 0) text += kAlphabet[(bits << (kBitsPerLetter - held)) & 31];
  sodium_memzero(payload.data(), payload.size());
  return text;
}

bool parseInvite(const std::string& line, Invite& invite, std::string& error) {
  startSodium();
  const std::string text = trimmed(line);
  if (text.empty()) return refuse(error, "The invite is empty.");
  for (unsigned char c : text)
    if (!std::isalnum(c))
      return refuse(error, "The invite holds a character that is not a letter or digit.");
  const size_t prefix = std::strlen(kPrefix);
  // Compared by value, so that "VQ" passes as well as "vq".
  if (text.size() <= prefix || letterValue(text[0]) != letterValue(kPrefix[0]) ||
      letterValue(text[1]) != letterValue(kPrefix[1]))
    return refuse(error, "This is not an invite of this game: it does not start with \"vq\".");

  Bytes payload;
  uint32_t bits = 0;
  int held = 0;
  for (size_t i = prefix; i < text.size(); ++i) {
    const int v = letterValue(text[i]);
    if (v < 0) return refuse(error, "The invite holds a letter that invites never use.");
    bits = (bits << kBitsPerLetter) | static_cast<uint32_t>(v);
    held += kBitsPerLetter;
    if (held >= 8) {
      held -= 8;
      payload.push_back(static_cast<uint8_t>(bits >> held));
    }
  }
  // Whole bytes leave at most 4 bits over. Three letters, for example, are 15 bits: one byte and 7
  // bits, which no written invite has.
  if (held >= kBitsPerLetter)
    return refuse(error, "The invite is cut short or has letters too many.");
  // The last letter's unused bits are zero in an invite as it was written; they stand with the
  // check digits, so a change there is told as one of them.
  const bool paddingClear = (bits & ((1u << held) - 1)) == 0;

  ByteReader r(payload.data(), payload.size());
  const uint8_t format = r.u8();
  const int slot = r.u8();
  const uint16_t port = r.u16();
  Invite parsed;
  r.bytes(parsed.gameId, sizeof parsed.gameId);
  r.bytes(parsed.secret, sizeof parsed.secret);
  const size_t hostLength = r.u8();
  // Exactly the host and the check bytes must be left. The arithmetic from the payload's end below
  // relies on this.
  const bool lengthFits = r.ok() && r.left() == hostLength + kCheckBytes;
  if (!lengthFits) {
    sodium_memzero(payload.data(), payload.size());
    return refuse(error, "The invite is cut short or has letters too many.");
  }
  Bytes signedPart(payload.begin(), payload.end() - kCheckBytes);
  uint8_t expected[kCheckBytes];
  checkBytesOf(signedPart, expected);
  sodium_memzero(signedPart.data(), signedPart.size());
  // Kept in a variable because the payload is overwritten before the result is used.
  const bool checked =
      paddingClear &&
      sodium_memcmp(expected, payload.data() + payload.size() - kCheckBytes, kCheckBytes) == 0;
  // Counted from the end: a host of 9 characters starts 13 bytes before it.
  parsed.host.assign(
      reinterpret_cast<const char*>(payload.data()) + payload.size() - kCheckBytes - hostLength,
      hostLength);
  sodium_memzero(payload.data(), payload.size());
  if (!checked)
    return refuse(error, "The invite's check digits do not match: it was altered or mistyped.");
  // Comes after the check digits, so that a mistyped letter is reported as such and not as a
  // foreign format.
  if (format != kInviteFormat) {
    char text[96];
    std::snprintf(text, sizeof text, "The invite is of format %u; this program reads format %u.",
                  format, kInviteFormat);
    error = text;
    return false;
  }
  if (slot >= kConfigurableSlots) return refuse(error, "The invite names a slot that no game has.");
  if (port == 0) return refuse(error, "The invite names port 0.");
  if (!validInviteHost(parsed.host)) return refuse(error, "The invite names no valid host.");
  parsed.slot = slot;
  parsed.port = port;
  // Written only when every check has passed; after a failure the caller's invite is unchanged.
  invite = parsed;
  // Clears the local copy of the secret; the caller's invite keeps its own.
  sodium_memzero(parsed.secret, sizeof parsed.secret);
  return true;
}
