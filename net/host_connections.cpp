/*
 * Turns the bytes of client connections into orders for the rules and queues the replies, without
 * touching a socket. Arriving bytes go through a connection's frame decoder, then into its
 * handshake until that gives a channel, and from then on through the channel into commands for its
 * slot. Ending a connection only marks it and queues its last bytes; takeOutput() or closed()
 * erases it. Time comes from the caller through open() and tick(), and the alliance code shares
 * offer_, held_ and decided_ between arriving orders, ticks and the rules' call of
 * answerAlliance().
 */
#include "net/host_connections.h"

#include <cstdio>
#include <cstring>

#include "net/client_view.h"
#include "rules/commands.h"

// A null `channel` means the handshake still runs; the rest of the code tests it before it uses
// `slot` or `viewSent`, which have no meaning until established() fills them.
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

// Defined here, where Connection is a complete type, because the map's unique_ptr must be able to
// delete it.
HostConnections::~HostConnections() = default;

int HostConnections::open(double now) {
  now_ = now;
  // Numbers count up from 1 and are not used again, so a number kept after its connection ended,
  // as in a held proposal, cannot reach a later connection.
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
  // One arrival may hold several frames or part of one; a partial frame stays in the decoder for
  // the next call. The test of `ending` stops the frames behind one that ended the connection.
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
    // The handshake's reply is queued before the closing entry below, so a refused client is sent
    // the reason first.
    if (!step.send.empty()) output_.push_back({id, step.send, false});
    if (step.state == HandshakeStep::State::kRefused) {
      c.ending = true;
      output_.push_back({id, {}, true});
    } else if (step.state == HandshakeStep::State::kEstablished) {
      established(id, c);
    }
    return;
  }
  // Only a whole frame moves the deadline, not loose bytes. With now_ at 100, the connection may
  // then stay silent until 190.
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
  takeOrder(id, c.slot, *command);
}

void HostConnections::established(int id, Connection& c) {
  c.channel = c.handshake.takeChannel();
  c.slot = c.handshake.slot();
  // The new limit must be set before receive() takes the next frame, which may already lie in the
  // decoder behind the handshake's last one.
  c.decoder.setLimit(kMaxClientFrame);
  c.deadline = now_ + kIdleSeconds;
  // The newer connection takes the slot over: a client that lost its connection comes back.
  const int holder = connectionOfSlot(c.slot);
  if (holder >= 0 && holder != id) end(holder, "Another connection took this slot over.");
  // This serialized view is the base from which sendViews() makes the next update, so it must be
  // exactly what the client is sent here.
  c.viewSent = serializeView(buildSlotView(c.slot));
  sendSealed(id, c, fullViewMessage(c.viewSent));
  if (gameOver_) sendSealed(id, c, *gameOver_);
}

void HostConnections::takeOrder(int id, int slot, const Command& command) {
  if (held_ && held_->slot == slot) {
    // Orders after a proposal that waits for its answer wait too, in their order.
    if (held_->after.size() >= kMaxHeldOrders) {
      end(id, "Too many orders wait for an alliance answer.");
      return;
    }
    held_->after.push_back(command);
    return;
  }
  // An answer counts only from the slot that was asked and only while the offer is open. Without a
  // held proposal, setting the flags is enough: the loop in answerAlliance() sees them.
  if (std::holds_alternative<AnswerAlliance>(command) && offer_ && !offer_->answered &&
      offer_->proposal.partner == slot) {
    offer_->answered = true;
    offer_->accept = std::get<AnswerAlliance>(command).accept;
    if (held_) settleHeld();
    return;
  }
  if (const auto* propose = std::get_if<ProposeAlliance>(&command)) {
    // A partner played elsewhere is asked first; its answer decides when the rules apply it.
    if (isPlayerSlot(propose->partner) && PlayerType[propose->partner] == kHumanPlayer &&
        propose->partner != slot && !offer_ && check(slot, command)) {
      // Held before asking, because checkOffer() may settle it at once when the partner has no
      // connection.
      held_ = HeldProposal{id, slot, *propose, {}};
      ask({slot, propose->partner, propose->offered, propose->wanted});
      checkOffer();
      return;
    }
  }
  const CommandResult result = applyCommand(slot, command);
  if (result.refused) refuse(id, result.reason);
}

