/*
 * Holds the sink in use, tells who may know of a battle, and converts a record to lines of text
 * and back. The writing and reading halves mirror each other: the order of tags and values in
 * formatBattleRecord() is exactly what parseBattleRecord() and its helpers expect, so a change to
 * one needs the same change in the other. Facts that still have their default value are mostly
 * left out and come back from the defaults of a fresh record. The reader remembers its first
 * failure, and the caller's position moves only after a whole record has been accepted.
 */
#include "rules/battle_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "state/value_ranges.h"

namespace {

BattleSink* sinkInUse = nullptr;

// ---------------------------------------------------------------------------------------------
// Writing: one line per fact, a tag and its values separated by blanks; names in quotes with
// a backslash, a quote, a control character or a byte above 126 as \xHH.
// ---------------------------------------------------------------------------------------------

class LineWriter {
 public:
  // Every value writes its own leading blank, which LineReader::blank() consumes, and each call
  // returns the writer so that a line can be chained up to end().
  explicit LineWriter(std::string& out) : out_(out) {}
  LineWriter& tag(const char* name) {
    out_ += name;
    return *this;
  }
  LineWriter& i(long long v) {
    char field[32];
    std::snprintf(field, sizeof field, " %lld", v);
    out_ += field;
    return *this;
  }
  // The shortest text that reads back as exactly `v` (a double or a float).
  template <typename Real>
  LineWriter& d(Real v) {
    // The overload for the actual type matters: 0.1f is written as 0.1, whereas widened to double
    // it would need 0.10000000149011612. to_chars adds no NUL, so the length comes from r.ptr.
    char field[40];
    const auto r = std::to_chars(field, field + sizeof field, v);
    out_ += ' ';
    out_.append(field, r.ptr);
    return *this;
  }
  LineWriter& s(const char* text) {
    out_ += " \"";
    // Read as unsigned so that a byte such as 0xE9 prints as \xE9; a negative char would be
    // widened and print more than two digits.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
      if (*c < 0x20 || *c > 0x7e || *c == '\\' || *c == '"') {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02X", *c);
        out_ += code;
      } else {
        out_ += static_cast<char>(*c);
      }
    }
    out_ += '"';
    return *this;
  }
  void end() { out_ += '\n'; }

 private:
  std::string& out_;
};

void writePlanet(LineWriter& w, const char* tag, const BattlePlanet& p) {
  w.tag(tag).i(p.hasPlanet).i(p.owner).d(p.techLevel).d(p.production).i(p.defenses).i(p.morale);
  w.s(p.name).end();
}

// ---------------------------------------------------------------------------------------------
// Reading: the same lines, every value checked against the range a game can reach.
// ---------------------------------------------------------------------------------------------

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// pos_ stays at the start of the current line until end() accepts it, while at_ moves through the
// values and eol_ marks the line break. After one failure every further value or line fails too,
// so calls can be chained with && and checked once.
class LineReader {
 public:
  LineReader(const std::string& text, size_t& pos) : text_(text), pos_(pos) {}

