/*
 * Runs HostConnections over non-blocking TCP sockets from the callbacks of one GLib main context.
 * A new socket gets its number from HostConnections, arriving bytes are handed over under that
 * number, and flush() moves the queued replies into a buffer for each peer and writes what the
 * socket takes. A timer passes the time on, so that deadlines are noticed without traffic. The
 * callbacks hold plain pointers to the HostSocket and its peers, so a source must be destroyed
 * before the object it points to.
 */
#include "net/host_socket.h"

#include <vector>

namespace {

// Deadlines are looked at only on a tick, so a limit of 5 seconds may take about 5.25 to act.
constexpr unsigned kTickMilliseconds = 250;
constexpr size_t kReadChunk = 65536;
// Reads of one connection per turn of the loop, so that a flood does not starve the others.
constexpr int kReadsPerTurn = 4;

// The monotonic clock does not jump when the system's time is set, which would end connections
// early or late. Opening and ticking must use the same clock.
double secondsNow() {
  return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC;
}

}  // namespace

// Owns its socket and its source; erasing a peer from the map stops its callback and closes the
// connection.
struct HostSocket::Peer {
  HostSocket* host = nullptr;
  int id = 0;
  GSocket* socket = nullptr;
  GSource* source = nullptr;
  GIOCondition watching = static_cast<GIOCondition>(0);
  Bytes unsent;
  size_t sentOfUnsent = 0;  // bytes at the front of `unsent` already written
  bool closeWhenSent = false;

  ~Peer() {
    if (source) {
      // Destroying takes the source out of the context, and the unref gives back the reference
      // held here; both are needed.
      g_source_destroy(source);
      g_source_unref(source);
    }
    if (socket) {
      g_socket_close(socket, nullptr);
      g_object_unref(socket);
    }
  }
  size_t waiting() const { return unsent.size() - sentOfUnsent; }
};

HostSocket::HostSocket(HostConnections& connections, GMainContext* context)
    : connections_(connections), context_(context) {}

HostSocket::~HostSocket() {
  peers_.clear();
  for (GSource* source : {listenSource_, tickSource_}) {
    // Both are null when listen() was not called or did not succeed.
    if (!source) continue;
    g_source_destroy(source);
    g_source_unref(source);
  }
  if (listener_) {
    g_socket_close(listener_, nullptr);
    g_object_unref(listener_);
  }
}

bool HostSocket::listen(const std::string& address, uint16_t port, std::string& error) {
  GInetAddress* inet = g_inet_address_new_from_string(address.c_str());
  if (!inet) {
    error = "\"" + address + "\" is not an IP address.";
    return false;
  }
  GError* failure = nullptr;
  listener_ = g_socket_new(g_inet_address_get_family(inet), G_SOCKET_TYPE_STREAM,
                           G_SOCKET_PROTOCOL_TCP, &failure);
  GSocketAddress* where = g_inet_socket_address_new(inet, port);
  g_object_unref(inet);
  // The chain stops at the first failure, so `failure` is set at most once, as GLib requires of a
  // GError.
  const bool listening = listener_ && g_socket_bind(listener_, where, TRUE, &failure) &&
                         g_socket_listen(listener_, &failure);
  g_object_unref(where);
  if (!listening) {
    error = failure ? failure->message : "The socket cannot listen.";
    if (failure) g_error_free(failure);
    return false;
  }
  // accept() loops until no client waits; on a blocking socket the last call would stop the whole
  // main loop.
  g_socket_set_blocking(listener_, FALSE);
  // With port 0 the system picks the port, so the real one is read back from the bound socket.
  GSocketAddress* bound = g_socket_get_local_address(listener_, nullptr);
  port_ = bound ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound)) : port;
  if (bound) g_object_unref(bound);
  listenSource_ = g_socket_create_source(listener_, G_IO_IN, nullptr);
  g_source_set_callback(listenSource_, G_SOURCE_FUNC(onIncoming), this, nullptr);
  g_source_attach(listenSource_, context_);
  tickSource_ = g_timeout_source_new(kTickMilliseconds);
  g_source_set_callback(tickSource_, onTick, this, nullptr);
  g_source_attach(tickSource_, context_);
  return true;
}

gboolean HostSocket::onIncoming(GSocket*, GIOCondition, gpointer self) {
  static_cast<HostSocket*>(self)->accept();
  return G_SOURCE_CONTINUE;
}

void HostSocket::accept() {
  while (GSocket* socket = g_socket_accept(listener_, nullptr, nullptr)) {
    g_socket_set_blocking(socket, FALSE);
    auto peer = std::make_unique<Peer>();
    peer->host = this;
    peer->socket = socket;
    peer->id = connections_.open(secondsNow());
    Peer& p = *peer;
    // The map holds pointers, so the Peer keeps its address, which watch() gives to the callback.
    peers_[p.id] = std::move(peer);
    watch(p);
  }
}

