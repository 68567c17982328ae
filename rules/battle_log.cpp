/*
 * Collects the battles of the running game in memory and converts them to and from the text kept
 * beside a saved game. Each battle arrives through the sink, is dropped unless a configurable slot
 * may know of it, and is otherwise appended with the length of its text before the oldest entries
 * are trimmed. Saving formats the whole log. Loading empties the global log first and then parses
 * the sidecar into it, so the log ends up either complete or empty.
 */
#include "rules/battle_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

BattleLog GameBattles;

namespace {

// The first line of a battle file; the number is the version of the format.
constexpr const char* kBattleLogHeader = "Vorquendalithsar battles 1\n";
constexpr const char* kBattlesSuffix = ".battles";

// Slots 0..3: the players who may read a battle report.
constexpr unsigned kConfigurableMask = (1u << kConfigurableSlots) - 1;

class GameBattleLogSink : public BattleSink {
 public:
  void battleFought(const BattleRecord& record) override { keepBattle(GameBattles, record); }
};

// The three members must change together: bound() trusts that sizes[i] belongs to records[i] and
// that bytes is their sum.
void add(BattleLog& log, const BattleRecord& record, size_t size) {
  log.records.push_back(record);
  log.sizes.push_back(size);
  log.bytes += size;
}

// Drops the oldest rounds while the log is larger than `maxBytes`; of the newest round, only
// its oldest battles, and only when it alone is too large.
void bound(BattleLog& log, size_t maxBytes) {
  // With sizes 40, 40, 50 for rounds 3, 3, 4 and a limit of 60, the first pass finds round 3
  // ending at index 2, bytes falls from 130 to 50 and the loop stops with drop at 2. Counting
  // first means a single erase at the front.
  const size_t count = log.records.size();
  size_t drop = 0, bytes = log.bytes;
  while (bytes > maxBytes && drop < count) {
    size_t end = drop, roundBytes = 0;
    while (end < count && log.records[end].round == log.records[drop].round)
      roundBytes += log.sizes[end++];
    // Only the newest round is left, so it goes record by record. A single record above the limit
    // is dropped too, leaving an empty log.
    if (end == count) {
      bytes -= log.sizes[drop++];
    } else {
      bytes -= roundBytes;
      drop = end;
    }
  }
  if (drop == 0) return;
  const auto cut = static_cast<std::ptrdiff_t>(drop);
  log.records.erase(log.records.begin(), log.records.begin() + cut);
  log.sizes.erase(log.sizes.begin(), log.sizes.begin() + cut);
  log.bytes = bytes;
}

bool anyoneKnows(const BattleRecord& record) {
  return !record.fogged || (record.mask & kConfigurableMask) != 0;
}

}  // namespace

void clearBattleLog() {
  GameBattles = BattleLog{};
}

void keepBattle(BattleLog& log, const BattleRecord& record, size_t maxBytes) {
  if (!anyoneKnows(record)) return;
  // The record is formatted just to measure it; the text itself is discarded.
  add(log, record, formatBattleRecord(record).size());
  bound(log, maxBytes);
}

BattleSink& gameBattleLogSink() {
  static GameBattleLogSink sink;
  return sink;
}

std::vector<const BattleRecord*> battlesKnownTo(const BattleLog& log, int viewer) {
  // The pointers lead into log.records, so they are valid only until the log is next changed.
  std::vector<const BattleRecord*> out;
  for (size_t i = log.records.size(); i-- > 0;)
    if (battleKnownTo(log.records[i], viewer)) out.push_back(&log.records[i]);
  return out;
}

std::string formatBattleLog(const BattleLog& log) {
  std::string out = kBattleLogHeader;
  // log.bytes leaves out the header, hence the addition.
  out.reserve(log.bytes + out.size());
  for (const BattleRecord& r : log.records) out += formatBattleRecord(r);
  return out;
}

bool parseBattleLog(const std::string& text, BattleLog& out, std::string* problem) {
  out = BattleLog{};
  auto fail = [&](const std::string& why) {
    // Records read before the fault are already in `out` and must go.
    out = BattleLog{};
    if (problem) *problem = why;
    return false;
  };
  const size_t headerSize = std::strlen(kBattleLogHeader);
  if (text.compare(0, headerSize, kBattleLogHeader) != 0) return fail("not a battle file");
  // The limit applies to the records alone, as in bound(), so the header is allowed on top.
  if (text.size() > kMaxBattleLogBytes + headerSize) return fail("the file is too large");
  size_t pos = headerSize;
  // Rounds are read as 0 or more, so the first record passes the order check; equal rounds pass as
  // well, since one round can hold several battles.
  int32_t lastRound = 0;
  while (pos < text.size()) {
    BattleRecord record;
    if (!parseBattleRecord(text, pos, record, problem)) return fail(problem ? *problem : "");
    // Battles are kept in the order they were fought.
    if (record.round < lastRound)
      return fail("the battles of round " + std::to_string(record.round) + " are out of order");
    lastRound = record.round;
    // Sized as the game writes it, which may differ from how the file spelt it.
    add(out, record, formatBattleRecord(record).size());
  }
  return true;
}

std::string battlesPathFor(const std::string& savedGamePath) {
  return savedGamePath + kBattlesSuffix;
}

SidecarFile battleLogSidecarFor(const std::string& savedGamePath) {
  return {battlesPathFor(savedGamePath), formatBattleLog(GameBattles)};
}

BattleLogLoad loadBattleLogFor(const std::string& savedGamePath, const GameTie& tie,
                               std::string* problem) {
  clearBattleLog();
  const SidecarRead read = readSidecar(battlesPathFor(savedGamePath), tie);
  switch (read.status) {
    case SidecarStatus::kMissing:
      return BattleLogLoad::kMissing;
    case SidecarStatus::kSetAside:
      return BattleLogLoad::kSetAside;
    case SidecarStatus::kRefused:
      if (problem) *problem = "it cannot be opened";
      return BattleLogLoad::kRefused;
    case SidecarStatus::kTied:
    case SidecarStatus::kUntied:
      break;
  }
  std::string why;
  if (parseBattleLog(read.content, GameBattles, &why)) return BattleLogLoad::kLoaded;
  clearBattleLog();
  if (problem) *problem = why;
  return BattleLogLoad::kRefused;
}

std::string battleLogRefusedMessage(const std::string& savedGamePath, const std::string& problem) {
  return "The battle records " + battlesPathFor(savedGamePath) + " could not be used (" + problem +
         "). The game is loaded without them.";
}
