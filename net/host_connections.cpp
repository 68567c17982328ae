#include "net/host_connections.h"

#include <cstdio>
#include <cstring>

#include "net/client_view.h"
#include "rules/commands.h"

struct HostConnections::Connection {
  Connection(const uint8_t (&gameId)[kGameIdBytes], SecretOfSlot secretOf, double now)
      : handshake(gameId, std::move(secretOf)), deadline(now + kHandshakeSeconds) {}
  FrameDecoder decoder{kMaxHandshakeFrame};
  HostHandshake handshake;
  std::unique_ptr<SecureChannel> channel;
  double deadline;      // of the handshake, then of the next frame
  int slot = -1;        // once the handshake is made
  Bytes viewSent;       // the view the client holds
  bool ending = false;  // an error is on its way; nothing more is read
};

HostConnections::HostConnections(const uint8_t (&gameId)[kGameIdBytes], SecretOfSlot secretOf)
    : secretOf_(std::move(secretOf)) {
  std::memcpy(gameId_, gameId, sizeof gameId_);
}

HostConnections::~HostConnections() = default;

int HostConnections::open(double now) {
  now_ = now;
  const int id = next_++;
  connections_[id] = std::make_unique<Connection>(gameId_, secretOf_, now);
  return id;
}

void HostConnections::receive(int id, const uint8_t* data, size_t n) {
  auto found = connections_.find(id);
  if (found == connections_.end() || found->second->ending) return;
  Connection& c = *found->second;
  c.decoder.feed(data, n);
  Bytes body;
  while (!c.ending) {
    const FrameDecoder::Result result = c.decoder.next(body);
    if (result == FrameDecoder::Result::kNeedMore) break;
    if (result == FrameDecoder::Result::kError) {
      end(id, "The connection sent " + c.decoder.error() + ".");
      break;
    }
    handleFrame(id, c, body);
  }
}

void HostConnections::handleFrame(int id, Connection& c, const Bytes& body) {
  if (!c.channel) {
    const HandshakeStep step = c.handshake.onFrame(body);
    if (!step.send.empty()) output_.push_back({id, step.send, false});
    if (step.state == HandshakeStep::State::kRefused) {
      c.ending = true;
      output_.push_back({id, {}, true});
    } else if (step.state == HandshakeStep::State::kEstablished) {
      established(id, c);
    }
    return;
  }
  c.deadline = now_ + kIdleSeconds;
  const Decoded d = c.channel->open(body, currentExtents());
  if (!d.message) {
    end(id, "The connection sent " + d.error + ".");
    return;
  }
  if (std::holds_alternative<KeepAlive>(*d.message)) return;
  const Command* command = std::get_if<Command>(&*d.message);
  if (!command) {
    end(id, "A client sends orders only.");
    return;
  }
  handleOrder(id, c, *command);
}

void HostConnections::established(int id, Connection& c) {
  c.channel = c.handshake.takeChannel();
  c.slot = c.handshake.slot();
  c.decoder.setLimit(kMaxClientFrame);
  c.deadline = now_ + kIdleSeconds;
  // The newer connection takes the slot over: a client that lost its connection comes back.
  const int holder = connectionOfSlot(c.slot);
  if (holder >= 0 && holder != id) end(holder, "Another connection took this slot over.");
  c.viewSent = serializeView(buildSlotView(c.slot));
  sendSealed(id, c, fullViewMessage(c.viewSent));
}

void HostConnections::handleOrder(int id, Connection& c, const Command& command) {
  const CommandResult result = applyCommand(c.slot, command);
  if (result.refused) sendSealed(id, c, CommandRefused{result.reason});
}

void HostConnections::sendSealed(int id, Connection& c, const Message& message) {
  Bytes frame;
  if (!c.channel->seal(message, frame)) {
    end(id, "A message does not fit a frame.");
    return;
  }
  output_.push_back({id, std::move(frame), false});
}

void HostConnections::end(int id, const std::string& text) {
  auto found = connections_.find(id);
  if (found == connections_.end() || found->second->ending) return;
  Connection& c = *found->second;
  c.ending = true;
  Bytes frame;
  if (c.channel) {
    c.channel->seal(ErrorMessage{text}, frame);
  } else {
    Refusal refusal;
    refusal.text = text;
    frame = frameOf(encodeMessage(refusal));
  }
  output_.push_back({id, std::move(frame), true});
}

void HostConnections::closed(int id) {
  connections_.erase(id);
}

void HostConnections::tick(double now) {
  now_ = now;
  for (auto& [id, c] : connections_) {
    if (c->ending || now < c->deadline) continue;
    if (c->channel) {
      char text[80];
      std::snprintf(text, sizeof text, "The connection sent nothing for %.0f seconds.",
                    kIdleSeconds);
      end(id, text);
    } else {
      end(id, "The handshake did not finish in time.");
    }
  }
}

void HostConnections::sendViews() {
  for (auto& [id, c] : connections_) {
    if (!c->channel || c->ending) continue;
    Bytes now = serializeView(buildSlotView(c->slot));
    if (now == c->viewSent) continue;
    sendSealed(id, *c, viewUpdateMessage(c->viewSent, now));
    c->viewSent = std::move(now);
  }
}

void HostConnections::broadcast(const RoundNotice& notice) {
  for (auto& [id, c] : connections_)
    if (c->channel && !c->ending) sendSealed(id, *c, notice);
}

std::vector<HostOutput> HostConnections::takeOutput() {
  std::vector<HostOutput> out;
  out.swap(output_);
  for (const HostOutput& o : out)
    if (o.close) connections_.erase(o.connection);
  return out;
}

int HostConnections::connectionOfSlot(int slot) const {
  for (const auto& [id, c] : connections_)
    if (c->channel && !c->ending && c->slot == slot) return id;
  return -1;
}

bool HostConnections::sentViewHash(int slot, uint64_t& hash) const {
  const int id = connectionOfSlot(slot);
  if (id < 0) return false;
  hash = viewHash(connections_.at(id)->viewSent);
  return true;
}
