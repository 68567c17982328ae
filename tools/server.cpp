// vorquendalithsar-server: a host without a window that keeps one game. Computer slots play
// their turns here; a remote slot's turn waits for the orders and the end of turn of the client
// holding that slot's invite. One line per invite at the start, one per round step, the final
// standings at the end.
#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "ai/headless_game.h"
#include "net/client_view.h"
#include "net/host_connections.h"
#include "net/host_socket.h"
#include "net/invite.h"
#include "rules/alliances.h"
#include "rules/battle_log.h"
#include "rules/standings.h"
#include "state/atomic_file.h"
#include "state/round_history.h"
#include "state/saved_game.h"
#include "tools/simulate_options.h"

namespace {

constexpr uint8_t kRemote = 0xff;  // a slot type of --players beside the personalities
// After the game, how long the host waits for its clients to read the end and leave.
constexpr double kGoodbyeSeconds = 5.0;
// The turn timer's range: three seconds (for tests) to a week.
constexpr double kMinTurnMinutes = 0.05;
constexpr double kMaxTurnMinutes = 10080.0;

struct ServerOptions {
  unsigned long long port = 0;
  bool anyPort = false;     // a port the system chooses, printed first (for tests)
  std::string invitesFile;  // empty: the invites go to standard output
  std::string bind = "0.0.0.0";
  std::string advertiseHost;  // empty: the bound address, or this machine's name
  unsigned long long advertisePort = 0;
  uint8_t types[kConfigurableSlots] = {kNoPlayer, kNoPlayer, kNoPlayer, kNoPlayer};
  HeadlessSettings settings;
  unsigned long long seed = 1;
  unsigned long long rounds = 300;
  double turnSeconds = 0.0;  // 0: a remote turn takes what it takes
  std::string autosaveDir;   // --autosave
  std::string gameFile;      // --game: the saved game to resume
  // Where the game is saved after every round (empty: nowhere), and the invites beside it.
  std::string savePath;
  // A resumed game's invites, read from the file beside its save.
  Invite resumed[kConfigurableSlots];
  bool hasResumed[kConfigurableSlots] = {};
};

// The name of the host's save in an --autosave folder, and of the invites beside a save.
constexpr const char* kHostedSaveName = "hosted.gam";
std::string invitesPathFor(const std::string& savePath) {
  return savePath + ".invites";
}

void printHelp() {
  std::printf(
      "Usage: vorquendalithsar-server --port N --players T0,T1,T2,T3 [options]\n"
      "Hosts one game for players elsewhere.\n"
      "  --port N             the TCP port to listen on, 1..65535\n"
      "  --any-port           a free port the system chooses instead, printed first as\n"
      "                       'port N' (for tests that run side by side)\n"
      "  --bind ADDR          the address or name to listen on (default every address)\n"
      "  --advertise HOST[:PORT]  where the invites tell clients to connect\n"
      "  --players T0,..,T3   each slot: remote, a personality (Blade, Doraperem, 1010011010,\n"
      "                       Azrael, Roderick) or none\n"
      "  --names A,B,C,D      the players' names\n"
      "  --invites FILE       write the invites to FILE (only this user may read it) instead\n"
      "                       of standard output, which a service manager may keep in a log\n"
      "  --fog --flat --simple --neutral-ships --aliens --revolts --wrecks  the game's options\n"
      "  --seed S             the random seed, 0..%llu (default 1)\n"
      "  --rounds N           stop after round N (default 300)\n"
      "  --autosave DIR       save the game to DIR/hosted.gam after every round and on\n"
      "                       SIGTERM, its invites beside it in hosted.gam.invites (only this\n"
      "                       user may read it); a game saved there already is resumed\n"
      "  --game FILE          resume the hosted game saved in FILE with the same invites;\n"
      "                       its players and options are the saved ones, and it is saved\n"
      "                       there again (or in --autosave DIR)\n"
      "  --turn-minutes M     a remote player's turn ends with the orders given after M\n"
      "                       minutes (0.05 to 10080, decimals allowed); they are told\n"
      "Exit code 0 after the game, 2 on bad usage.\n",
      kMaxSeed);
}

int usage(const char* format, const char* value) {
  std::fprintf(stderr, "vorquendalithsar-server: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\n");
  return 2;
}

// The comma-separated fields of `list`, at most kConfigurableSlots; false for more.
bool splitSlots(const char* list, std::string (&fields)[kConfigurableSlots], int& count) {
  std::string rest = list;
  for (count = 0; count < kConfigurableSlots; ++count) {
    const size_t comma = rest.find(',');
    fields[count] = rest.substr(0, comma);
    if (comma == std::string::npos) {
      ++count;
      return true;
    }
    rest = rest.substr(comma + 1);
  }
  return false;
}

bool parseSlotTypes(const char* list, ServerOptions& o) {
  std::string fields[kConfigurableSlots];
  int count = 0;
  if (!splitSlots(list, fields, count)) return false;
  for (int p = 0; p < count; ++p) {
    if (strcasecmp(fields[p].c_str(), "remote") == 0) {
      o.types[p] = kRemote;
    } else if (!parsePersonality(fields[p], o.types[p]) || fields[p].size() == 1) {
      return false;  // the type digits of simulate are no slot types here
    }
  }
  return true;
}

bool parseNames(const char* list, ServerOptions& o) {
  std::string fields[kConfigurableSlots];
  int count = 0;
  if (!splitSlots(list, fields, count)) return false;
  for (int p = 0; p < count; ++p) {
    const std::string& name = fields[p];
    if (name.empty() || name.size() >= kNameSize) return false;
    for (const char c : name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    copyText(o.settings.names[p], name.c_str());
  }
  return true;
}

// HOST or HOST:PORT, the host as an invite may carry it.
bool parseAdvertise(const char* text, ServerOptions& o) {
  std::string host = text;
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(':') == colon) {
    if (!parseNumber(host.c_str() + colon + 1, 1, 65535, o.advertisePort)) return false;
    host.resize(colon);
  }
  o.advertiseHost = host;
  return validInviteHost(host);
}

// The IP address of `name` (an address or a host name), or empty.
std::string resolve(const std::string& name) {
  if (GInetAddress* inet = g_inet_address_new_from_string(name.c_str())) {
    g_object_unref(inet);
    return name;
  }
  GResolver* resolver = g_resolver_get_default();
  GList* found = g_resolver_lookup_by_name(resolver, name.c_str(), nullptr, nullptr);
  g_object_unref(resolver);
  if (!found) return {};
  gchar* text = g_inet_address_to_string(G_INET_ADDRESS(found->data));
  std::string address = text;
  g_free(text);
  g_resolver_free_addresses(found);
  return address;
}

// Minutes as a decimal number within the timer's range, into seconds.
bool parseTurnMinutes(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  const double minutes = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !(minutes >= kMinTurnMinutes) ||
      !(minutes <= kMaxTurnMinutes))
    return false;
  seconds = minutes * 60.0;
  return true;
}

