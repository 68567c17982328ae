/*
 * Turns the global game tables into what one slot may know, that view into bytes and back, and the
 * bytes into compressed messages. On the sending side buildSlotView() feeds serializeView(), whose
 * bytes go into fullViewMessage() the first time and, with the bytes sent before, into
 * viewUpdateMessage() afterwards. The receiving side applies messages to the bytes it holds and
 * has parseView() check and decode the result. Hashes and differences work on the bytes alone, so
 * equal views must give equal bytes and each read function must follow its write function field by
 * field. Parsing and applying work on a local copy and replace the caller's data once everything
 * has passed.
 */
#include "net/client_view.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "net/sodium_start.h"
#include "rules/event_queue.h"
#include "rules/world_support.h"
#include "state/queries.h"
#include "state/value_ranges.h"

namespace {

// The view's bytes start so, then the format's number.
constexpr uint32_t kViewMagic = 0x77657176;  // "vqew"
// parseView() accepts this number and no other, so a change to the order, width or meaning of any
// field below needs a new number; otherwise the two ends would read each other's bytes as the
// wrong fields.
constexpr uint16_t kViewFormat = 1;
// The whole array, terminator included, is sent for every sector, so changing the array's size
// changes the format.
constexpr int kSectorNameBytes = sizeof(SectorView::name);

// ---------------------------------------------------------------------------------------------
// Building the view from the tables
// ---------------------------------------------------------------------------------------------

// A message of the round is shown to `slot` when it carries its bit; without the fog the
// round's report, shown at slot 0's turn, is read by every player at the screen.
bool messageShownTo(const EventMessage& entry, int slot) {
  return eventMeantFor(entry, slot) || (!Options.unknownTeritory && eventMeantFor(entry, 0));
}

// A fixed text up to its NUL (or its last byte), with any control character a loaded game may
// have left turned into a blank: the view carries printable texts only, and line breaks in
// `multiline` texts (the event messages).
template <size_t N>
std::string fixedText(const char (&fixed)[N], bool multiline = false) {
  // With no NUL within N bytes the last byte is given up, as if a terminator stood there: a
  // char[4] holding "abcd" gives "abc".
  const void* end = std::memchr(fixed, '\0', N);
  const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - fixed) : N - 1;
  std::string text(fixed, n);
  // The cast matters where char is signed: a byte from 0x80 up would be negative, count as below
  // 0x20 and be blanked.
  for (char& c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && !(multiline && c == '\n')) || c == 0x7f) c = ' ';
  return text;
}

// The slot's knowledge of sector `s`, without what the game shows no other player.
SectorView knownSector(int slot, int s) {
  // A copy, so that the trimming below leaves the slot's entry in the table as it is.
  SectorView v = Intel[s][slot];
  const char* nul = static_cast<const char*>(std::memchr(v.name, '\0', sizeof v.name));
  // Zeroes everything behind the name, and the last byte of an unterminated one. Old characters
  // left there would travel with the view and make views that read the same differ in bytes and
  // hash.
  const size_t used = nul ? static_cast<size_t>(nul - v.name) : sizeof v.name - 1;
  std::memset(v.name + used, 0, sizeof v.name - used);
  // Two owners are compared: the sector's real one in Galaxy and the one this slot believes in. A
  // sector the slot really holds gets its present plan; one it merely believes it holds keeps what
  // its knowledge says; any other loses the plan, morale and destroyer progress.
  if (Galaxy[s][0].owner == slot) {
    v.plan = Galaxy[s][0].plan;  // the plan the production dialog shows and edits
  } else if (v.owner != slot) {
    v.plan = ProductionPlan{};
    v.morale = 0;
    v.destroyerProgress = 0;
  }
  return v;
}

}  // namespace

