// The host program as a user starts it: bad arguments refused with exit 2 and a message before
// anything is played, the edges of the port accepted, invites that parse, and a clean end on
// SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/invite.h"
#include "support/case_names.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

// Generous bounds for a loaded machine; the conditions end the waits long before.
constexpr double kStartSeconds = 30;
constexpr double kEndSeconds = 60;

std::string serverPath() {
  return std::string(VQ_BINARY_DIR) + "/tools/vorquendalithsar-server";
}

std::string clientPath() {
  return std::string(VQ_BINARY_DIR) + "/tools/vorquendalithsar-client";
}

constexpr size_t npos = std::string::npos;

struct BadArguments {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // a part of what it says on stderr
};

class ServerRefuses : public testing::TestWithParam<BadArguments> {};

TEST_P(ServerRefuses, WithExit2AndAMessage) {
  ChildProcess server(serverPath(), GetParam().arguments, true);
  const std::vector<std::string> lines = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().message), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("invite"), std::string::npos);
}

const BadArguments kBadArguments[] = {
    {"port_0", {"--port", "0", "--players", "remote"}, "bad --port '0'"},
    {"port_65536", {"--port", "65536", "--players", "remote"}, "bad --port '65536'"},
    {"port_negative", {"--port", "-1", "--players", "remote"}, "bad --port '-1'"},
    {"port_not_a_number", {"--port", "80x", "--players", "remote"}, "bad --port '80x'"},
    {"no_port", {"--players", "remote"}, "--port N is needed"},
    {"port_and_any_port",
     {"--port", "5000", "--any-port", "--players", "remote"},
     "exclude each other"},
    {"no_players", {"--port", "5000"}, "--players"},
    {"unknown_slot_type", {"--port", "5000", "--players", "remote,human"}, "bad --players"},
    {"type_digit", {"--port", "5000", "--players", "remote,2"}, "bad --players"},
    {"five_slots", {"--port", "5000", "--players", "remote,none,none,none,none"}, "bad --players"},
    {"empty_name", {"--port", "5000", "--players", "remote", "--names", ",B"}, "bad --names"},
    {"name_too_long",
     {"--port", "5000", "--players", "remote", "--names", "ABCDEFGHIJKLMNOPQRSTU"},
     "bad --names"},
    {"seed_past_range",
     {"--port", "5000", "--players", "remote", "--seed", "4294967295"},
     "bad --seed"},
    {"rounds_0", {"--port", "5000", "--players", "remote", "--rounds", "0"}, "bad --rounds"},
    {"turn_minutes_below_range",
     {"--port", "5000", "--players", "remote", "--turn-minutes", "0.04"},
     "bad --turn-minutes"},
    {"turn_minutes_above_range",
     {"--port", "5000", "--players", "remote", "--turn-minutes", "10080.5"},
     "bad --turn-minutes"},
    {"turn_minutes_nan",
     {"--port", "5000", "--players", "remote", "--turn-minutes", "nan"},
     "bad --turn-minutes"},
    {"turn_minutes_with_unit",
     {"--port", "5000", "--players", "remote", "--turn-minutes", "5m"},
     "bad --turn-minutes"},
    {"game_with_players",
     {"--port", "5000", "--game", "saved.gam", "--players", "remote"},
     "--game brings its players"},
    {"game_missing", {"--port", "5000", "--game", "/nonexistent/saved.gam"}, "saved.gam"},
    {"address_unresolved",
     {"--port", "5000", "--bind", "no-such-host.invalid", "--players", "remote"},
     "does not resolve"},
    {"unknown_option", {"--port", "5000", "--players", "remote", "--colour"}, "unknown"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ServerRefuses, testing::ValuesIn(kBadArguments),
                         [](const auto& info) { return caseName(info.param.name); });

// A socket listening on 127.0.0.1 at a free port, closed at the end.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  uint16_t port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
};

TEST(Server, RefusesAPortInUse) {
  Listener taken;
  ASSERT_NE(taken.port, 0);
  ChildProcess server(
      serverPath(),
      {"--port", std::to_string(taken.port), "--bind", "127.0.0.1", "--players", "remote,Blade"},
      true);
  const std::vector<std::string> lines = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot listen"), std::string::npos) << lines[0];
}