// Reads the command line into `o`: -1 to go on, else the exit code.
int parseServerOptions(int argc, char** argv, ServerOptions& o) {
  bool players = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (uint8_t* flag = gameOptionFlag(arg, o.settings.options)) {
      *flag = 1;
    } else if (std::strcmp(arg, "--help") == 0) {
      printHelp();
      return 0;
    } else if (std::strcmp(arg, "--port") == 0 && hasValue) {
      if (!parseNumber(argv[++i], 1, 65535, o.port))
        return usage("bad --port '%s': a whole number from 1 to 65535", argv[i]);
    } else if (std::strcmp(arg, "--any-port") == 0) {
      o.anyPort = true;
    } else if (std::strcmp(arg, "--bind") == 0 && hasValue) {
      o.bind = argv[++i];
    } else if (std::strcmp(arg, "--advertise") == 0 && hasValue) {
      if (!parseAdvertise(argv[++i], o))
        return usage("bad --advertise '%s': HOST or HOST:PORT, PORT from 1 to 65535", argv[i]);
    } else if (std::strcmp(arg, "--players") == 0 && hasValue) {
      if (!parseSlotTypes(argv[++i], o))
        return usage(
            "bad --players '%s': up to four of remote, Blade, Doraperem, 1010011010, Azrael, "
            "Roderick and none",
            argv[i]);
      players = true;
    } else if (std::strcmp(arg, "--names") == 0 && hasValue) {
      if (!parseNames(argv[++i], o))
        return usage("bad --names '%s': up to four names of 1 to 20 characters", argv[i]);
    } else if (std::strcmp(arg, "--invites") == 0 && hasValue) {
      o.invitesFile = argv[++i];
      if (o.invitesFile.empty()) return usage("%s", "--invites needs a file name");
    } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
      if (!parseNumber(argv[++i], 0, kMaxSeed, o.seed))
        return usage("bad --seed '%s': a whole number from 0 to 4294967294", argv[i]);
    } else if (std::strcmp(arg, "--autosave") == 0 && hasValue) {
      o.autosaveDir = argv[++i];
      if (o.autosaveDir.empty()) return usage("%s", "--autosave needs a folder");
    } else if (std::strcmp(arg, "--game") == 0 && hasValue) {
      o.gameFile = argv[++i];
      if (o.gameFile.empty()) return usage("%s", "--game needs a saved game");
    } else if (std::strcmp(arg, "--turn-minutes") == 0 && hasValue) {
      if (!parseTurnMinutes(argv[++i], o.turnSeconds))
        return usage("bad --turn-minutes '%s': a number of minutes from 0.05 to 10080", argv[i]);
    } else if (std::strcmp(arg, "--rounds") == 0 && hasValue) {
      if (!parseNumber(argv[++i], 1, kMaxRounds, o.rounds))
        return usage("bad --rounds '%s': a whole number from 1 to 2147483647", argv[i]);
    } else {
      return usage("unknown or incomplete option '%s' (see --help)", arg);
    }
  }
  if (o.port == 0 && !o.anyPort) return usage("%s", "--port N is needed");
  if (o.port != 0 && o.anyPort) return usage("%s", "--port N and --any-port exclude each other");
  if (!o.gameFile.empty()) {
    if (players) return usage("%s", "--game brings its players: leave --players out");
    return -1;
  }
  if (!players) return usage("%s", "--players T0,T1,T2,T3 is needed");
  return -1;
}

