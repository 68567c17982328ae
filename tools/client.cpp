// vorquendalithsar-client: plays one slot of a hosted game with a computer personality, over the
// network, without a window. It holds only its slot's view; on its turn the view becomes its own
// tables, the personality plays there, and every order it gave goes to the host.
#include <gio/gio.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/alliance_policy.h"
#include "ai/computer_turn.h"
#include "net/channel.h"
#include "net/client_view.h"
#include "net/host_connections.h"
#include "net/invite.h"
#include "rules/command_log.h"
#include "rules/commands.h"
#include "rules/slot_view.h"
#include "tools/simulate_options.h"

namespace {

// How long connecting and the handshake may take; afterwards a client waits for the other
// players' turns as long as they take.
constexpr guint kConnectSeconds = 30;
// While it waits, the client tells the host it is still there this often, well within the time
// after which the host drops a connection that sends nothing.
constexpr guint kKeepAliveSeconds = 20;
static_assert(kKeepAliveSeconds * 3 <= kIdleSeconds);
// A lost connection is made again up to this many times, after 1, 2, 4, ... seconds (at most
// 30 between two attempts).
constexpr int kReconnectAttempts = 10;
constexpr unsigned kFirstPauseSeconds = 1;
constexpr unsigned kLongestPauseSeconds = 30;

void printHelp() {
  std::printf(
      "Usage: vorquendalithsar-client INVITE --play PERSONALITY\n"
      "Plays the slot of INVITE with a computer personality: Blade, Doraperem, 1010011010,\n"
      "Azrael or Roderick. Prints one line per round step, the round and the hash of the view\n"
      "it holds. A connection lost during the game is made again, up to 10 times, after\n"
      "pauses of 1, 2, 4, ... up to 30 seconds. Exit code 0 when the game ends, 1 when the\n"
      "host refuses, ends the connection or cannot be reached again, 2 on bad usage.\n");
}

int fail(const std::string& message, int code) {
  std::fprintf(stderr, "vorquendalithsar-client: %s\n", message.c_str());
  return code;
}

class Client {
 public:
  Client(const Invite& invite, uint8_t personality) : invite_(invite), personality_(personality) {}
  ~Client() { disconnect(); }

  // Plays until the game ends; the exit code. A connection that drops once the slot was held is
  // made again, after a pause that doubles each time (bounded), and the game goes on from the
  // view the host sends then.
  int run() {
    bool joined = false;
    for (int attempt = 0;; ++attempt) {
      const Outcome outcome = play(joined);
      disconnect();
      if (!outcome.retry) return outcome.code;
      if (outcome.held) attempt = 0;  // the slot was held again: a new loss counts anew
      if (attempt >= kReconnectAttempts)
        return fail("the host could not be reached again after " +
                        std::to_string(kReconnectAttempts) + " attempts",
                    1);
      const unsigned pause = std::min(kFirstPauseSeconds << attempt, kLongestPauseSeconds);
      std::fprintf(stderr, "vorquendalithsar-client: %s; trying again in %u s\n",
                   outcome.why.c_str(), pause);
      g_usleep(static_cast<gulong>(pause) * G_USEC_PER_SEC);
    }
  }

 private:
  // How a connection ended: with an exit code, or to be made again.
  struct Outcome {
    int code = 1;
    bool retry = false;
    std::string why;
    bool held = false;  // this connection held the slot
  };
  static Outcome ended(int code) { return {code, false, {}}; }
  static Outcome failed(const std::string& message) { return {fail(message, 1), false, {}}; }