// The highest port is a port: a game of computers alone plays its one round and ends.
TEST(Server, AcceptsPort65535) {
  ChildProcess server(serverPath(), {"--port", "65535", "--bind", "127.0.0.1", "--players",
                                     "Blade,Azrael", "--rounds", "2", "--seed", "5"});
  const std::vector<std::string> lines = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 0);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "round 2");
  EXPECT_EQ(lines[1], "no winner after 2 rounds");
  EXPECT_EQ(lines[2].rfind("slot 0 Blade-0: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("slot 1 Azrael-1: ", 0), 0u) << lines[3];
}

// One invite per remote slot, for this host and the port it chose, each with its own secret;
// SIGTERM while the host waits for a remote turn ends it with exit 0.
TEST(Server, PrintsInvitesAndEndsOnSigterm) {
  ChildProcess server(serverPath(), {"--any-port", "--bind", "127.0.0.1", "--players",
                                     "remote,Blade,none,remote", "--names", "Ann,Bob,Cy,Dee"});
  std::string first;
  ASSERT_TRUE(server.readLine(first, kStartSeconds));
  unsigned port = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "port %u", &port), 1) << first;
  EXPECT_GT(port, 0u);
  EXPECT_LE(port, 65535u);
  Invite invites[2];
  const int slots[2] = {0, 3};
  const char* names[2] = {"Ann", "Dee"};
  for (int i = 0; i < 2; ++i) {
    std::string line;
    ASSERT_TRUE(server.readLine(line, kStartSeconds));
    const std::string head = "invite " + std::to_string(slots[i]) + " " + names[i] + " ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    std::string error;
    ASSERT_TRUE(parseInvite(line.substr(head.size()), invites[i], error)) << error;
    EXPECT_EQ(invites[i].host, "127.0.0.1");
    EXPECT_EQ(invites[i].port, port);
    EXPECT_EQ(invites[i].slot, slots[i]);
  }
  EXPECT_EQ(std::memcmp(invites[0].gameId, invites[1].gameId, kGameIdBytes), 0);
  EXPECT_NE(std::memcmp(invites[0].secret, invites[1].secret, kInviteSecretBytes), 0);
  kill(server.pid(), SIGTERM);
  const std::vector<std::string> rest = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 0);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest[0], "stopped in round 1");
}

// --invites writes the invites to a file only the host's user may read, also over a file that
// others could read, and prints none of them.
TEST(Server, WritesTheInvitesToAPrivateFileInsteadOfStandardOutput) {
  TempFolder folder;
  const std::string file = folder.path("invites.txt");
  writeFileBytes(file, Bytes{'o', 'l', 'd'});
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ChildProcess server(serverPath(), {"--any-port", "--bind", "127.0.0.1", "--players",
                                     "Blade,remote", "--invites", file});
  std::string line;
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  EXPECT_EQ(line, "invites written to " + file);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = readFileText(file);
  const std::string head = "invite 1 Player2 ";
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  ASSERT_EQ(text.back(), '\n');
  Invite invite;
  std::string error;
  EXPECT_TRUE(parseInvite(text.substr(head.size(), text.size() - head.size() - 1), invite, error))
      << error;
  kill(server.pid(), SIGTERM);
  const std::vector<std::string> rest = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 0);
  for (const std::string& l : rest) EXPECT_EQ(l.find("invite "), std::string::npos) << l;
}

// With the turn timer a remote slot whose player never comes does not stop the game: each of
// its turns ends when the timer runs out, and the player who joins later is told.
TEST(Server, TheTurnTimerEndsATurnNobodyPlaysAndTellsThePlayerWhoComes) {
  ChildProcess server(serverPath(), {"--any-port", "--bind", "127.0.0.1", "--players",
                                     "remote,Blade", "--turn-minutes", "0.05", "--rounds", "4"});
  std::string line;
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  const std::string head = "invite 0 Player1 ";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  const std::string code = line.substr(head.size());
  ASSERT_TRUE(server.readLine(line, kEndSeconds));
  EXPECT_EQ(line, "turn of slot 0 timed out in round 1");
  ASSERT_TRUE(server.readLine(line, kEndSeconds));
  EXPECT_EQ(line, "round 2 0:-");
  // The player comes now; told of the turn it missed on its next turn.
  ChildProcess client(clientPath(), {code, "--play", "Blade"}, true);
  const std::vector<std::string> hostLines = server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 0);
  const std::vector<std::string> clientLines = client.restOfOutput(kEndSeconds);
  EXPECT_EQ(client.waitExit(kEndSeconds), 0);
  bool told = false;
  for (const std::string& l : clientLines) told = told || l.find("its time ran out") != npos;
  EXPECT_TRUE(told) << clientLines.size() << " lines from the client";
  ASSERT_FALSE(hostLines.empty());
  EXPECT_EQ(hostLines.back().rfind("slot 1 Blade-1: ", 0), 0u) << hostLines.back();
}

// --autosave keeps the game and its invites in the folder: the invites in a file only the host's
// user may read, the game saved at the start and again on SIGTERM.
TEST(Server, AutosavesTheGameAndKeepsItsInvitesPrivateBesideIt) {
  TempFolder folder;
  ChildProcess server(serverPath(), {"--any-port", "--bind", "127.0.0.1", "--players",
                                     "remote,Blade", "--autosave", folder.dir()});
  std::string line;
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  ASSERT_TRUE(server.readLine(line, kStartSeconds));
  ASSERT_EQ(line.rfind("invite 0 ", 0), 0u) << line;
  kill(server.pid(), SIGTERM);
  server.restOfOutput(kEndSeconds);
  EXPECT_EQ(server.waitExit(kEndSeconds), 0);
  struct stat info {};
  ASSERT_EQ(::stat(folder.path("hosted.gam.invites").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(readFileText(folder.path("hosted.gam.invites")), line + "\n");
  ASSERT_EQ(::stat(folder.path("hosted.gam").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