void HostConnections::ask(const AllianceProposal& proposal) {
  Offer offer;
  offer.proposal = proposal;
  // Measured from the last tick or open: with now_ at 100 and 60 seconds to answer, the first tick
  // at 160 or later makes it No.
  offer.deadline = now_ + answerSeconds_;
  offer.partnerConnection = connectionOfSlot(proposal.partner);
  offer_ = offer;
  if (offer.partnerConnection < 0) return;  // checkOffer() answers No
  Connection& partner = *connections_.at(offer.partnerConnection);
  sendSealed(offer.partnerConnection, partner,
             AllianceOffer{proposal.proposer, proposal.offered, proposal.wanted});
}

void HostConnections::checkOffer() {
  if (!offer_ || offer_->answered) return;
  // The connection itself is compared, not just the slot: a client that comes back on a new
  // connection was never sent this offer, so it ends as No.
  if (now_ >= offer_->deadline || offer_->partnerConnection < 0 ||
      connectionOfSlot(offer_->proposal.partner) != offer_->partnerConnection) {
    offer_->answered = true;
    offer_->accept = false;
  }
  if (offer_->answered && held_) settleHeld();
}

void HostConnections::settleHeld() {
  // Moved out and cleared first, since takeOrder() below would otherwise queue the orders behind
  // the same proposal again.
  HeldProposal held = std::move(*held_);
  held_.reset();
  // Set only around applyCommand(), so that answerAlliance(), when the rules call it, returns this
  // answer instead of asking the partner a second time.
  decided_ = offer_->accept;
  offer_.reset();
  const CommandResult result = applyCommand(held.slot, held.order);
  decided_.reset();
  if (result.refused) refuse(held.connection, result.reason);
  // With A, P, B and C held, where P is a proposal that must wait, A is applied, P becomes the new
  // held proposal, and B and C are moved behind it in order.
  for (size_t i = 0; i < held.after.size(); ++i) {
    if (held_) {
      // Another proposal waits now: the rest waits behind it.
      held_->after.insert(held_->after.end(), held.after.begin() + static_cast<long>(i),
                          held.after.end());
      return;
    }
    takeOrder(held.connection, held.slot, held.after[i]);
  }
}

bool HostConnections::answerAlliance(const AllianceProposal& proposal,
                                     const std::function<bool()>& wait) {
  if (decided_) return *decided_;
  ask(proposal);
  // Settles the case of a partner without a connection before the loop, so `wait` is not called
  // for it.
  checkOffer();
  while (!offer_->answered) {
    if (!wait()) {
      offer_->answered = true;
      offer_->accept = false;
    }
  }
  const bool accept = offer_->accept;
  offer_.reset();
  return accept;
}

void HostConnections::refuse(int id, const std::string& text) {
  auto found = connections_.find(id);
  if (found == connections_.end() || !found->second->channel || found->second->ending) return;
  sendSealed(id, *found->second, CommandRefused{text});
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
  // Marked before anything is queued, so a second call for the same connection does nothing and it
  // gets one closing entry.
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
  checkOffer();
  // Ending a connection inside this loop is possible because end() leaves the map as it is.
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
    // Replaced only after the update was made, which needs the old view and the new one.
    c->viewSent = std::move(now);
  }
}

void HostConnections::broadcast(const RoundNotice& notice) {
  // Kept so that established() can tell it to a client that connects later.
  if (notice.event == RoundEvent::kGameOver) gameOver_ = notice;
  for (auto& [id, c] : connections_)
    if (c->channel && !c->ending) sendSealed(id, *c, notice);
}

bool HostConnections::tell(int slot, const RoundNotice& notice) {
  const int id = connectionOfSlot(slot);
  if (id < 0) return false;
  sendSealed(id, *connections_.at(id), notice);
  return true;
}

void HostConnections::giveUpOffer() {
  if (!offer_ || offer_->answered) return;
  offer_->answered = true;
  offer_->accept = false;
  if (held_) settleHeld();
}

std::vector<HostOutput> HostConnections::takeOutput() {
  std::vector<HostOutput> out;
  out.swap(output_);
  // The transport's later call of closed() for such a connection finds nothing to erase.
  for (const HostOutput& o : out)
    if (o.close) connections_.erase(o.connection);
  return out;
}

// Connections still in their handshake or already ending do not count as holders.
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