// `slot` indexes the tables without a check, so the caller must pass a valid one. The result is a
// snapshot: later changes to the tables do not reach it.
SlotView buildSlotView(int slot) {
  SlotView view;
  view.slot = slot;
  view.round = roundNumber;
  view.currentPlayer = currentPlayer;
  view.optionFlags = packOptionFlags();
  view.map = {gridExtent(maxX), gridExtent(maxY), gridExtent(maxZ)};
  view.alliance = Alliance[slot];
  view.allianceAllowed = allianceAllowed[slot];
  view.defaultPlan = defaultPlans[slot];
  // All three coordinates are checked before sectorNumber() sees them; a home outside the grid
  // becomes -1, which serializeView() and parseView() carry as "no home".
  view.homeSector = (homeX[slot] >= 0 && homeX[slot] < kGridSide && homeY[slot] >= 0 &&
                     homeY[slot] < kGridSide && homeZ[slot] >= 0 && homeZ[slot] < kGridSide)
                        ? sectorNumber(homeX[slot], homeY[slot], homeZ[slot])
                        : -1;
  // The target as the panel shows it: its digits up to the first other byte, then zeros.
  for (size_t i = 0; i + 1 < sizeof view.autoMoveTarget; ++i) {
    // The loop ends one byte before the array does, so even a target that fills the array keeps
    // its last byte as terminator.
    const char c = Session.autoMoveTarget[slot][i];
    if (c < '0' || c > '9') break;
    view.autoMoveTarget[i] = c;
  }
  view.autoMoveFighters = Session.autoMoveFighters[slot];
  view.autoMoveDestroyers = Session.autoMoveDestroyers[slot];
  // Sectors outside the map's extents keep their default value; serializeView() leaves them out as
  // well.
  forEachSectorInExtents([&](int, int, int, int s) { view.sectors[s] = knownSector(slot, s); });
  // The index into TransitTable is the fleet's destination. Other owners' fleets are left out
  // here, and parseView() refuses a view that holds one.
  forEachSectorInExtents([&](int, int, int, int s) {
    for (const FleetSlot& f : TransitTable[s])
      if (f.owner == slot && !isEmptyFleet(f)) view.fleets.push_back({s, f});
  });
  for (const EventMessage& entry : EventQueue)
    if (messageShownTo(entry, slot) && entry.text[0] != '\0')
      view.messages.push_back(fixedText(entry.text, true));
  // PlayerNames holds two texts for each player, the name and then the home's name: player 2 has
  // entries 4 and 5.
  for (int p = 0; p < kPlayerSlots; ++p) {
    ViewPlayer& player = view.players[p];
    copyText(player.name, fixedText(PlayerNames[2 * p]).c_str());
    copyText(player.homeName, fixedText(PlayerNames[2 * p + 1]).c_str());
    player.type = PlayerType[p];
    // An unused slot keeps the default standing, which is still written, so that the players' part
    // of the bytes has the same length in every view.
    if (PlayerType[p] != kNoPlayer) player.standing = knownStanding(slot, p);
  }
  return view;
}

// ---------------------------------------------------------------------------------------------
// Bytes
// ---------------------------------------------------------------------------------------------