  // The tag of the next line, without taking the line; empty at the end of the text or when
  // the text does not end with a line break.
  std::string peekTag() const {
    // Without a line break the tag counts as empty, so a last line that was cut off matches no
    // tag.
    const size_t eol = text_.find('\n', pos_);
    if (eol == std::string::npos) return "";
    size_t end = pos_;
    while (end < eol && text_[end] != ' ') ++end;
    return text_.substr(pos_, end - pos_);
  }
  // Takes the next line when its tag is `tag`.
  bool line(const char* tag) {
    if (peekTag() != tag) return fail();
    eol_ = text_.find('\n', pos_);
    // The cursor stops right behind the tag, where the blank of the first value must follow.
    at_ = pos_ + std::strlen(tag);
    return ok_;
  }
  // Ends the line: nothing may follow its last value.
  bool end() {
    if (!ok_ || at_ != eol_) return fail();
    pos_ = eol_ + 1;
    return true;
  }
  template <typename T>
  bool i(T& out, long long lowest, long long highest) {
    if (!blank()) return fail();
    // Parsed wide and checked before the cast, so a mask of 256 is refused rather than becoming 0
    // in a uint8_t. The bounds passed in must therefore fit T.
    long long v = 0;
    const auto r = std::from_chars(text_.data() + at_, text_.data() + eol_, v);
    if (r.ec != std::errc() || v < lowest || v > highest) return fail();
    at_ = static_cast<size_t>(r.ptr - text_.data());
    out = static_cast<T>(v);
    return true;
  }
  template <typename T>
  bool d(T& out, double lowest, double highest) {
    if (!blank()) return fail();
    // Parsed as T itself, so a float gets back the exact value that d() wrote.
    T v = 0;
    const auto r = std::from_chars(text_.data() + at_, text_.data() + eol_, v);
    // from_chars also accepts "nan" and "inf", and a NaN would pass both range comparisons, hence
    // the separate finiteness test.
    if (r.ec != std::errc() || !std::isfinite(v) || v < lowest || v > highest) return fail();
    at_ = static_cast<size_t>(r.ptr - text_.data());
    out = v;
    return true;
  }
  // A quoted text that fits `size` bytes with its terminating NUL.
  bool s(char* out, size_t size) {
    if (!blank() || at_ >= eol_ || text_[at_] != '"') return fail();
    ++at_;
    size_t n = 0;
    while (at_ < eol_ && text_[at_] != '"') {
      char c = text_[at_];
      if (c == '\\') {
        // An escape takes four characters, and all of them must lie before the line break.
        if (at_ + 3 >= eol_ || text_[at_ + 1] != 'x') return fail();
        const int high = hexDigit(text_[at_ + 2]), low = hexDigit(text_[at_ + 3]);
        // \x00 is refused because it would end the name early.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return fail();
        c = static_cast<char>(high * 16 + low);
        // Stops on the last hex digit; the shared increment below steps past it.
        at_ += 3;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        return fail();
      }
      // One byte stays free for the NUL: a buffer of 23 takes at most 22 characters.
      if (n + 1 >= size) return fail();
      out[n++] = c;
      ++at_;
    }
    // The line ended before the closing quote.
    if (at_ >= eol_) return fail();
    ++at_;
    out[n] = '\0';
    return true;
  }
  bool ok() const { return ok_; }

 private:
  bool blank() {
    if (!ok_ || at_ >= eol_ || text_[at_] != ' ') return false;
    ++at_;
    return true;
  }
  bool fail() {
    ok_ = false;
    return false;
  }
  const std::string& text_;
  size_t& pos_;
  size_t at_ = 0, eol_ = 0;
  bool ok_ = true;
};

constexpr long long kInt32Min = std::numeric_limits<int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<int32_t>::max();

// Reads the values in the order writePlanet() writes them; the tag tells the planet before the
// battle from the one after it.
bool readPlanet(LineReader& r, const char* tag, BattlePlanet& p) {
  return r.line(tag) && r.i(p.hasPlanet, 0, 1) && r.i(p.owner, kOwnerNone, kPlayerSlots - 1) &&
         r.d(p.techLevel, -kMaxTechLevel, kMaxTechLevel) &&
         r.d(p.production, -kMaxProduction, kMaxProduction) && r.i(p.defenses, 0, kMaxDefenses) &&
         r.i(p.morale, -kMaxMorale, kMaxMorale) && r.s(p.name, sizeof p.name) && r.end();
}

bool readSide(LineReader& r, BattleRecord& out) {
  int k = 0;
  if (!r.line("side") || !r.i(k, 0, kFleetSides - 1)) return false;
  // The index comes first on the line because it selects the entry to fill. An entry that already
  // has ships can only come from an earlier line with the same index.
  BattleSide& side = out.sides[k];
  // A side is listed once, and only a side with ships.
  if (side.present()) return false;
  return r.i(side.fighters, 0, kMaxShipCount) && r.i(side.destroyers, 0, kMaxShipCount) &&
         (side.fighters > 0 || side.destroyers > 0) &&
         r.d(side.techLevel, -kMaxTechLevel, kMaxTechLevel) &&
         r.i(side.combatRate, 0, kMaxCombatRate) && r.i(side.defending, 0, 1) &&
         r.d(side.shareThrough, 0.0, 1.0) && r.i(side.fightersLeft, 0, kMaxShipCount) &&
         r.i(side.destroyersLeft, 0, kMaxShipCount) && r.s(side.name, sizeof side.name) && r.end();
}