  // One connection: connects, makes the handshake and plays until the game or the connection
  // ends. Only a client that held the slot before (`joined`) makes a lost connection again.
  Outcome play(bool& joined) {
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_timeout(client, kConnectSeconds);
    GError* error = nullptr;
    connection_ = g_socket_client_connect_to_host(client, invite_.host.c_str(), invite_.port,
                                                  nullptr, &error);
    g_object_unref(client);
    if (!connection_) {
      const std::string why = error ? error->message : "no connection";
      if (error) g_error_free(error);
      if (joined) return {1, true, "cannot connect to " + invite_.host + ": " + why};
      return failed("cannot connect to " + invite_.host + ": " + why);
    }
    ClientHandshake handshake(invite_);
    // Before the slot was held, a connection that ends is the end; afterwards it is made again.
    const auto lost = [&](const char* why) { return joined ? Outcome{1, true, why} : failed(why); };
    if (!send(handshake.hello())) return lost("the host closed the connection");
    Bytes body;
    while (!channel_) {
      if (!next(body)) return lost("the host closed the connection during the handshake");
      const HandshakeStep step = handshake.onFrame(body);
      if (!step.send.empty() && !send(step.send)) return lost("the host closed the connection");
      if (step.state == HandshakeStep::State::kRefused) return failed(step.reason);
      if (step.state == HandshakeStep::State::kEstablished) channel_ = handshake.takeChannel();
    }
    joined = true;
    // The other players' turns take what they take; a read that waits long says it is there.
    g_socket_set_timeout(g_socket_connection_get_socket(connection_), kKeepAliveSeconds);
    for (;;) {
      if (!next(body)) return {1, true, "the connection to the host ended", true};
      const Decoded d = channel_->open(body);
      if (!d.message) return failed("the host sent " + d.error);
      const int code = handle(*d.message);
      if (code == kLost) return {1, true, "the connection to the host ended", true};
      if (code >= 0) return ended(code);
    }
  }

  void disconnect() {
    if (connection_) {
      g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr);
      g_object_unref(connection_);
      connection_ = nullptr;
    }
    channel_.reset();
    decoder_ = FrameDecoder();
  }

  // What handle() returns when the connection failed under it: it is made again.
  static constexpr int kLost = -2;

  // One message from the host: -1 to go on, kLost, else the exit code.
  int handle(const Message& message) {
    std::string error;
    if (const auto* full = std::get_if<FullView>(&message)) {
      if (!applyFullView(*full, held_, error)) return fail("a view " + error, 1);
      // A connection's first message is the whole view: on a connection made again, the turn
      // played before the connection was lost may still wait for its end.
      return playIfMyTurn(playedRound_ >= 0);
    }
    if (const auto* update = std::get_if<ViewUpdate>(&message)) {
      if (!applyViewUpdate(*update, held_, error)) return fail("a view update " + error, 1);
      return -1;
    }
    if (const auto* notice = std::get_if<RoundNotice>(&message)) {
      if (notice->event == RoundEvent::kGameOver) return 0;
      if (notice->event == RoundEvent::kTurnTimedOut) {
        std::fprintf(stderr,
                     "vorquendalithsar-client: the host ended the last turn: its time ran out\n");
        return -1;
      }
      if (notice->event == RoundEvent::kRoundStepDone) {
        std::printf("round %d %s\n", notice->round, viewHashText(viewHash(held_)).c_str());
        std::fflush(stdout);
      }
      return playIfMyTurn();
    }
    if (const auto* refused = std::get_if<CommandRefused>(&message)) {
      std::fprintf(stderr, "vorquendalithsar-client: the host refused an order: %s\n",
                   refused->text.c_str());
      return -1;
    }
    if (const auto* ended = std::get_if<ErrorMessage>(&message))
      return fail("the host ended the connection: " + ended->text, 1);
    if (const auto* offer = std::get_if<AllianceOffer>(&message)) return answer(*offer);
    return -1;
  }

  // Answers a proposal to the slot as the personality would, judged on the view it holds.
  int answer(const AllianceOffer& offer) {
    SlotView view;
    std::string error;
    if (held_.empty() || !parseView(held_, view, error))
      return fail("an alliance offer came before a whole view", 1);
    view.players[view.slot].type = personality_;
    adoptSlotView(view);
    const bool accept = answerProposal(offer.proposer, view.slot + 1, offer.offered, offer.wanted);
    Bytes frame;
    if (!channel_->seal(Command{AnswerAlliance{accept}}, frame) || !send(frame)) return kLost;
    return -1;
  }

