/*
 * Keeps a list of the orders given in a game and turns each entry into a line of text and back.
 * logCommandStart and logCommandEnd go around an order being applied and measure random draws
 * against a shared mark, so that the list holds the draws made between orders. Writer and
 * readCommand are mirror images: a field added or moved in one needs the same change in the other,
 * as does a letter in the table they share through the kind.
 */
#include "rules/command_log.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "state/game_rand.h"
#include "state/value_ranges.h"

namespace {

constexpr char kKinds[] = "LPDGFAHORXE";  // one letter per kind, in the variant's order
static_assert(sizeof kKinds - 1 == std::variant_size_v<Command>);

// The leading blank separates this field from the one before. A blank, a sign, 19 digits and the
// closing zero fit in 24 characters.
void appendInt(std::string& out, long long v) {
  char text[24];
  std::snprintf(text, sizeof text, " %lld", v);
  out += text;
}

void appendPlan(std::string& out, const ProductionPlan& plan) {
  for (uint8_t share : plan.shares) appendInt(out, share);
  for (uint8_t code : plan.order) appendInt(out, code);
  appendInt(out, plan.absolute);
}

// The fields of a line after its kind letter.
struct Fields {
  std::vector<std::string> words;
  size_t next = 0;
  bool ok = true;

  long long number(long long low, long long high) {
    // An error sticks: `ok` is never set back to true, so callers can read all fields in a row and
    // test once at the end.
    if (next >= words.size()) return ok = false, 0;
    const std::string& w = words[next++];
    long long v = 0;
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character that is no digit, so the test of `end` is what
    // refuses a word like "12x".
    if (error != std::errc() || end != w.data() + w.size() || v < low || v > high) ok = false;
    return v;
  }
  int integer() { return static_cast<int>(number(INT32_MIN, INT32_MAX)); }
  ProductionPlan plan() {
    ProductionPlan p{};
    // The range given to number() makes the cast lossless for a valid field. Shares, order and the
    // absolute flag come in the order appendPlan wrote them.
    for (uint8_t& share : p.shares) share = static_cast<uint8_t>(number(0, 255));
    for (uint8_t& code : p.order) code = static_cast<uint8_t>(number(0, 255));
    p.absolute = static_cast<uint8_t>(number(0, 255));
    return p;
  }
  bool done() const { return ok && next == words.size(); }
};

struct Writer {
  std::string& out;
  void operator()(const LaunchFleet& c) const {
    for (int v : {c.from, c.to, c.fighters, c.destroyers}) appendInt(out, v);
  }
  void operator()(const SetPlanetPlan& c) const {
    appendInt(out, c.sector);
    appendPlan(out, c.plan);
  }
  void operator()(const SetDefaultPlan& c) const { appendPlan(out, c.plan); }
  void operator()(const SetAllPlans& c) const { appendPlan(out, c.plan); }
  void operator()(const SetAutoMoveFields& c) const {
    appendInt(out, c.fighters);
    appendInt(out, c.destroyers);
    out += ' ';
    // An empty target is written as "-", because an empty word could not be told from a stray
    // blank.
    out += c.target[0] == '\0' ? "-" : std::string(c.target, strnlen(c.target, 3));
  }
  void operator()(const AutoMoveDoIt& c) const {
    for (int v : {c.fighters, c.destroyers, c.target}) appendInt(out, v);
  }
  void operator()(const SetHome& c) const {
    for (int v : {c.x, c.y, c.z}) appendInt(out, v);
  }
  void operator()(const ProposeAlliance& c) const {
    for (int v : {c.partner, c.offered, c.wanted}) appendInt(out, v);
  }
  void operator()(const AnswerAlliance& c) const { appendInt(out, c.accept ? 1 : 0); }
  void operator()(const DissolveAlliance&) const {}
  void operator()(const EndTurn&) const {}
};

bool readCommand(char kind, Fields& f, Command& command) {
  switch (kind) {
    case 'L': {
      // Declarators and braced initialisers are evaluated from left to right, so the fields are
      // taken in the order they were written. Function arguments would not guarantee that.
      const int from = f.integer(), to = f.integer(), fighters = f.integer();
      command = LaunchFleet{from, to, fighters, f.integer()};
      break;
    }
    case 'P': {
      const int sector = f.integer();
      command = SetPlanetPlan{sector, f.plan()};
      break;
    }
    case 'D':
      command = SetDefaultPlan{f.plan()};
      break;
    case 'G':
      command = SetAllPlans{f.plan()};
      break;
    case 'F': {
      SetAutoMoveFields c{};
      c.fighters = f.integer();
      c.destroyers = f.integer();
      // This word is taken directly, not through number(), so the end of the line has to be tested
      // here.
      if (f.next >= f.words.size()) return false;
      const std::string& target = f.words[f.next++];
      if (target != "-") {
        if (target.empty() || target.size() > 3 ||
            target.find_first_not_of("0123456789") != std::string::npos)
          return false;
        copyText(c.target, target.c_str());
      }
      command = c;
      break;
    }
    case 'A': {
      const int fighters = f.integer(), destroyers = f.integer();
      command = AutoMoveDoIt{fighters, destroyers, f.integer()};
      break;
    }
    case 'H': {
      const int x = f.integer(), y = f.integer();
      command = SetHome{x, y, f.integer()};
      break;
    }
    case 'O': {
      const int partner = f.integer(), offered = f.integer();
      command = ProposeAlliance{partner, offered, f.integer()};
      break;
    }
    case 'R':
      command = AnswerAlliance{f.number(0, 1) == 1};
      break;
    case 'X':
      command = DissolveAlliance{};
      break;
    case 'E':
      command = EndTurn{};
      break;
    default:
      return false;
  }
  // Also refuses leftover words: an L line with five numbers fails although its first four are
  // valid.
  return f.done();
}

// Borrowed from the caller: the vector must live until setCommandLog is given another one or
// nullptr.
std::vector<LoggedCommand>* activeLog = nullptr;
unsigned long long drawMark = 0;

}  // namespace

