// A game hosted on 127.0.0.1 and played by two headless clients, end to end: the clients see
// every round step with the hash of the view the host sent them, all three programs end by
// themselves with exit 0, and altered invites are refused at once without a round.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/invite.h"
#include "support/child_process.h"

namespace {

// Generous bounds for a loaded machine; the conditions end the waits long before.
constexpr double kStartSeconds = 30;
constexpr double kGameSeconds = 240;
constexpr int kPortAttempts = 5;

std::string toolPath(const char* name) {
  return std::string(VQ_BINARY_DIR) + "/tools/" + name;
}

// The test's game on `port`: a number, or empty for a port the host chooses and prints first.
std::vector<std::string> hostArguments(const std::string& port) {
  std::vector<std::string> a = {"--bind", "127.0.0.1", "--players", "remote,remote,Blade,none",
                                "--fog",  "--rounds",  "20",        "--seed",
                                "5"};
  if (port.empty()) {
    a.push_back("--any-port");
  } else {
    a.insert(a.end(), {"--port", port});
  }
  return a;
}

// The port a host started with --any-port prints first; 0 when it printed something else.
uint16_t readPort(ChildProcess& host) {
  std::string line;
  unsigned port = 0;
  if (!host.readLine(line, kStartSeconds) || std::sscanf(line.c_str(), "port %u", &port) != 1 ||
      port > 65535)
    return 0;
  return static_cast<uint16_t>(port);
}

// The invites a host prints first, by slot.
bool readInvites(ChildProcess& host, std::string (&codes)[2]) {
  for (int slot = 0; slot < 2; ++slot) {
    std::string line;
    if (!host.readLine(line, kStartSeconds)) return false;
    std::istringstream words(line);
    std::string word, name, code;
    int got = -1;
    if (!(words >> word >> got >> name >> code) || word != "invite" || got != slot) return false;
    codes[slot] = code;
  }
  return true;
}

// A client with `code` is refused: it ends at once, non-zero, and prints nothing.
void expectRefused(const std::string& code, const char* what) {
  ChildProcess client(toolPath("vorquendalithsar-client"), {code, "--play", "Blade"});
  const std::vector<std::string> lines = client.restOfOutput(kStartSeconds);
  const int exit = client.waitExit(kStartSeconds);
  EXPECT_NE(exit, 0) << what;
  EXPECT_NE(exit, -1) << what << ": it did not end";
  EXPECT_TRUE(lines.empty()) << what << ": " << lines.size() << " lines printed";
}

TEST(HostedGame, TwoClientsSeeEveryRoundWithTheHostsHashesAndAlteredInvitesAreRefused) {
  // An earlier game of the same host and port, whose invite must not open the next one. The
  // port is free again once the earlier host has ended; should another program take it in that
  // moment, both games start again on another port.
  std::string earlier[2], codes[2];
  std::unique_ptr<ChildProcess> host;
  for (int attempt = 0; attempt < kPortAttempts && !host; ++attempt) {
    uint16_t port = 0;
    {
      ChildProcess first(toolPath("vorquendalithsar-server"), hostArguments(""));
      port = readPort(first);
      ASSERT_NE(port, 0);
      ASSERT_TRUE(readInvites(first, earlier));
      kill(first.pid(), SIGTERM);
      first.restOfOutput(kGameSeconds);
      ASSERT_EQ(first.waitExit(kGameSeconds), 0);
    }
    host = std::make_unique<ChildProcess>(toolPath("vorquendalithsar-server"),
                                          hostArguments(std::to_string(port)));
    if (!readInvites(*host, codes)) {
      host->waitExit(kGameSeconds);
      host.reset();
    }
  }
  ASSERT_TRUE(host) << "no port stayed free for a second game";

  Invite invite;
  std::string error;
  ASSERT_TRUE(parseInvite(codes[0], invite, error)) << error;
  invite.secret[7] ^= 0x01;  // one byte of the secret, the check digits made anew
  expectRefused(encodeInvite(invite), "one secret byte different");
  expectRefused(earlier[0], "an earlier game's invite");
  std::string cut = codes[0];
  for (size_t i = cut.size() - 6; i < cut.size(); ++i) cut[i] = cut[i] == 'a' ? 'b' : 'a';
  expectRefused(cut, "the last 6 characters changed");

  ChildProcess first(toolPath("vorquendalithsar-client"), {codes[0], "--play", "Doraperem"});
  ChildProcess second(toolPath("vorquendalithsar-client"), {codes[1], "--play", "Azrael"});
  ChildProcess* clients[2] = {&first, &second};

  // The host's line per round: "round N 0:HASH 1:HASH".
  std::map<int, std::string> hostHashes[2];
  std::vector<std::string> hostLines = host->restOfOutput(kGameSeconds);
  for (const std::string& line : hostLines) {
    std::istringstream words(line);
    std::string word, a, b;
    int round = 0;
    if (!(words >> word >> round >> a >> b) || word != "round") continue;
    ASSERT_EQ(a.rfind("0:", 0), 0u) << line;
    ASSERT_EQ(b.rfind("1:", 0), 0u) << line;
    hostHashes[0][round] = a.substr(2);
    hostHashes[1][round] = b.substr(2);
  }
  EXPECT_EQ(host->waitExit(kGameSeconds), 0);
  ASSERT_EQ(hostHashes[0].size(), 19u);

  for (int slot = 0; slot < 2; ++slot) {
    const std::vector<std::string> lines = clients[slot]->restOfOutput(kGameSeconds);
    EXPECT_EQ(clients[slot]->waitExit(kGameSeconds), 0) << "slot " << slot;
    ASSERT_EQ(lines.size(), 19u) << "slot " << slot;
    for (int round = 2; round <= 20; ++round) {
      const std::string expected = "round " + std::to_string(round) + " " + hostHashes[slot][round];
      EXPECT_EQ(lines[static_cast<size_t>(round - 2)], expected) << "slot " << slot;
    }
  }
}

}  // namespace