bool readAttack(LineReader& r, BattleAttack& a) {
  const int last = kFleetSides - 1;
  if (!(r.line("attack") && r.i(a.attacker, 0, last) && r.i(a.target, 0, last) &&
        a.attacker != a.target && r.i(a.fighterHits, kInt32Min, kInt32Max) &&
        r.d(a.fighterShare, 0.0, 1.0) && r.i(a.fightersLost, kInt32Min, kInt32Max) &&
        r.i(a.overflowLost, kInt32Min, kInt32Max) && r.i(a.strike, 0, kInt32Max) &&
        r.i(a.destroyerHits, kInt32Min, kInt32Max) && r.d(a.destroyerShare, 0.0, 1.0) &&
        r.i(a.destroyersLost, kInt32Min, kInt32Max) && r.i(a.absorbedLost, kInt32Min, kInt32Max) &&
        r.end()))
    return false;
  // This line and the next are optional, and their presence is what sets the flag. They must
  // follow their attack in this order, wrecks before bombard.
  if (r.peekTag() == "wrecks") {
    a.wrecksStudied = 1;
    if (!(r.line("wrecks") && r.d(a.wrecksTLBefore, -kMaxTechLevel, kMaxTechLevel) &&
          r.d(a.wrecksTLAfter, -kMaxTechLevel, kMaxTechLevel) && r.end()))
      return false;
  }
  if (r.peekTag() == "bombard") {
    a.bombarded = 1;
    if (!(r.line("bombard") && r.i(a.defensesBefore, 0, kMaxDefenses) &&
          r.i(a.defensesAfter, 0, kMaxDefenses) &&
          r.d(a.bombardTLBefore, -kMaxTechLevel, kMaxTechLevel) &&
          r.d(a.bombardTLAfter, -kMaxTechLevel, kMaxTechLevel) &&
          r.d(a.productionBefore, -kMaxProduction, kMaxProduction) &&
          r.d(a.productionAfter, -kMaxProduction, kMaxProduction) && r.i(a.planetDestroyed, 0, 1) &&
          r.end()))
      return false;
  }
  return true;
}

bool readRound(LineReader& r, int number, BattleRound& round) {
  int index = 0;
  // Giving the same lower and upper bound forces the exact round number, so rounds cannot be
  // missing, repeated or swapped.
  if (!(r.line("round") && r.i(index, number, number) && r.i(round.cutShort, 0, 1))) return false;
  for (int8_t& k : round.order)
    if (!r.i(k, 0, kFleetSides - 1)) return false;
  if (!r.end()) return false;
  // Sides without an initiative line keep the zeros of the fresh record, matching the writer,
  // which skips a side whose score and surge are both 0.
  while (r.peekTag() == "initiative") {
    int k = 0;
    if (!(r.line("initiative") && r.i(k, 0, kFleetSides - 1) &&
          r.i(round.initiative[k], kInt32Min, kInt32Max) &&
          r.i(round.surge[k], kInt32Min, kInt32Max) && r.end()))
      return false;
  }
  while (r.peekTag() == "attack") {
    // Checked before the count is used as an index, so one attack line too many is refused instead
    // of written past the array.
    if (round.attackCount >= kFleetSides) return false;
    if (!readAttack(r, round.attacks[round.attackCount++])) return false;
  }
  while (r.peekTag() == "left") {
    int k = 0;
    if (!(r.line("left") && r.i(k, 0, kFleetSides - 1) &&
          r.i(round.fightersLeft[k], 0, kMaxShipCount) &&
          r.i(round.destroyersLeft[k], 0, kMaxShipCount) && r.end()))
      return false;
  }
  return true;
}

}  // namespace

void setBattleSink(BattleSink* sink) {
  // Only the pointer is kept, so the sink must outlive its use here or be replaced first.
  sinkInUse = sink;
}

BattleSink* battleSink() {
  return sinkInUse;
}

bool battleKnownTo(const BattleRecord& record, int viewer) {
  if (!record.fogged) return true;
  // The range test keeps the shift within the eight bits of the mask; for viewer 2 the bit tested
  // is 4. A viewer outside 0..7 knows of no fogged battle.
  return viewer >= 0 && viewer < 8 && (record.mask & (1u << viewer)) != 0;
}

bool battleInvolves(const BattleRecord& record, int slot) {
  if (!isPlayerSlot(slot)) return false;
  // Fleets index 0 is the neutral side, so player slot 0 is found at index 1. Ships are counted as
  // they stood at the start, so a side that was wiped out still took part.
  return record.before.owner == slot || record.sides[slot + 1].present();
}