// Replaces `path` atomically with `text`, readable and writable by this user alone: the host
// makes its files with umask 077, and the replaced file's mode, which the new one keeps, is
// narrowed first.
bool writePrivateFile(const std::string& path, const std::string& text) {
  if (::chmod(path.c_str(), 0600) != 0 && errno != ENOENT) return false;
  return writeFileAtomically(path, text.data(), text.size());
}

// Loads the saved game of --game and the invites beside it: the slots played elsewhere are its
// human slots, each with its invite, all of one game; false with `problem` set.
bool resumeGame(ServerOptions& o, std::string& problem) {
  const LoadResult loaded = loadSavedGame(o.gameFile);
  if (loaded.outcome != LoadOutcome::kLoaded) {
    problem = loadFailureMessage(loaded, o.gameFile);
    return false;
  }
  // Sidecars of another save are set aside and the game goes on without them.
  loadRoundHistoryFor(o.gameFile, loaded.tie);
  loadBattleLogFor(o.gameFile, loaded.tie, nullptr);
  const std::string invitesPath = invitesPathFor(o.gameFile);
  gchar* text = nullptr;
  if (!g_file_get_contents(invitesPath.c_str(), &text, nullptr, nullptr)) {
    problem = "the invites of the saved game are missing: " + invitesPath;
    return false;
  }
  std::istringstream lines(text);
  g_free(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word, name, code, error;
    int slot = -1;
    Invite invite;
    if (!(words >> word >> slot >> name >> code) || word != "invite" || slot < 0 ||
        slot >= kConfigurableSlots || !parseInvite(code, invite, error) || invite.slot != slot) {
      problem = "a line of " + invitesPath + " is no invite";
      return false;
    }
    o.resumed[slot] = invite;
    o.hasResumed[slot] = true;
  }
  const Invite* first = nullptr;
  for (int p = 0; p < kConfigurableSlots; ++p) {
    o.types[p] = PlayerType[p] == kHumanPlayer ? kRemote : PlayerType[p];
    if (o.hasResumed[p] && !first) first = &o.resumed[p];
    const bool fits =
        (o.types[p] == kRemote) == o.hasResumed[p] &&
        (!o.hasResumed[p] || std::memcmp(o.resumed[p].gameId, first->gameId, kGameIdBytes) == 0);
    if (!fits) {
      problem = invitesPath + " does not fit the saved game's players";
      return false;
    }
  }
  return true;
}