namespace {

// Goes field by field instead of copying the struct, whose padding bytes have no fixed value and
// would upset hashes and differences. Signed bytes pass through uint8_t, so an owner of -1 travels
// as 255 and readFleet() turns it back into -1.
void writeFleet(ByteWriter& w, const Fleet& f) {
  w.i32(f.fighters);
  w.i32(f.destroyers);
  w.u8(static_cast<uint8_t>(f.combatRate));
  w.f64(f.techLevel);
  w.u8(f.turnsLeft);
  w.u8(static_cast<uint8_t>(f.owner));
}

// Checks no ranges and does not report running out of bytes; the caller must ask r.ok() and then
// test the fleet before using it.
Fleet readFleet(ByteReader& r) {
  Fleet f{};
  f.fighters = r.i32();
  f.destroyers = r.i32();
  f.combatRate = static_cast<int8_t>(r.u8());
  f.techLevel = r.f64();
  f.turnsLeft = r.u8();
  f.owner = static_cast<int8_t>(r.u8());
  return f;
}

// Each sector takes the same number of bytes whatever it holds, so a change in one does not shift
// those behind it and the difference between two views stays small.
void writeSector(ByteWriter& w, const SectorView& v) {
  w.u8(v.hasPlanet);
  w.bytes(reinterpret_cast<const uint8_t*>(v.name), kSectorNameBytes);
  w.f64(v.techLevel);
  w.f64(v.production);
  w.i32(v.defenses);
  w.u8(static_cast<uint8_t>(v.combatRate));
  w.i32(v.destroyerProgress);
  w.i32(v.morale);
  w.i32(v.textureId);
  w.u8(static_cast<uint8_t>(v.owner));
  writeFleet(w, v.ownerFleetCopy);
  writeFleet(w, v.allyFleetCopy);
  for (const Fleet& f : v.fleets) writeFleet(w, f);
  w.u8(v.infoAge);
  writePlan(w, v.plan);
}

// Takes the fields in writeSector()'s order. The values are still unchecked on return; parseView()
// tests the name, the contents and the age before it keeps the sector.
SectorView readSector(ByteReader& r) {
  SectorView v{};
  v.hasPlanet = r.u8();
  r.bytes(reinterpret_cast<uint8_t*>(v.name), kSectorNameBytes);
  v.techLevel = r.f64();
  v.production = r.f64();
  v.defenses = r.i32();
  v.combatRate = static_cast<int8_t>(r.u8());
  v.destroyerProgress = r.i32();
  v.morale = r.i32();
  v.textureId = r.i32();
  v.owner = static_cast<int8_t>(r.u8());
  v.ownerFleetCopy = readFleet(r);
  v.allyFleetCopy = readFleet(r);
  for (Fleet& f : v.fleets) f = readFleet(r);
  v.infoAge = r.u8();
  v.plan = readPlan(r);
  return v;
}

// The totals are signed and go out as their 64-bit pattern; readStanding() casts them back, so
// negative production survives the trip.
void writeStanding(ByteWriter& w, const KnownStanding& k) {
  w.i32(k.figures.planets);
  w.u64(static_cast<uint64_t>(k.figures.production));
  w.u64(static_cast<uint64_t>(k.figures.fighters));
  w.u64(static_cast<uint64_t>(k.figures.destroyers));
  w.u8(k.exact ? 1 : 0);
  w.u8(k.seen ? 1 : 0);
  w.u8(static_cast<uint8_t>(k.newestAge));
  w.u8(static_cast<uint8_t>(k.oldestAge));
}

// Standings sum what a game can reach over all sectors and flights.
constexpr int64_t kMaxStandingShips = int64_t{kMaxShipCount} * kSectorCount * (kSlotsPerSector + 7);
// The first factor is made 64 bits wide so that the product does not overflow an int.
// readStanding() allows the same size below zero.
constexpr int64_t kMaxStandingProduction = int64_t{INT32_MAX} * kSectorCount;

// Reads the whole record before judging it. A bad value does not end the function but marks the
// reader as failed, so the returned standing counts only if r.ok() still holds.
KnownStanding readStanding(ByteReader& r) {
  KnownStanding k;
  k.figures.planets = r.i32();
  k.figures.production = static_cast<int64_t>(r.u64());
  k.figures.fighters = static_cast<int64_t>(r.u64());
  k.figures.destroyers = static_cast<int64_t>(r.u64());
  const uint8_t exact = r.u8(), seen = r.u8();
  k.newestAge = r.u8();
  k.oldestAge = r.u8();
  // Checked while still bytes: a 2 turned straight into a bool would pass as true, though
  // writeStanding() writes only 0 or 1.
  if (exact > 1 || seen > 1) r.fail("a standing's flag is out of range");
  k.exact = exact == 1;
  k.seen = seen == 1;
  const SlotFigures& f = k.figures;
  if (f.planets < 0 || f.planets > kSectorCount)
    r.fail("a standing's planet count is out of range");
  if (f.production < -kMaxStandingProduction || f.production > kMaxStandingProduction)
    r.fail("a standing's production is out of range");
  if (f.fighters < -kMaxStandingShips || f.fighters > kMaxStandingShips ||
      f.destroyers < -kMaxStandingShips || f.destroyers > kMaxStandingShips)
    r.fail("a standing's ship count is out of range");
  // A greater age is older knowledge, so the newest may not exceed the oldest: 2 and 5 pass, 5 and
  // 2 are refused.
  if (k.newestAge > kMaxInfoAge || k.oldestAge > kMaxInfoAge || k.newestAge > k.oldestAge)
    r.fail("a standing's age is out of range");
  return k;
}

// A name of a fixed text: terminated, nothing but printable characters before its end.
bool nameValid(const char* text, size_t size) {
  // Searches within the array only, so an unterminated name is refused without reading past it. An
  // empty name is valid.
  const char* nul = static_cast<const char*>(std::memchr(text, '\0', size));
  if (!nul) return false;
  for (const char* c = text; c < nul; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) return false;
  return true;
}

// Always returns false, so that a check can set the error and leave in one statement. A null `why`
// gets a general sentence, since a null pointer must not be assigned to a string.
bool refuse(std::string& error, const char* why) {
  error = why ? why : "the view is damaged";
  return false;
}

}  // namespace