gboolean HostSocket::onTick(gpointer self) {
  HostSocket& host = *static_cast<HostSocket*>(self);
  host.connections_.tick(secondsNow());
  host.flush();
  return G_SOURCE_CONTINUE;
}

// Watches for input always, and for room to write while something waits.
void HostSocket::watch(Peer& peer) {
  // A socket is writable nearly all the time; asking for G_IO_OUT with nothing to send would wake
  // the loop without end.
  const GIOCondition wanted = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR |
                                                        (peer.waiting() > 0 ? G_IO_OUT : 0));
  if (peer.source && wanted == peer.watching) return;
  // A source's conditions are fixed when it is made, so a change needs a new source.
  if (peer.source) {
    g_source_destroy(peer.source);
    g_source_unref(peer.source);
  }
  peer.watching = wanted;
  peer.source = g_socket_create_source(peer.socket, wanted, nullptr);
  g_source_set_callback(peer.source, G_SOURCE_FUNC(onPeer), &peer, nullptr);
  g_source_attach(peer.source, context_);
}

gboolean HostSocket::onPeer(GSocket*, GIOCondition condition, gpointer data) {
  Peer& peer = *static_cast<Peer*>(data);
  HostSocket& host = *peer.host;
  const int id = peer.id;
  bool alive = true;
  // A hang-up or an error is also handled by reading, which then reports the end or the failure.
  if (condition & (G_IO_IN | G_IO_HUP | G_IO_ERR)) alive = host.readFrom(peer);
  if (alive && (condition & G_IO_OUT)) alive = host.writeTo(peer);
  if (!alive) {
    host.drop(id);  // destroys this source: it must not be run again
    host.flush();
    return G_SOURCE_REMOVE;
  }
  host.flush();
  // flush() may have replaced this source or dropped the peer. A destroyed source does not run
  // again whatever is returned here, but `peer` must not be used any more.
  return G_SOURCE_CONTINUE;
}

bool HostSocket::readFrom(Peer& peer) {
  std::vector<uint8_t> chunk(kReadChunk);
  // At most 4 times 65536, or 262144 bytes, are read per event; what is left makes the source fire
  // again.
  for (int turn = 0; turn < kReadsPerTurn; ++turn) {
    GError* failure = nullptr;
    const gssize n = g_socket_receive(peer.socket, reinterpret_cast<gchar*>(chunk.data()),
                                      chunk.size(), nullptr, &failure);
    if (n < 0) {
      const bool wouldBlock = g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_error_free(failure);
      // Having nothing to read yet is no failure: the peer stays.
      return wouldBlock;
    }
    if (n == 0) return false;  // the client has gone
    connections_.receive(peer.id, chunk.data(), static_cast<size_t>(n));
    if (static_cast<size_t>(n) < chunk.size()) break;
  }
  return true;
}

bool HostSocket::writeTo(Peer& peer) {
  while (peer.waiting() > 0) {
    GError* failure = nullptr;
    const gssize n = g_socket_send(
        peer.socket, reinterpret_cast<const gchar*>(peer.unsent.data() + peer.sentOfUnsent),
        peer.waiting(), nullptr, &failure);
    if (n < 0) {
      const bool wouldBlock = g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_error_free(failure);
      return wouldBlock;
    }
    // A write may be partial: of 1000 bytes with 600 taken, the offset becomes 600 and 400 still
    // wait.
    peer.sentOfUnsent += static_cast<size_t>(n);
  }
  peer.unsent.clear();
  peer.sentOfUnsent = 0;
  // False here means that the last bytes of an ended connection are written, and the caller drops
  // the peer.
  return !peer.closeWhenSent;
}

void HostSocket::flush() {
  // Called before takeOutput(), so that the view updates leave in this same pass.
  connections_.sendViews();
  for (HostOutput& out : connections_.takeOutput()) {
    auto found = peers_.find(out.connection);
    if (found == peers_.end()) continue;
    Peer& peer = *found->second;
    peer.unsent.insert(peer.unsent.end(), out.bytes.begin(), out.bytes.end());
    // Once set it stays set. Until the rest is written the peer remains here, while
    // HostConnections has already forgotten its number and ignores what it still sends.
    peer.closeWhenSent = peer.closeWhenSent || out.close;
  }
  // Collected first, because drop() erases from the map that the loop walks.
  std::vector<int> gone;
  for (auto& [id, peer] : peers_) {
    // A client that does not read is dropped before the host holds too much for it.
    if (peer->waiting() > kMaxUnsentBytes || !writeTo(*peer)) {
      gone.push_back(id);
      continue;
    }
    // After the write, so that G_IO_OUT is asked for only if something is left.
    watch(*peer);
  }
  for (int id : gone) drop(id);
}

void HostSocket::drop(int id) {
  connections_.closed(id);
  peers_.erase(id);
}