volatile bool stopRequested = false;

gboolean onStopSignal(gpointer) {
  stopRequested = true;
  return G_SOURCE_CONTINUE;
}

void watchStopSignal(int signal, GMainContext* context) {
  GSource* source = g_unix_signal_source_new(signal);
  g_source_set_callback(source, onStopSignal, nullptr, nullptr);
  g_source_attach(source, context);
  g_source_unref(source);
}

class Host;
Host* answering = nullptr;  // the host whose clients answer alliance proposals

// The host's game: its invites, its connections and the loop of turns.
class Host {
 public:
  Host(const ServerOptions& o, GMainContext* context) : options_(o), context_(context) {
    newGameId(gameId_);
    for (int p = 0; p < kConfigurableSlots; ++p)
      if (o.hasResumed[p]) std::memcpy(gameId_, o.resumed[p].gameId, sizeof gameId_);
    connections_ = std::make_unique<HostConnections>(
        gameId_,
        [this](int slot, uint8_t(&secret)[kInviteSecretBytes]) { return secretOf(slot, secret); });
    socket_ = std::make_unique<HostSocket>(*connections_, context);
    if (o.turnSeconds > 0 && o.turnSeconds < kAllianceAnswerSeconds)
      connections_->setAnswerSeconds(o.turnSeconds);
    // The players elsewhere answer proposals to their slots from their clients.
    answering = this;
    setHumanAllianceAnswer([](const AllianceProposal& proposal) {
      return answering->connections_->answerAlliance(proposal, [] {
        answering->socket_->flush();
        g_main_context_iteration(answering->context_, TRUE);
        return !stopRequested;
      });
    });
  }
  ~Host() {
    setHumanAllianceAnswer(nullptr);
    answering = nullptr;
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Listens and prints the invites; false after a message.
  bool start(const std::string& address) {
    std::string error;
    if (!socket_->listen(address, static_cast<uint16_t>(options_.port), error)) {
      std::fprintf(stderr, "vorquendalithsar-server: cannot listen on %s port %llu: %s\n",
                   address.c_str(), options_.port, error.c_str());
      return false;
    }
    if (options_.anyPort) std::printf("port %u\n", unsigned{socket_->port()});
    std::string host = options_.advertiseHost;
    if (host.empty()) host = address == "0.0.0.0" || address == "::" ? g_get_host_name() : address;
    if (!validInviteHost(host)) {
      std::fprintf(stderr,
                   "vorquendalithsar-server: '%s' cannot stand in an invite; name the host "
                   "with --advertise\n",
                   host.c_str());
      return false;
    }
    const uint16_t port =
        static_cast<uint16_t>(options_.advertisePort ? options_.advertisePort : socket_->port());
    std::string lines;
    for (int p = 0; p < kConfigurableSlots; ++p) {
      if (options_.types[p] != kRemote) continue;
      invites_[p] =
          options_.hasResumed[p] ? options_.resumed[p] : newInvite(host, port, gameId_, p);
      hasInvite_[p] = true;
      lines += "invite " + std::to_string(p) + " " + PlayerNames[2 * p] + " " +
               encodeInvite(invites_[p]) + "\n";
    }
    // The secrets stay beside the save, for this user alone, so that a resumed game keeps them.
    if (!options_.savePath.empty() && !writePrivateFile(invitesPathFor(options_.savePath), lines)) {
      std::fprintf(stderr, "vorquendalithsar-server: cannot write %s: %s\n",
                   invitesPathFor(options_.savePath).c_str(), std::strerror(errno));
      return false;
    }
    if (options_.gameFile.empty()) save();
    if (options_.invitesFile.empty()) {
      std::fputs(lines.c_str(), stdout);
    } else if (writePrivateFile(options_.invitesFile, lines)) {
      std::printf("invites written to %s\n", options_.invitesFile.c_str());
    } else {
      std::fprintf(stderr, "vorquendalithsar-server: cannot write the invites to %s: %s\n",
                   options_.invitesFile.c_str(), std::strerror(errno));
      return false;
    }
    std::fflush(stdout);
    return true;
  }

  // Plays the game to its end, --rounds or a stop signal.
  void play() {
    while (Session.gameRunning && roundNumber < static_cast<int32_t>(options_.rounds) &&
           !stopRequested) {
      const int c = currentPlayer;
      if (isRemote(c)) {
        tell(RoundEvent::kTurnStarted);
        if (timedOut_[c] && connections_->tell(c, {roundNumber, c, RoundEvent::kTurnTimedOut}))
          timedOut_[c] = false;
        const gint64 deadline =
            g_get_monotonic_time() + static_cast<gint64>(options_.turnSeconds * G_USEC_PER_SEC);
        while (currentPlayer == c && Session.gameRunning && !stopRequested) {
          g_main_context_iteration(context_, TRUE);
          if (options_.turnSeconds > 0 && g_get_monotonic_time() >= deadline) endTurnOf(c);
        }
      } else {
        playHeadlessTurn(false);
      }
      // The round step runs when the turn comes back to slot 0.
      if ((currentPlayer != c && currentPlayer == 0) || !Session.gameRunning) roundDone();
      while (g_main_context_iteration(context_, FALSE)) {
      }
    }
    if (stopRequested) save();
    tell(RoundEvent::kGameOver);
    goodbye();
    printStandings();
  }

 private:
  bool isRemote(int slot) const {
    return slot >= 0 && slot < kConfigurableSlots && options_.types[slot] == kRemote;
  }

  bool secretOf(int slot, uint8_t (&secret)[kInviteSecretBytes]) const {
    if (slot < 0 || slot >= kConfigurableSlots || !hasInvite_[slot]) return false;
    std::memcpy(secret, invites_[slot].secret, sizeof secret);
    return true;
  }

  // The turn timer ran out: the turn ends with the orders given (a proposal still waiting for
  // its answer counts as refused), and the player is told on their next turn.
  void endTurnOf(int slot) {
    connections_->giveUpOffer();
    if (currentPlayer != slot) return;  // the orders held behind the proposal ended it
    applyCommand(slot, EndTurn{});
    timedOut_[slot] = true;
    std::printf("turn of slot %d timed out in round %d\n", slot, roundNumber);
    std::fflush(stdout);
    socket_->flush();
  }

  // Saves the game atomically, as the game window does, with its history and battles; a save
  // that fails is reported and the game goes on.
  void save() {
    if (options_.savePath.empty()) return;
    const std::string& path = options_.savePath;
    const SavedPair written =
        writeSavedGameWith(path, {historySidecarFor(path), battleLogSidecarFor(path)});
    if (!written.game || !written.sidecars) {
      std::fprintf(stderr, "vorquendalithsar-server: the game could not be saved to %s\n",
                   options_.savePath.c_str());
    }
  }

  // Sends every client its view as it is now and then the notice.
  void tell(RoundEvent event) {
    connections_->sendViews();
    connections_->broadcast({roundNumber, currentPlayer, event});
    socket_->flush();
  }

  // The round's line: the round and the hash of the view each remote slot was sent.
  void roundDone() {
    save();
    tell(RoundEvent::kRoundStepDone);
    std::string line = "round " + std::to_string(roundNumber);
    for (int p = 0; p < kConfigurableSlots; ++p) {
      if (!isRemote(p)) continue;
      uint64_t hash = 0;
      line += " " + std::to_string(p) + ":" +
              (connections_->sentViewHash(p, hash) ? viewHashText(hash) : std::string("-"));
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

  // Gives the clients a few seconds to read the end and leave.
  void goodbye() {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(kGoodbyeSeconds * 1e6);
    while (connections_->openConnections() > 0 && g_get_monotonic_time() < end) {
      GSource* timeout = g_timeout_source_new(100);
      g_source_set_callback(
          timeout, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
      g_source_attach(timeout, context_);
      g_main_context_iteration(context_, TRUE);
      g_source_destroy(timeout);
      g_source_unref(timeout);
    }
  }

  void printStandings() const {
    int winners[2];
    const int won = Session.gameRunning ? 0 : victoryWinners(winners);
    if (stopRequested) std::printf("stopped in round %d\n", roundNumber);
    if (won == 2) {
      std::printf("won by the alliance of slot %d and slot %d after %d rounds\n", winners[0],
                  winners[1], roundNumber);
    } else if (won == 1) {
      std::printf("won by slot %d after %d rounds\n", winners[0], roundNumber);
    } else {
      std::printf("no winner after %d rounds\n", roundNumber);
    }
    for (int p = 0; p < kConfigurableSlots; ++p) {
      if (PlayerType[p] == kNoPlayer) continue;
      const Standing s = standingOf(p);
      std::printf("slot %d %s: %d planets, production %d, %lld fighters, %lld destroyers\n", p,
                  PlayerNames[2 * p], s.planets, s.production, static_cast<long long>(s.fighters),
                  static_cast<long long>(s.destroyers));
    }
    std::fflush(stdout);
  }

  const ServerOptions& options_;
  GMainContext* context_;
  uint8_t gameId_[kGameIdBytes] = {};
  Invite invites_[kConfigurableSlots];
  bool hasInvite_[kConfigurableSlots] = {};
  bool timedOut_[kConfigurableSlots] = {};  // to be told on the slot's next turn
  std::unique_ptr<HostConnections> connections_;
  std::unique_ptr<HostSocket> socket_;
};

}  // namespace

int main(int argc, char** argv) {
  ServerOptions o;
  const int parsed = parseServerOptions(argc, argv, o);
  if (parsed >= 0) return parsed;
  const std::string address = resolve(o.bind);
  if (address.empty()) return usage("the address '%s' does not resolve", o.bind.c_str());

  // The host's files hold the invites' secrets: none is for other users.
  ::umask(077);
  // A client that goes away while the host writes to it must not end the host.
  std::signal(SIGPIPE, SIG_IGN);
  GMainContext* context = g_main_context_new();
  watchStopSignal(SIGTERM, context);
  watchStopSignal(SIGINT, context);

  if (!o.autosaveDir.empty()) {
    if (g_mkdir_with_parents(o.autosaveDir.c_str(), 0700) != 0)
      return usage("cannot make the --autosave folder '%s'", o.autosaveDir.c_str());
    o.savePath = o.autosaveDir + "/" + kHostedSaveName;
    // A host started again on its folder (after a crash, or by its service manager) goes on.
    if (o.gameFile.empty() && g_file_test(o.savePath.c_str(), G_FILE_TEST_EXISTS)) {
      o.gameFile = o.savePath;
      std::fprintf(stderr,
                   "vorquendalithsar-server: resuming the game saved in %s; its players and "
                   "options apply\n",
                   o.savePath.c_str());
    }
  }
  for (int p = 0; p < kConfigurableSlots; ++p)
    o.settings.personalities[p] = o.types[p] == kRemote ? uint8_t{kHumanPlayer} : o.types[p];
  for (int p = 0; p < kConfigurableSlots; ++p)
    if (o.types[p] == kRemote && o.settings.names[p][0] == '\0')
      copyText(o.settings.names[p], kDefaultPlayerNames[2 * p]);
  std::srand(generatorSeed(o.seed));
  setUpHeadlessGame(o.settings);
  if (!o.gameFile.empty()) {
    if (o.savePath.empty()) o.savePath = o.gameFile;
    std::string problem;
    if (!resumeGame(o, problem)) {
      std::fprintf(stderr, "vorquendalithsar-server: %s\n", problem.c_str());
      return 2;
    }
  }

  int code = 0;
  {
    Host host(o, context);
    if (host.start(address)) {
      host.play();
    } else {
      code = 2;
    }
  }
  g_main_context_unref(context);
  return code;
}
