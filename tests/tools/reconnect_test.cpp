// A client whose connection drops in the middle of a hosted game: it says so, connects again by
// itself and plays on from the view the host sends, and the game ends as it would have. The
// connection runs through a relay on 127.0.0.1 that cuts it at a fixed point of the game.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

constexpr double kStartSeconds = 30;
constexpr double kGameSeconds = 240;
// The first connection is cut once the host has sent this much on it: past the handshake, in
// the first view or the rounds after it, the same point in every run of the same game.
constexpr size_t kCutAfterBytes = 6000;

std::string toolPath(const char* name) {
  return std::string(VQ_BINARY_DIR) + "/tools/" + name;
}

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

bool sendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}

// Relays every connection to its port on to the host's port, in a thread of its own (its
// sockets are closed on exec: a host started meanwhile must not hold a connection open); with
// `cutFirst` the first connection ends once the host has sent kCutAfterBytes on it, the later
// ones are relayed whole.
class Relay {
 public:
  explicit Relay(bool cutFirst) : cutFirst_(cutFirst) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::listen(listener_, 8) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const Pair& p : pairs_) {
      ::close(p.client);
      ::close(p.host);
    }
    ::close(listener_);
  }
  uint16_t port() const { return port_; }
  // Starts relaying to the host at `hostPort`.
  void start(uint16_t hostPort) {
    hostPort_ = hostPort;
    thread_ = std::thread([this] { loop(); });
  }
  // Relays new connections to another port: the host was started again there.
  void retarget(uint16_t hostPort) { hostPort_ = hostPort; }
  int accepted() const { return accepted_; }
  int cuts() const { return cuts_; }

 private:
  struct Pair {
    int client, host;
    size_t fromHost = 0;
    bool first = false;
  };
  void loop() {
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
      for (const Pair& p : pairs_) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.host, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      std::vector<Pair> kept;
      for (size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        bool open = pass(fds[1 + 2 * i].revents, p.client, p.host, nullptr) &&
                    pass(fds[2 + 2 * i].revents, p.host, p.client, &p.fromHost);
        if (open && p.first && p.fromHost >= kCutAfterBytes) {
          open = false;
          ++cuts_;
        }
        if (open) {
          kept.push_back(p);
        } else {
          ::close(p.client);
          ::close(p.host);
        }
      }
      pairs_.swap(kept);
      if (fds[0].revents & POLLIN) accept();
    }
  }
  // Passes what `from` sent on to `to`; false when either end has gone.
  static bool pass(short revents, int from, int to, size_t* counted) {
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return true;
    char buffer[4096];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    if (counted) *counted += static_cast<size_t>(n);
    return sendAll(to, buffer, static_cast<size_t>(n));
  }
  void accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int host = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(hostPort_);
    if (::connect(host, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      ::close(client);
      ::close(host);
      return;
    }
    pairs_.push_back({client, host, 0, cutFirst_ && accepted_ == 0});
    ++accepted_;
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  const bool cutFirst_;
  std::atomic<uint16_t> hostPort_{0};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> cuts_{0};
  std::vector<Pair> pairs_;  // the relay thread's alone
};

TEST(Reconnect, AClientWhoseConnectionDropsComesBackAndTheGameGoesOnToItsEnd) {
  Relay relay(true);
  ASSERT_NE(relay.port(), 0);
  ChildProcess host(toolPath("vorquendalithsar-server"),
                    {"--any-port", "--bind", "127.0.0.1", "--advertise",
                     "127.0.0.1:" + std::to_string(relay.port()), "--players", "remote,Blade",
                     "--rounds", "12", "--seed", "3"});
  std::string line;
  unsigned port = 0;
  ASSERT_TRUE(host.readLine(line, kStartSeconds));
  ASSERT_EQ(std::sscanf(line.c_str(), "port %u", &port), 1) << line;
  relay.start(static_cast<uint16_t>(port));
  ASSERT_TRUE(host.readLine(line, kStartSeconds));
  const std::string head = "invite 0 Player1 ";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  ChildProcess client(toolPath("vorquendalithsar-client"),
                      {line.substr(head.size()), "--play", "Azrael"}, true);

  std::map<int, std::string> hostHashes;
  for (const std::string& l : host.restOfOutput(kGameSeconds)) {
    int round = 0;
    char hash[64] = "";
    if (std::sscanf(l.c_str(), "round %d 0:%63s", &round, hash) == 2) hostHashes[round] = hash;
  }
  EXPECT_EQ(host.waitExit(kGameSeconds), 0);
  const std::vector<std::string> lines = client.restOfOutput(kGameSeconds);
  EXPECT_EQ(client.waitExit(kGameSeconds), 0);
  EXPECT_EQ(relay.cuts(), 1);
  EXPECT_GE(relay.accepted(), 2);

  bool saidSo = false;
  int last = 0;
  for (const std::string& l : lines) {
    saidSo = saidSo || l.find("trying again") != std::string::npos;
    // An order sent twice would be refused the second time.
    EXPECT_EQ(l.find("refused"), std::string::npos) << l;
    int round = 0;
    char hash[64] = "";
    if (std::sscanf(l.c_str(), "round %d %63s", &round, hash) != 2) continue;
    EXPECT_GT(round, last) << l;
    last = round;
    EXPECT_EQ(hash, hostHashes[round]) << l;
  }
  EXPECT_TRUE(saidSo) << lines.size() << " lines";
  EXPECT_EQ(last, 12);
  ASSERT_EQ(hostHashes.size(), 11u);
}