void setCommandLog(std::vector<LoggedCommand>* log) {
  activeLog = log;
  drawMark = gameRandTotalDraws();
}

void restartCommandLog() {
  drawMark = gameRandTotalDraws();
}

void logCommandStart(int slot, const Command& command) {
  if (!activeLog) return;
  const unsigned long long now = gameRandTotalDraws();
  // With the mark at 100 and a total of 107, the entry gets 7 draws. The order is logged before it
  // is applied, so an EndTurn carries the round in which it was given.
  activeLog->push_back({roundNumber, slot, now - drawMark, command});
  // An answer applied inside a proposal is logged before the proposal ends, so its draws must
  // count from the proposal's start.
  drawMark = now;
}

void logCommandEnd() {
  // Moves the mark past the draws the order made itself; a replay makes those again by applying
  // the order.
  if (activeLog) drawMark = gameRandTotalDraws();
}

std::string formatLoggedCommand(const LoggedCommand& entry) {
  std::string out = "c";
  appendInt(out, entry.round);
  appendInt(out, entry.slot);
  appendInt(out, static_cast<long long>(entry.draws));
  out += ' ';
  out += kKinds[entry.command.index()];
  std::visit(Writer{out}, entry.command);
  return out;
}

bool parseLoggedCommand(const std::string& line, LoggedCommand& entry) {
  if (line.size() > kMaxLogLineLength) return false;
  Fields f;
  size_t at = 0;
  // The `<=` lets a trailing blank yield an empty last word, which is then refused as a field.
  // Skipping it would accept text that formatLoggedCommand does not write.
  while (at <= line.size()) {
    const size_t space = line.find(' ', at);
    const size_t end = space == std::string::npos ? line.size() : space;
    f.words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (f.words.size() < 5 || f.words[0] != "c" || f.words[4].size() != 1) return false;
  f.next = 1;
  LoggedCommand read{};
  read.round = static_cast<int32_t>(f.number(0, kMaxRound));
  read.slot = static_cast<int>(f.number(0, kPlayerSlots - 1));
  read.draws = static_cast<uint64_t>(f.number(0, static_cast<long long>(kMaxLoggedDraws)));
  const char kind = f.words[4][0];
  // Word 4 is the kind letter, as in "c 3 0 7 E", so the arguments begin at word 5.
  f.next = 5;
  if (!f.ok || !readCommand(kind, f, read.command)) return false;
  entry = read;
  return true;
}
