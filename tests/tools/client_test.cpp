// The headless client as a user starts it: bad arguments refused with exit 2 before any
// connection, and a host that is not there told with exit 1, neither printing a round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/invite.h"
#include "support/case_names.h"
#include "support/child_process.h"

namespace {

constexpr double kEndSeconds = 60;

std::string clientPath() {
  return std::string(VQ_BINARY_DIR) + "/tools/vorquendalithsar-client";
}

// A well-formed invite for 127.0.0.1 at `port`.
std::string inviteFor(uint16_t port) {
  uint8_t gameId[kGameIdBytes];
  newGameId(gameId);
  return encodeInvite(newInvite("127.0.0.1", port, gameId, 1));
}

struct ClientCase {
  const char* name;
  std::vector<std::string> arguments;  // "INVITE" stands for a well-formed invite
  int exitCode;
  const char* message;
};

class ClientRefuses : public testing::TestWithParam<ClientCase> {};

TEST_P(ClientRefuses, WithAMessageAndNoRound) {
  // Port 1 on 127.0.0.1: nothing of an ordinary user listens there.
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& a : arguments)
    if (a == "INVITE") a = inviteFor(1);
  ChildProcess client(clientPath(), arguments, true);
  const std::vector<std::string> lines = client.restOfOutput(kEndSeconds);
  EXPECT_EQ(client.waitExit(kEndSeconds), GetParam().exitCode);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().message), std::string::npos) << lines[0];
}

const ClientCase kClientCases[] = {
    {"no_play", {"INVITE"}, 2, "--play PERSONALITY are needed"},
    {"no_invite", {"--play", "Blade"}, 2, "are needed"},
    {"unknown_personality", {"INVITE", "--play", "Bob"}, 2, "unknown personality 'Bob'"},
    {"none_plays_nothing", {"INVITE", "--play", "none"}, 2, "unknown personality 'none'"},
    {"type_digit", {"INVITE", "--play", "2"}, 2, "unknown personality '2'"},
    {"not_an_invite", {"hello", "--play", "Blade"}, 2, "not an invite"},
    {"unknown_option", {"INVITE", "--play", "Blade", "--fast"}, 2, "unknown"},
    {"no_host_there", {"INVITE", "--play", "Roderick"}, 1, "cannot connect to 127.0.0.1"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ClientRefuses, testing::ValuesIn(kClientCases),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