  // Plays the slot's turn once, when the view it holds says the turn is its own. `rejoined`: the
  // view came whole on a connection made again, where a turn already played is only ended.
  int playIfMyTurn(bool rejoined = false) {
    if (held_.empty()) return -1;
    SlotView view;
    std::string error;
    if (!parseView(held_, view, error)) return fail("a view " + error, 1);
    if (view.currentPlayer != view.slot) return -1;
    if (view.round == playedRound_) {
      if (!rejoined) return -1;
      // Back after a lost connection in the middle of the turn: the orders the host has stand,
      // and none is given twice.
      Bytes frame;
      if (!channel_->seal(Command{EndTurn{}}, frame) || !send(frame)) return kLost;
      return -1;
    }
    playedRound_ = view.round;
    view.players[view.slot].type = personality_;  // the slot plays as the personality here
    adoptSlotView(view);
    // The orders the personality carries out on these tables go to the host instead.
    std::vector<LoggedCommand> given;
    setCommandLog(&given);
    computerTurn();
    setCommandLog(nullptr);
    given.push_back({view.round, view.slot, 0, EndTurn{}});
    for (const LoggedCommand& order : given) {
      Bytes frame;
      if (order.slot != view.slot) continue;  // an answer the tables gave for another slot
      if (!channel_->seal(order.command, frame) || !send(frame)) return kLost;
    }
    return -1;
  }

  bool send(const Bytes& bytes) {
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection_));
    return g_output_stream_write_all(out, bytes.data(), bytes.size(), nullptr, nullptr, nullptr);
  }

  // The next frame's body; false when the connection ended or sent a bad frame.
  bool next(Bytes& body) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection_));
    uint8_t chunk[16384];
    for (;;) {
      const FrameDecoder::Result r = decoder_.next(body);
      if (r == FrameDecoder::Result::kFrame) return true;
      if (r == FrameDecoder::Result::kError) return false;
      GError* error = nullptr;
      const gssize n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, &error);
      if (n < 0 && channel_ && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        g_error_free(error);
        Bytes frame;
        if (!channel_->seal(KeepAlive{}, frame) || !send(frame)) return false;
        continue;
      }
      if (error) g_error_free(error);
      if (n <= 0) return false;
      decoder_.feed(chunk, static_cast<size_t>(n));
    }
  }

  const Invite& invite_;
  uint8_t personality_;
  GSocketConnection* connection_ = nullptr;
  std::unique_ptr<SecureChannel> channel_;
  FrameDecoder decoder_;
  Bytes held_;  // the view the host sent, as bytes
  int32_t playedRound_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  const char* code = nullptr;
  const char* play = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      printHelp();
      return 0;
    } else if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc) {
      play = argv[++i];
    } else if (argv[i][0] != '-' && !code) {
      code = argv[i];
    } else {
      return fail(std::string("unknown or incomplete option '") + argv[i] + "' (see --help)", 2);
    }
  }
  if (!code || !play) return fail("an invite and --play PERSONALITY are needed", 2);
  uint8_t personality = kNoPlayer;
  if (!parsePersonality(play, personality) || personality < kBlade || std::strlen(play) == 1)
    return fail(std::string("unknown personality '") + play +
                    "': Blade, Doraperem, 1010011010, Azrael or Roderick",
                2);
  Invite invite;
  std::string error;
  if (!parseInvite(code, invite, error)) return fail("not an invite: " + error, 2);
  std::signal(SIGPIPE, SIG_IGN);
  // The personalities draw from the C generator: the same for every run of a client.
  std::srand(static_cast<unsigned>(invite.slot) + 1);
  Client client(invite, personality);
  return client.run();
}