// The order of these writes is the format, and parseView() must mirror it.
Bytes serializeView(const SlotView& view) {
  Bytes out;
  // An estimate that saves reallocations while the bytes grow; a longer view still fits.
  out.reserve(size_t{300} * kSectorCount);
  ByteWriter w(out);
  w.u32(kViewMagic);
  w.u16(kViewFormat);
  w.u8(static_cast<uint8_t>(view.slot));
  w.i32(view.round);
  w.u8(static_cast<uint8_t>(view.currentPlayer));
  w.u8(view.optionFlags);
  w.u8(static_cast<uint8_t>(view.map.maxX));
  w.u8(static_cast<uint8_t>(view.map.maxY));
  w.u8(static_cast<uint8_t>(view.map.maxZ));
  w.u8(static_cast<uint8_t>(view.alliance.partner));
  w.u8(static_cast<uint8_t>(view.alliance.shareGiven));
  w.u8(static_cast<uint8_t>(view.alliance.shareReceived));
  w.u8(view.allianceAllowed);
  writePlan(w, view.defaultPlan);
  // No home, -1, becomes 0xffff here, which parseView() turns back before it checks the range.
  w.u16(static_cast<uint16_t>(view.homeSector));
  w.bytes(reinterpret_cast<const uint8_t*>(view.autoMoveTarget), sizeof view.autoMoveTarget);
  w.i32(view.autoMoveFighters);
  w.i32(view.autoMoveDestroyers);
  for (const ViewPlayer& p : view.players) {
    w.bytes(reinterpret_cast<const uint8_t*>(p.name), sizeof p.name);
    w.bytes(reinterpret_cast<const uint8_t*>(p.homeName), sizeof p.homeName);
    w.u8(p.type);
    writeStanding(w, p.standing);
  }
  // The sectors come before everything of varying length, so that they keep their places.
  for (int s = 0; s < kSectorCount; ++s)
    if (onMap(s, view.map)) writeSector(w, view.sectors[s]);
  // The count goes first because the fleets carry no end mark; the messages below do the same.
  w.u32(static_cast<uint32_t>(view.fleets.size()));
  for (const ViewFleet& f : view.fleets) {
    w.u16(static_cast<uint16_t>(f.destination));
    writeFleet(w, f.fleet);
  }
  w.u32(static_cast<uint32_t>(view.messages.size()));
  for (const std::string& m : view.messages) w.text(m);
  return out;
}

