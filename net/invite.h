// Invites: one line of letters and digits that a host gives the player of one slot. It says
// where to connect, which game and slot it is for, and carries the secret that lets its holder
// play that slot. Check digits at its end catch a mistyped or cut invite before any connection.
#pragma once

#include <cstdint>
#include <string>

#include "net/protocol.h"

constexpr size_t kInviteSecretBytes = 32;
constexpr size_t kMaxInviteHost = 253;  // the longest host name

struct Invite {
  std::string host;  // a name or address: letters, digits, '.', '-', ':'
  uint16_t port = 0;
  uint8_t gameId[kGameIdBytes] = {};
  int slot = 0;  // 0..3
  uint8_t secret[kInviteSecretBytes] = {};
};

// A fresh invite for `slot` of game `gameId` at host:port, with a new random secret.
Invite newInvite(const std::string& host, uint16_t port, const uint8_t (&gameId)[kGameIdBytes],
                 int slot);
// A fresh random game id.
void newGameId(uint8_t (&gameId)[kGameIdBytes]);

// The invite as its line of text, check digits included. The fields must be valid (see
// parseInvite); the line is the one place where the secret may be shown.
std::string encodeInvite(const Invite& invite);

// The invite in `text` (surrounding blanks ignored, letters in either case), or why it is not
// one: `error` gets one sentence and the result is false.
bool parseInvite(const std::string& text, Invite& invite, std::string& error);

// True when `host` can stand in an invite.
bool validInviteHost(const std::string& host);
