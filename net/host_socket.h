// The host's connections over TCP through GIO, in a GLib main context: it accepts connections,
// hands what arrives to HostConnections, sends what that gives back without ever blocking, ends
// the handshakes that take too long, and drops a client that does not read what it is sent.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/host_connections.h"

// A client that leaves more than this unread is dropped: the host never holds more for it.
constexpr size_t kMaxUnsentBytes = size_t{8} << 20;

class HostSocket {
 public:
  // Serves `connections` in `context` (nullptr: the thread's default context).
  HostSocket(HostConnections& connections, GMainContext* context);
  ~HostSocket();
  HostSocket(const HostSocket&) = delete;
  HostSocket& operator=(const HostSocket&) = delete;

  // Listens on `address` (an IP address) and `port` (0: any free port); false with `error` set.
  bool listen(const std::string& address, uint16_t port, std::string& error);
  // The port it listens on.
  uint16_t port() const { return port_; }
  // Sends the views that changed and everything HostConnections gave back (for a caller that
  // told the connections something between two events of the socket).
  void flush();

 private:
  struct Peer;
  static gboolean onIncoming(GSocket* socket, GIOCondition condition, gpointer self);
  static gboolean onPeer(GSocket* socket, GIOCondition condition, gpointer peer);
  static gboolean onTick(gpointer self);
  void accept();
  // Reads what `peer` sent; false when it has gone.
  bool readFrom(Peer& peer);
  // Writes what `peer` has waiting; false when the connection failed.
  bool writeTo(Peer& peer);
  void watch(Peer& peer);
  void drop(int id);

  HostConnections& connections_;
  GMainContext* context_;
  GSocket* listener_ = nullptr;
  GSource* listenSource_ = nullptr;
  GSource* tickSource_ = nullptr;
  uint16_t port_ = 0;
  std::map<int, std::unique_ptr<Peer>> peers_;
};