// The port a host started with --any-port prints first, 0 for another line.
uint16_t readPort(ChildProcess& host) {
  std::string line;
  unsigned port = 0;
  if (!host.readLine(line, kStartSeconds) || std::sscanf(line.c_str(), "port %u", &port) != 1 ||
      port > 65535)
    return 0;
  return static_cast<uint16_t>(port);
}

// The round of a host's "round N ..." line, or 0.
int roundOf(const std::string& line) {
  int round = 0;
  return std::sscanf(line.c_str(), "round %d", &round) == 1 ? round : 0;
}

// A host killed with SIGKILL at moments drawn at random (in the middle of a turn, of a round
// step or of a save) and started again with --game, or with its first command on the same
// --autosave folder, goes on from the last round it saved, with the same invite, and the client
// that lost it comes back each time; the game ends as usual.
TEST(Reconnect, AHostKilledAtAnyMomentResumesItsLastSavedRoundAndItsClientComesBack) {
  constexpr int kKills = 3;
  constexpr int kRounds = 80;
  TempFolder folder;
  const std::string save = folder.path("hosted.gam");
  Relay relay(false);
  ASSERT_NE(relay.port(), 0);
  const std::vector<std::string> common = {"--any-port",
                                           "--bind",
                                           "127.0.0.1",
                                           "--advertise",
                                           "127.0.0.1:" + std::to_string(relay.port()),
                                           "--rounds",
                                           std::to_string(kRounds)};
  std::vector<std::string> first = common;
  first.insert(first.end(),
               {"--players", "remote,Blade", "--seed", "3", "--autosave", folder.dir()});
  std::vector<std::string> resumed = common;
  resumed.insert(resumed.end(), {"--game", save});

  auto host = std::make_unique<ChildProcess>(toolPath("vorquendalithsar-server"), first);
  const uint16_t port = readPort(*host);
  ASSERT_NE(port, 0);
  relay.start(port);
  std::string line;
  ASSERT_TRUE(host->readLine(line, kStartSeconds));
  const std::string head = "invite 0 Player1 ";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  const std::string code = line.substr(head.size());
  ChildProcess client(toolPath("vorquendalithsar-client"), {code, "--play", "Azrael"}, true);

  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> pause(0, 100);  // milliseconds after a round line
  for (int kill = 0; kill < kKills; ++kill) {
    int last = 0;
    while (last == 0 && host->readLine(line, kGameSeconds)) last = roundOf(line);
    ASSERT_NE(last, 0) << "kill " << kill << ": the host printed no round";
    ASSERT_LT(last, kRounds) << "kill " << kill << ": the game ended first";
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    ::kill(host->pid(), SIGKILL);
    for (const std::string& l : host->restOfOutput(kGameSeconds)) last = std::max(last, roundOf(l));
    host->waitExit(kGameSeconds);

    // Started again with --game, or with the first command, which finds the game in its folder.
    host = std::make_unique<ChildProcess>(toolPath("vorquendalithsar-server"),
                                          kill % 2 == 0 ? resumed : first);
    const uint16_t again = readPort(*host);
    ASSERT_NE(again, 0) << "kill " << kill;
    relay.retarget(again);
    ASSERT_TRUE(host->readLine(line, kStartSeconds));
    EXPECT_EQ(line, head + code) << "kill " << kill << ": another invite";
    // The round that was printed was saved before; the next may have been saved too.
    int next = 0;
    while (next == 0 && host->readLine(line, kGameSeconds)) next = roundOf(line);
    EXPECT_GE(next, last + 1) << "kill " << kill;
    EXPECT_LE(next, last + 2) << "kill " << kill;
  }
  int end = 0;
  for (const std::string& l : host->restOfOutput(kGameSeconds)) end = std::max(end, roundOf(l));
  EXPECT_EQ(host->waitExit(kGameSeconds), 0);
  EXPECT_EQ(end, kRounds);
  const std::vector<std::string> lines = client.restOfOutput(kGameSeconds);
  EXPECT_EQ(client.waitExit(kGameSeconds), 0);
  int seen = 0;
  for (const std::string& l : lines) seen = std::max(seen, roundOf(l));
  EXPECT_EQ(seen, kRounds);
}

}  // namespace