// On any failure `result` keeps its old value, since the fields go into a local view that is moved
// out at the very end.
bool parseView(const Bytes& bytes, SlotView& result, std::string& error) {
  ByteReader r(bytes.data(), bytes.size());
  if (r.u32() != kViewMagic || r.u16() != kViewFormat || !r.ok())
    return refuse(error, "the view is not of this program's format");
  SlotView view;
  view.slot = r.u8();
  view.round = r.i32();
  view.currentPlayer = static_cast<int8_t>(r.u8());
  view.optionFlags = r.u8();
  view.map.maxX = r.u8();
  view.map.maxY = r.u8();
  view.map.maxZ = r.u8();
  view.alliance.partner = static_cast<int8_t>(r.u8());
  view.alliance.shareGiven = static_cast<int8_t>(r.u8());
  view.alliance.shareReceived = static_cast<int8_t>(r.u8());
  view.allianceAllowed = r.u8();
  view.defaultPlan = readPlan(r);
  const int home = r.u16();
  view.homeSector = home == 0xffff ? -1 : home;
  r.bytes(reinterpret_cast<uint8_t*>(view.autoMoveTarget), sizeof view.autoMoveTarget);
  view.autoMoveFighters = r.i32();
  view.autoMoveDestroyers = r.i32();
  // Asked before the range checks, so that a view cut short is reported as that and not as some
  // field out of range.
  if (!r.ok()) return refuse(error, r.problem());
  // The slot was read as an unsigned byte, so it cannot be negative and the upper bound is enough.
  if (view.slot >= kConfigurableSlots) return refuse(error, "the view's slot is out of range");
  if (view.round < 0 || view.round > kMaxRound)
    return refuse(error, "the view's round is out of range");
  if (view.currentPlayer < -1 || view.currentPlayer >= kPlayerSlots)
    return refuse(error, "the view's current player is out of range");
  if (view.optionFlags & ~kOptionFlagBits) return refuse(error, "the view's options are unknown");
  // The extents follow from the options: a flat map has the single layer z = 0, any other the full
  // grid. This has to be settled before the first onMap() below, because the extents decide which
  // sectors the bytes contain.
  const int expectedZ = (view.optionFlags & kFlagPlain2DMap) ? 0 : kGridSide - 1;
  if (view.map.maxX != kGridSide - 1 || view.map.maxY != kGridSide - 1 ||
      view.map.maxZ != expectedZ)
    return refuse(error, "the view's map extents do not fit its options");
  if (const char* problem = allianceProblem(view.alliance)) return refuse(error, problem);
  // An alliance names its partner as slot plus one, so for slot 2 the value 3 would mean itself.
  if (view.alliance.partner == view.slot + 1)
    return refuse(error, "the view's slot is allied with itself");
  if (view.allianceAllowed > 1) return refuse(error, "the view's alliance flag is out of range");
  if (const char* problem = planProblem(view.defaultPlan)) return refuse(error, problem);
  if (view.homeSector != -1 &&
      (view.homeSector >= kSectorCount || !onMap(view.homeSector, view.map)))
    return refuse(error, "the view's home sector is not on the map");
  if (!autoMoveTargetValid(view.autoMoveTarget))
    return refuse(error, "the AUTOMOVE target is not up to three digits");
  for (int32_t count : {view.autoMoveFighters, view.autoMoveDestroyers})
    if (count < 0 || count > kMaxAutoMoveCount)
      return refuse(error, "an AUTOMOVE count is out of range");

  for (ViewPlayer& p : view.players) {
    r.bytes(reinterpret_cast<uint8_t*>(p.name), sizeof p.name);
    r.bytes(reinterpret_cast<uint8_t*>(p.homeName), sizeof p.homeName);
    p.type = r.u8();
    p.standing = readStanding(r);
    if (!r.ok()) return refuse(error, r.problem());
    if (!nameValid(p.name, sizeof p.name) || !nameValid(p.homeName, sizeof p.homeName))
      return refuse(error, "a player's name is damaged");
    if (p.type > kRoderick) return refuse(error, "a player type is out of range");
  }

  // No sector number is in the bytes; a sector is known by its place alone. The loop must
  // therefore skip exactly those serializeView() skips, or every later field would be read from
  // the wrong place.
  for (int s = 0; s < kSectorCount; ++s) {
    if (!onMap(s, view.map)) continue;
    const SectorView v = readSector(r);
    if (!r.ok()) return refuse(error, r.problem());
    if (!nameValid(v.name, sizeof v.name)) return refuse(error, "a sector's name is damaged");
    if (const char* problem = sectorViewProblem(v, ViewKind::kKnowledge))
      return refuse(error, problem);
    if (v.infoAge > kMaxInfoAge) return refuse(error, "a sector's age is out of range");
    view.sectors[s] = v;
  }

  const uint32_t fleetCount = r.u32();
  // Each fleet takes bytes of the view, so a count beyond what is left is refused at once.
  if (!r.ok() || fleetCount > size_t{kSectorCount} * kSlotsPerSector || fleetCount > r.left())
    return refuse(error, "the view's fleet count is out of range");
  // Reserves memory only after the count has passed its limits, so a false count cannot ask for a
  // huge block.
  view.fleets.reserve(fleetCount);
  for (uint32_t i = 0; i < fleetCount; ++i) {
    ViewFleet f;
    f.destination = r.u16();
    f.fleet = readFleet(r);
    if (!r.ok()) return refuse(error, r.problem());
    if (!onMap(f.destination, view.map)) return refuse(error, "a fleet flies off the map");
    if (f.fleet.owner != view.slot) return refuse(error, "a fleet in flight is another slot's");
    if (isEmptyFleet(f.fleet)) return refuse(error, "a fleet in flight holds no ships");
    if (const char* problem = transitSlotProblem(f.fleet)) return refuse(error, problem);
    view.fleets.push_back(f);
  }
  const uint32_t messageCount = r.u32();
  if (!r.ok() || messageCount > kEventEntries)
    return refuse(error, "the view's message count is out of range");
  for (uint32_t i = 0; i < messageCount; ++i) {
    std::string text = r.text(kEventTextSize - 1, true);
    if (!r.ok()) return refuse(error, r.problem());
    view.messages.push_back(std::move(text));
  }
  // Extra bytes mean that writer and reader disagree about the layout, even if each field passed
  // its check.
  if (!r.atEnd()) return refuse(error, "the view has bytes left over");
  result = std::move(view);
  return true;
}

