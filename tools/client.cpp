// vorquendalithsar-client: plays one slot of a hosted game with a computer personality, over the
// network, without a window. It holds only its slot's view; on its turn the view becomes its own
// tables, the personality plays there, and every order it gave goes to the host.
#include <gio/gio.h>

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

void printHelp() {
  std::printf(
      "Usage: vorquendalithsar-client INVITE --play PERSONALITY\n"
      "Plays the slot of INVITE with a computer personality: Blade, Doraperem, 1010011010,\n"
      "Azrael or Roderick. Prints one line per round step, the round and the hash of the view\n"
      "it holds. Exit code 0 when the game ends, 1 when the host refuses or the connection\n"
      "ends, 2 on bad usage.\n");
}

int fail(const std::string& message, int code) {
  std::fprintf(stderr, "vorquendalithsar-client: %s\n", message.c_str());
  return code;
}

class Client {
 public:
  Client(const Invite& invite, uint8_t personality)
      : invite_(invite), personality_(personality), handshake_(invite) {}
  ~Client() {
    if (connection_) {
      g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr);
      g_object_unref(connection_);
    }
  }

  // Connects, makes the handshake and plays until the game ends; the exit code.
  int run() {
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_timeout(client, kConnectSeconds);
    GError* error = nullptr;
    connection_ = g_socket_client_connect_to_host(client, invite_.host.c_str(), invite_.port,
                                                  nullptr, &error);
    g_object_unref(client);
    if (!connection_) {
      const std::string why = error ? error->message : "no connection";
      if (error) g_error_free(error);
      return fail("cannot connect to " + invite_.host + ": " + why, 1);
    }
    if (!send(handshake_.hello())) return fail("the host closed the connection", 1);
    Bytes body;
    while (!channel_) {
      if (!next(body)) return fail("the host closed the connection during the handshake", 1);
      const HandshakeStep step = handshake_.onFrame(body);
      if (!step.send.empty() && !send(step.send)) return fail("the host closed the connection", 1);
      if (step.state == HandshakeStep::State::kRefused) return fail(step.reason, 1);
      if (step.state == HandshakeStep::State::kEstablished) channel_ = handshake_.takeChannel();
    }
    // The other players' turns take what they take; a read that waits long says it is there.
    g_socket_set_timeout(g_socket_connection_get_socket(connection_), kKeepAliveSeconds);
    for (;;) {
      if (!next(body)) return fail("the connection to the host ended", 1);
      const Decoded d = channel_->open(body);
      if (!d.message) return fail("the host sent " + d.error, 1);
      const int code = handle(*d.message);
      if (code >= 0) return code;
    }
  }

 private:
  // One message from the host: -1 to go on, else the exit code.
  int handle(const Message& message) {
    std::string error;
    if (const auto* full = std::get_if<FullView>(&message)) {
      if (!applyFullView(*full, held_, error)) return fail("a view " + error, 1);
      return playIfMyTurn();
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
    if (!channel_->seal(Command{AnswerAlliance{accept}}, frame) || !send(frame))
      return fail("the connection to the host ended", 1);
    return -1;
  }

  // Plays the slot's turn once, when the view it holds says the turn is its own.
  int playIfMyTurn() {
    if (held_.empty()) return -1;
    SlotView view;
    std::string error;
    if (!parseView(held_, view, error)) return fail("a view " + error, 1);
    if (view.currentPlayer != view.slot || view.round == playedRound_) return -1;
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
      if (!channel_->seal(order.command, frame) || !send(frame))
        return fail("the connection to the host ended", 1);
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
  ClientHandshake handshake_;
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
