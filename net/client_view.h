// What the client of one slot holds: only what that slot may know, as the game on one screen
// shows it to that player. Built by the host from the tables, sent whole once and then as the
// changes since the last view sent, compressed; the client checks every field of what it gets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "rules/slot_view.h"
#include "state/game_state.h"

// The view of configurable slot `slot` (0..3) from the tables. Other empires' plans, morale
// and destroyer progress, which the game never shows another player, are left out; the
// slot's own planets carry the plans they have now.
SlotView buildSlotView(int slot);

// The view as bytes, every field in a fixed place so that a change shows as few changed bytes.
Bytes serializeView(const SlotView& view);
// The view in `bytes`, every field checked; false and `error` set otherwise.
bool parseView(const Bytes& bytes, SlotView& view, std::string& error);
// The hash a host and its client compare, of the view's bytes.
uint64_t viewHash(const Bytes& viewBytes);
// The hash as 16 hexadecimal digits.
std::string viewHashText(uint64_t hash);

// The most bytes a view can take.
constexpr size_t kMaxViewBytes = size_t{8} << 20;

// The first message of a view, and the message of what changed from `before` to `after`.
FullView fullViewMessage(const Bytes& viewBytes);
ViewUpdate viewUpdateMessage(const Bytes& before, const Bytes& after);
// The client's side: the bytes of the view a message makes from the view it holds (`held`,
// empty before the first view). False and `error` set when the message does not fit what is
// held, does not unpack within kMaxViewBytes, or does not make the hash it names.
bool applyFullView(const FullView& message, Bytes& held, std::string& error);
bool applyViewUpdate(const ViewUpdate& message, Bytes& held, std::string& error);
