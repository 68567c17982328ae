/*
 * Keeps the standings and messages shown to human players in memory and converts them to and from
 * a line-based text. New entries go into the global GameHistory; saving formats it into a sidecar,
 * and loading empties it, reads the sidecar beside the saved game and parses the text back. The
 * formatter and the parser must agree on tags, field order and escaping. One bad line rejects the
 * whole text, so a history is never half loaded.
 */
#include "state/round_history.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

RoundHistory GameHistory;

namespace {

// The first line of a history file; the number is the version of the format.
constexpr const char* kHistoryHeader = "Vorquendalithsar history 1";
constexpr const char* kSampleTag = "sample";
constexpr const char* kMessageTag = "message";
constexpr const char* kHistorySuffix = ".history";

// Takes the wide type so that a parsed number is tested before it is narrowed to int8_t: 256 would
// otherwise turn into slot 0.
bool isViewer(long long viewer) {
  return viewer >= 0 && viewer < kConfigurableSlots;
}

// Message texts are written as printable ASCII: a backslash, a control character or a byte
// above 126 becomes \xHH, so that every record stays on its one line.
std::string escapeText(const std::string& text) {
  // A text a\b is written as a\x5Cb; escaping the backslash itself keeps a literal \x41 in a
  // message from being read back as A.
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7e || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool unescapeText(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    // An escape takes four characters. For \x41 at i = 0 in a text of size 4, i + 3 is 3 and
    // passes; with one digit missing the size is 3 and the text is refused.
    if (i + 3 >= in.size()) return false;
    if (in[i + 1] != 'x') return false;
    const int high = hexDigit(in[i + 2]), low = hexDigit(in[i + 3]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

// Reads one whole decimal number of `text` at `pos` (after one blank) into `value`.
bool readNumber(const std::string& text, size_t& pos, long long& value) {
  // strtoll would itself skip blanks and accept a plus sign, so exactly one blank and then a digit
  // or a minus are demanded first. On success pos stands just behind the number, ready for the
  // next call.
  if (pos >= text.size() || text[pos] != ' ') return false;
  ++pos;
  const char* start = text.c_str() + pos;
  if (!(*start == '-' || (*start >= '0' && *start <= '9'))) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(start, &end, 10);
  if (errno == ERANGE || end == start) return false;
  pos += static_cast<size_t>(end - start);
  return true;
}

bool parseSample(const std::string& line, HistorySample& sample) {
  size_t pos = std::strlen(kSampleTag);
  long long round = 0, viewer = 0;
  if (!readNumber(line, pos, round) || !readNumber(line, pos, viewer)) return false;
  if (round < 0 || round > INT32_MAX || !isViewer(viewer)) return false;
  sample.round = static_cast<int32_t>(round);
  sample.viewer = static_cast<int8_t>(viewer);
  // The slots have no number of their own in the line; their position gives the slot, with four
  // numbers for each.
  for (SlotFigures& f : sample.slots) {
    long long planets = 0, production = 0, fighters = 0, destroyers = 0;
    if (!readNumber(line, pos, planets) || !readNumber(line, pos, production) ||
        !readNumber(line, pos, fighters) || !readNumber(line, pos, destroyers))
      return false;
    if (planets < 0 || planets > kSectorCount || fighters < 0 || destroyers < 0) return false;
    f.planets = static_cast<int32_t>(planets);
    f.production = production;
    f.fighters = fighters;
    f.destroyers = destroyers;
  }
  return pos == line.size();
}

bool parseMessage(const std::string& line, LoggedMessage& message) {
  size_t pos = std::strlen(kMessageTag);
  long long round = 0, viewer = 0;
  if (!readNumber(line, pos, round) || !readNumber(line, pos, viewer)) return false;
  if (round < 0 || round > INT32_MAX || !isViewer(viewer)) return false;
  // An empty message still has this blank, as the line's last character; substr then starts at the
  // line's end and yields an empty text.
  if (pos >= line.size() || line[pos] != ' ') return false;
  if (!unescapeText(line.substr(pos + 1), message.text)) return false;
  // The length is measured after unescaping, and equality is refused so that a terminator still
  // fits within kEventTextSize.
  if (message.text.size() >= static_cast<size_t>(kEventTextSize)) return false;
  // An escaped \x00 would cut the text short wherever it is used as a C string.
  if (message.text.find('\0') != std::string::npos) return false;
  message.round = static_cast<int32_t>(round);
  message.viewer = static_cast<int8_t>(viewer);
  return true;
}

bool startsWithTag(const std::string& line, const char* tag) {
  const size_t n = std::strlen(tag);
  // The blank after the tag is part of the match, so "samples 1" is not taken for a sample.
  return line.size() > n && line.compare(0, n, tag) == 0 && line[n] == ' ';
}

}  // namespace

void clearRoundHistory() {
  GameHistory.samples.clear();
  GameHistory.messages.clear();
}

void recordHistorySample(const HistorySample& sample) {
  for (HistorySample& kept : GameHistory.samples) {
    // Overwriting in place keeps the entry's position, so recording a round twice does not disturb
    // the order.
    if (kept.round == sample.round && kept.viewer == sample.viewer) {
      kept = sample;
      return;
    }
  }
  GameHistory.samples.push_back(sample);
}

void logShownMessage(int32_t round, int viewer, const char* text) {
  // Viewers outside the configurable slots are dropped here because parseMessage() refuses them,
  // and one such line would make the whole file unreadable.
  if (!isViewer(viewer) || !text) return;
  GameHistory.messages.push_back({round, static_cast<int8_t>(viewer), text});
}

std::vector<HistorySample> samplesOf(int viewer) {
  std::vector<HistorySample> out;
  for (const HistorySample& s : GameHistory.samples)
    if (s.viewer == viewer) out.push_back(s);
  return out;
}

std::vector<LoggedMessage> messagesOf(int viewer) {
  std::vector<LoggedMessage> out;
  for (const LoggedMessage& m : GameHistory.messages)
    if (m.viewer == viewer) out.push_back(m);
  return out;
}

std::string formatRoundHistory(const RoundHistory& history) {
  std::string out = std::string(kHistoryHeader) + "\n";
  char field[64];
  for (const HistorySample& s : history.samples) {
    std::snprintf(field, sizeof field, "%s %" PRId32 " %d", kSampleTag, s.round, s.viewer);
    out += field;
    for (const SlotFigures& f : s.slots) {
      std::snprintf(field, sizeof field, " %" PRId32 " %" PRId64 " %" PRId64 " %" PRId64, f.planets,
                    f.production, f.fighters, f.destroyers);
      out += field;
    }
    out += "\n";
  }
  for (const LoggedMessage& m : history.messages) {
    std::snprintf(field, sizeof field, "%s %" PRId32 " %d ", kMessageTag, m.round, m.viewer);
    out += field + escapeText(m.text) + "\n";
  }
  return out;
}

bool parseRoundHistory(const std::string& text, RoundHistory& out, std::string* problem) {
  out = RoundHistory{};
  auto fail = [&](const std::string& why) {
    out = RoundHistory{};
    if (problem) *problem = why;
    return false;
  };
  // The formatter ends its last line with a newline, so a missing one shows a write or copy that
  // stopped inside a line.
  if (text.empty() || text.back() != '\n') return fail("the file is cut short");
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHistoryHeader) return fail("not a history file");
  int number = 1;
  while (std::getline(lines, line)) {
    ++number;
    bool ok = false;
    if (startsWithTag(line, kSampleTag)) {
      HistorySample sample;
      ok = parseSample(line, sample);
      if (ok) out.samples.push_back(sample);
    } else if (startsWithTag(line, kMessageTag)) {
      LoggedMessage message;
      ok = parseMessage(line, message);
      if (ok) out.messages.push_back(std::move(message));
    }
    // An unknown tag or a blank line leaves ok false and lands here too.
    if (!ok) return fail("line " + std::to_string(number) + " is damaged");
  }
  return true;
}

std::string historyPathFor(const std::string& savedGamePath) {
  return savedGamePath + kHistorySuffix;
}

SidecarFile historySidecarFor(const std::string& savedGamePath) {
  return {historyPathFor(savedGamePath), formatRoundHistory(GameHistory)};
}

HistoryLoad loadRoundHistoryFor(const std::string& savedGamePath, const GameTie& tie) {
  const std::string path = historyPathFor(savedGamePath);
  // Emptying first lets the early returns below leave no entries of the previously running game
  // behind.
  clearRoundHistory();
  SidecarRead read = readSidecar(path, tie);
  switch (read.status) {
    case SidecarStatus::kMissing:
      std::fprintf(stderr, "vorquendalithsar: no history file %s; the history starts empty\n",
                   path.c_str());
      return HistoryLoad::kMissing;
    case SidecarStatus::kSetAside:
      std::fprintf(stderr,
                   "vorquendalithsar: the history file %s belongs to another save; it was set "
                   "aside as %s and the history starts empty\n",
                   path.c_str(), read.setAsidePath.c_str());
      return HistoryLoad::kSetAside;
    case SidecarStatus::kRefused:
      std::fprintf(stderr, "vorquendalithsar: the history file %s %s; the history starts empty\n",
                   path.c_str(), fileReadProblem(read.problem));
      return HistoryLoad::kRefused;
    case SidecarStatus::kTied:
    case SidecarStatus::kUntied:
      break;
  }
  std::string problem;
  if (parseRoundHistory(read.content, GameHistory, &problem)) return HistoryLoad::kLoaded;
  clearRoundHistory();
  std::fprintf(stderr,
               "vorquendalithsar: the history file %s is damaged (%s); the history starts empty\n",
               path.c_str(), problem.c_str());
  return HistoryLoad::kDamaged;
}
