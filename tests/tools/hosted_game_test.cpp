// A game hosted on 127.0.0.1 and played by two headless clients, end to end: the clients see
// every round step with the hash of the view the host sent them, all three programs end by
// themselves with exit 0, and altered invites are refused at once without a round.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "net/invite.h"
#include "support/child_process.h"

namespace {

// Generous bounds for a loaded machine; the conditions end the waits long before.
constexpr double kStartSeconds = 30;
constexpr double kGameSeconds = 240;

std::string toolPath(const char* name) {
  return std::string(VQ_BINARY_DIR) + "/tools/" + name;
}

// A port of 127.0.0.1 that was free a moment ago.
uint16_t freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

std::vector<std::string> hostArguments(uint16_t port) {
  return {"--port",    std::to_string(port),
          "--bind",    "127.0.0.1",
          "--players", "remote,remote,Blade,none",
          "--fog",     "--rounds",
          "20",        "--seed",
          "5"};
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
  const uint16_t port = freePort();
  ASSERT_NE(port, 0);
  // An earlier game of the same host and port, whose invite must not open the next one.
  std::string earlier[2];
  {
    ChildProcess host(toolPath("vorquendalithsar-server"), hostArguments(port));
    ASSERT_TRUE(readInvites(host, earlier));
    kill(host.pid(), SIGTERM);
    host.restOfOutput(kGameSeconds);
    ASSERT_EQ(host.waitExit(kGameSeconds), 0);
  }

  ChildProcess host(toolPath("vorquendalithsar-server"), hostArguments(port));
  std::string codes[2];
  ASSERT_TRUE(readInvites(host, codes));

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
  std::vector<std::string> hostLines = host.restOfOutput(kGameSeconds);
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
  EXPECT_EQ(host.waitExit(kGameSeconds), 0);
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