// Takes no key, so host and client get the same number from the same bytes. It covers the
// serialized view, not its compressed form.
uint64_t viewHash(const Bytes& viewBytes) {
  startSodium();
  uint8_t hash[8];
  crypto_generichash(hash, sizeof hash, viewBytes.data(), viewBytes.size(), nullptr, 0);
  ByteReader r(hash, sizeof hash);
  return r.u64();
}

// Sixteen digits and the NUL make 17 bytes. Leading zeros are kept: 255 gives "00000000000000ff".
std::string viewHashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Full views and updates
// ---------------------------------------------------------------------------------------------

namespace {

// compressBound() gives the room for the worst case, and compress2() then sets `size` to what it
// used. A failure gives empty bytes, which inflated() refuses at the other end.
Bytes compressed(const Bytes& raw) {
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), raw.size(), Z_BEST_SPEED) != Z_OK) return {};
  out.resize(size);
  return out;
}

// Unpacks `in` into `out`, which may not grow past kMaxViewBytes; false for a damaged stream,
// one that does not end, or one that unpacks to more.
bool inflated(const Bytes& in, Bytes& out) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  // zlib may declare its input pointer without const, but inflate() does not write to the input.
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  uint8_t chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    // Each pass unpacks at most 16384 bytes and checks the total before adding them, so `out`
    // stays within the limit however far the stream would expand. Exactly 8 MiB, or 512 full
    // chunks, passes; one byte more sets an error status and ends the loop.
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - z.avail_out;
    if (out.size() + produced > kMaxViewBytes) status = Z_MEM_ERROR;
    if (status == Z_OK || status == Z_STREAM_END) out.insert(out.end(), chunk, chunk + produced);
    if (status == Z_OK && produced == 0 && z.avail_in == 0) status = Z_DATA_ERROR;  // cut short
  }
  // Bytes behind the end of the stream count as damage too.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  // Reached however the loop ended, because zlib's state must be released after every successful
  // inflateInit().
  inflateEnd(&z);
  return whole;
}

// A run of unchanged bytes shorter than this is sent with the changes around it.
constexpr size_t kShortestSkip = 8;