std::string formatBattleRecord(const BattleRecord& r) {
  std::string out;
  LineWriter w(out);
  w.tag("battle").i(r.round).i(r.sector).i(r.mask).i(r.fogged).i(r.enemies).i(r.allyIndex).end();
  writePlanet(w, "before", r.before);
  for (int k = 0; k < kFleetSides; ++k) {
    const BattleSide& s = r.sides[k];
    // Absent sides get no line; the reader counts the lines and wants at least two.
    if (!s.present()) continue;
    w.tag("side").i(k).i(s.fighters).i(s.destroyers).d(s.techLevel).i(s.combatRate);
    w.i(s.defending).d(s.shareThrough).i(s.fightersLeft).i(s.destroyersLeft).s(s.name).end();
  }
  for (int n = 0; n < kBattleRounds; ++n) {
    const BattleRound& round = r.rounds[n];
    w.tag("round").i(n + 1).i(round.cutShort);
    for (int8_t k : round.order) w.i(k);
    w.end();
    for (int k = 0; k < kFleetSides; ++k)
      if (round.initiative[k] != 0 || round.surge[k] != 0)
        w.tag("initiative").i(k).i(round.initiative[k]).i(round.surge[k]).end();
    // The second condition keeps the loop inside the array whatever the count says.
    for (int i = 0; i < round.attackCount && i < kFleetSides; ++i) {
      const BattleAttack& a = round.attacks[i];
      w.tag("attack").i(a.attacker).i(a.target).i(a.fighterHits).d(a.fighterShare);
      w.i(a.fightersLost).i(a.overflowLost).i(a.strike).i(a.destroyerHits).d(a.destroyerShare);
      w.i(a.destroyersLost).i(a.absorbedLost).end();
      if (a.wrecksStudied) w.tag("wrecks").d(a.wrecksTLBefore).d(a.wrecksTLAfter).end();
      if (a.bombarded) {
        w.tag("bombard").i(a.defensesBefore).i(a.defensesAfter).d(a.bombardTLBefore);
        w.d(a.bombardTLAfter).d(a.productionBefore).d(a.productionAfter);
        w.i(a.planetDestroyed).end();
      }
    }
    for (int k = 0; k < kFleetSides; ++k)
      if (round.fightersLeft[k] != 0 || round.destroyersLeft[k] != 0)
        w.tag("left").i(k).i(round.fightersLeft[k]).i(round.destroyersLeft[k]).end();
  }
  // Without a capture line the reader keeps the default winner of -1.
  if (r.winner >= 0)
    w.tag("capture").i(r.winner).i(r.techCaptured).d(r.capturedTLBefore).d(r.capturedTLAfter).end();
  w.tag("outcome").i(static_cast<int>(r.outcome)).end();
  writePlanet(w, "after", r.after);
  // The closing line lets the reader tell a complete record from one cut off after its last fact.
  w.tag("end").end();
  return out;
}

bool parseBattleRecord(const std::string& text, size_t& pos, BattleRecord& out,
                       std::string* problem) {
  out = BattleRecord{};
  // The reader advances this copy, so a failure leaves the caller's `pos` where it was.
  size_t at = pos;
  LineReader r(text, at);
  auto fail = [&] {
    if (problem) {
      // Lines are counted from the start of the text.
      size_t line = 1;
      for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
      *problem = "line " + std::to_string(line) + " is damaged";
    }
    out = BattleRecord{};
    return false;
  };
  if (!(r.line("battle") && r.i(out.round, 0, kMaxRound) && r.i(out.sector, 0, kSectorCount - 1) &&
        r.i(out.mask, 0, 255) && r.i(out.fogged, 0, 1) && r.i(out.enemies, 1, kFleetSides - 1) &&
        r.i(out.allyIndex, 0, kFleetSides - 1) && r.end()))
    return fail();
  if (!readPlanet(r, "before", out.before)) return fail();
  int sides = 0;
  while (r.peekTag() == "side") {
    if (!readSide(r, out)) return fail();
    ++sides;
  }
  // readSide() refuses repeats, so this counts distinct sides; a battle needs two.
  if (sides < 2) return fail();
  for (int n = 0; n < kBattleRounds; ++n)
    if (!readRound(r, n + 1, out.rounds[n])) return fail();
  // Read after the sides because the winner must be one of those listed.
  if (r.peekTag() == "capture") {
    if (!(r.line("capture") && r.i(out.winner, 0, kFleetSides - 1) &&
          out.sides[out.winner].present() && r.i(out.techCaptured, 0, 1) &&
          r.d(out.capturedTLBefore, -kMaxTechLevel, kMaxTechLevel) &&
          r.d(out.capturedTLAfter, -kMaxTechLevel, kMaxTechLevel) && r.end()))
      return fail();
  }
  int outcome = 0;
  // The range 0..2 covers exactly the values of BattleOutcome, which makes the cast below valid.
  if (!(r.line("outcome") && r.i(outcome, 0, 2) && r.end())) return fail();
  out.outcome = static_cast<BattleOutcome>(outcome);
  if (!readPlanet(r, "after", out.after)) return fail();
  if (!(r.line("end") && r.end())) return fail();
  pos = at;
  return true;
}