// What differs between two views' bytes: `after`'s length, then runs of (bytes to skip, bytes
// that changed, the changed bytes XOR `before`'s). Bytes past the end of `before` count as
// zeros there.
Bytes difference(const Bytes& before, const Bytes& after) {
  auto changed = [&](size_t i) { return after[i] != (i < before.size() ? before[i] : 0); };
  Bytes diff;
  ByteWriter w(diff);
  w.u32(static_cast<uint32_t>(after.size()));
  size_t at = 0;  // the first byte not yet described
  size_t i = 0;
  while (i < after.size()) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    // Extends the run until eight unchanged bytes in a row, or the end of the view. With changes
    // at 2, 5 and 15 of 20 bytes, the first run covers 2 to 5, as only two equal bytes lie
    // between; the second skips 9 and holds byte 15 alone.
    size_t end = i + 1, same = 0;
    while (end < after.size() && same < kShortestSkip) {
      same = changed(end) ? 0 : same + 1;
      ++end;
    }
    // Takes the unchanged bytes at the tail off again, so a run ends with a changed byte.
    end -= same;
    w.u32(static_cast<uint32_t>(i - at));
    w.u32(static_cast<uint32_t>(end - i));
    // Unchanged bytes inside a run come out as zeros, and XOR lets applyDifference() restore the
    // new byte from the held one.
    for (size_t k = i; k < end; ++k) w.u8(after[k] ^ (k < before.size() ? before[k] : 0));
    at = i = end;
  }
  return diff;
}

// `held` changed by the runs of `diff`; false when a run leaves the view or the view would
// pass kMaxViewBytes.
bool applyDifference(const Bytes& diff, const Bytes& held, Bytes& view) {
  ByteReader r(diff.data(), diff.size());
  const size_t length = r.u32();
  if (!r.ok() || length > kMaxViewBytes) return false;
  // `view` must not be the same object as `held`, which this would wipe before it is copied. Bytes
  // beyond the held view start as zeros, just as difference() counted them; a shorter new view
  // drops the held tail.
  view.assign(length, 0);
  const size_t kept = std::min(length, held.size());
  if (kept > 0) std::memcpy(view.data(), held.data(), kept);
  size_t at = 0;
  while (r.ok() && !r.atEnd()) {
    const size_t skip = r.u32(), count = r.u32();
    // The order of the tests keeps the subtractions from wrapping: `at` never passes `length`, and
    // `skip` is known to fit before it is subtracted. With length 10 and at 6, a skip of 3 leaves
    // room for one byte, so a count of 2 is refused.
    if (!r.ok() || skip > length - at || count > length - at - skip || count > r.left())
      return false;
    at += skip;
    for (size_t k = 0; k < count; ++k) view[at + k] ^= r.u8();
    at += count;
  }
  return r.ok();
}

}  // namespace

FullView fullViewMessage(const Bytes& viewBytes) {
  return {viewHash(viewBytes), compressed(viewBytes)};
}

// Carries the hashes of both views: the first lets the client see that it holds the right base,
// the second that the result is right. Unchanged views still give a valid message whose difference
// is just the length.
ViewUpdate viewUpdateMessage(const Bytes& before, const Bytes& after) {
  return {viewHash(before), viewHash(after), compressed(difference(before, after))};
}

// Does not look at what `held` contained, so it also serves to start afresh. It vouches for the
// bytes only; their fields are checked by parseView().
bool applyFullView(const FullView& message, Bytes& held, std::string& error) {
  Bytes view;
  if (!inflated(message.compressed, view)) return refuse(error, "a view does not unpack");
  if (viewHash(view) != message.hash) return refuse(error, "a view does not make its hash");
  held = std::move(view);
  return true;
}

bool applyViewUpdate(const ViewUpdate& message, Bytes& held, std::string& error) {
  // Comes before any unpacking: XOR on another base would yield wrong bytes. Since each update
  // builds on the one before, updates must be applied in the order they were made.
  if (held.empty() || viewHash(held) != message.baseHash)
    return refuse(error, "an update is for a view this client does not hold");
  Bytes diff, view;
  if (!inflated(message.compressed, diff)) return refuse(error, "an update does not unpack");
  if (!applyDifference(diff, held, view)) return refuse(error, "an update does not fit the view");
  if (viewHash(view) != message.hash) return refuse(error, "an update does not make its hash");
  // Replaced only after the hash matches, so a refused update leaves the old view whole and usable
  // as a base.
  held = std::move(view);
  return true;
}
