/*
 * Writes games as a text record and plays such a record back to check it. GameRecorder is used per
 * game in the order startGame, roundEnded after the rounds, endGame; orders arrive through the
 * command log, and endGame weaves them and the hashes into text_, which grows over all games until
 * write. replayRecord reads and checks the whole file before it touches the game, then applies the
 * orders and compares the hashes. The answers to alliance proposals are asked for from inside
 * applyCommand, so recordedAnswer and the replay loop share their place in the record through
 * file-level variables.
 */
#include "tools/simulate_record.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "rules/alliances.h"
#include "rules/command_log.h"
#include "state/atomic_file.h"
#include "state/game_rand.h"
#include "state/game_state.h"
#include "state/value_ranges.h"
#include "tools/simulate_game.h"

namespace {

constexpr char kHeader[] = "vorquendalithsar commands 1";
constexpr size_t kMaxRecordBytes = size_t{1} << 30;

struct RoundHash {
  int32_t round;
  uint64_t hash;
};

struct GameSetUpLine {
  unsigned long long seed = 0;
  HeadlessSettings settings;
};

// One line of a record after reading: a game, an order, a hash or the end of a game.
struct Item {
  enum Kind { kGame, kCommand, kHash, kEnd } kind;
  int line;
  GameSetUpLine game;
  LoggedCommand command{};
  RoundHash hash{};
};

// Takes the fields in the order startGame writes them: seed, four personalities, flags, rounds.
// `out` is set only after all tests.
bool readGameLine(const std::string& text, GameSetUpLine& out) {
  std::istringstream in(text);
  std::string word;
  unsigned long long seed, flags, rounds;
  unsigned p[kConfigurableSlots];
  if (!(in >> word) || word != "game" || !(in >> seed)) return false;
  for (unsigned& v : p)
    if (!(in >> v) || v > kRoderick || v == kHumanPlayer) return false;
  // Seven flag bits, one for each option unpacked below; flagsOf has to pack the same ones.
  if (!(in >> flags >> rounds) || flags > 0x7f || rounds < 1 || rounds > kMaxRounds ||
      seed > kMaxSeed)
    return false;
  if (in >> word) return false;
  out.seed = seed;
  for (int i = 0; i < kConfigurableSlots; ++i)
    out.settings.personalities[i] = static_cast<uint8_t>(p[i]);
  const uint8_t f = static_cast<uint8_t>(flags);
  GameOptions& o = out.settings.options;
  o.simpleRules = (f & kFlagSimpleRules) != 0;
  o.plain2DMap = (f & kFlagPlain2DMap) != 0;
  o.neutralProduceShips = (f & kFlagNeutralProduceShips) != 0;
  o.unknownTeritory = (f & kFlagUnknownTeritory) != 0;
  o.examineWrecks = (f & kFlagExamineWrecks) != 0;
  o.alienAttacks = (f & kFlagAlienAttacks) != 0;
  o.planetsCanRevolt = (f & kFlagPlanetsCanRevolt) != 0;
  out.settings.roundLimit = static_cast<int32_t>(rounds);
  return true;
}

bool readHashLine(const std::string& text, RoundHash& out) {
  long long round;
  char hex[17];
  int used = 0;
  // %n stores how much was matched and is not counted in the result of 2. Comparing it with the
  // length refuses a 17th digit or other trailing text; fewer than 16 digits fail the size test.
  if (std::sscanf(text.c_str(), "h %lld %16[0-9a-f]%n", &round, hex, &used) != 2 ||
      used != static_cast<int>(text.size()) || round < 0 || round > kMaxRound ||
      std::string(hex).size() != 16)
    return false;
  out = {static_cast<int32_t>(round), std::strtoull(hex, nullptr, 16)};
  return true;
}

uint8_t flagsOf(const GameOptions& o) {
  return static_cast<uint8_t>(
      (o.simpleRules ? kFlagSimpleRules : 0) | (o.plain2DMap ? kFlagPlain2DMap : 0) |
      (o.neutralProduceShips ? kFlagNeutralProduceShips : 0) |
      (o.unknownTeritory ? kFlagUnknownTeritory : 0) | (o.examineWrecks ? kFlagExamineWrecks : 0) |
      (o.alienAttacks ? kFlagAlienAttacks : 0) | (o.planetsCanRevolt ? kFlagPlanetsCanRevolt : 0));
}

// Reads a whole record; false with a message on stderr at the first line that is wrong.
bool readRecord(const char* path, std::vector<Item>& items) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "simulate: cannot read the record '%s'\n", path);
    return false;
  }
  std::string text;
  size_t bytes = 0;
  int line = 0;
  // Orders, hashes and ends count only between a game line and its end, so the replay can rely on
  // a set-up before the first order.
  bool inGame = false;
  auto refuse = [&](const char* what) {
    std::fprintf(stderr, "simulate: the record '%s' is damaged at line %d: %s\n", path, line, what);
    return false;
  };
  while (std::getline(file, text)) {
    ++line;
    bytes += text.size() + 1;
    if (bytes > kMaxRecordBytes) return refuse("the record is too long");
    if (text.size() > kMaxLogLineLength) return refuse("the line is too long");
    if (line == 1) {
      if (text != kHeader) return refuse("not a record of simulate's games");
      continue;
    }
    Item item{};
    item.line = line;
    if (text.rfind("game ", 0) == 0) {
      if (inGame) return refuse("a game starts before the one before ended");
      if (!readGameLine(text, item.game)) return refuse("a set-up out of range");
      item.kind = Item::kGame;
      inGame = true;
    } else if (text.rfind("c ", 0) == 0) {
      if (!inGame || !parseLoggedCommand(text, item.command)) return refuse("not an order");
      item.kind = Item::kCommand;
    } else if (text.rfind("h ", 0) == 0) {
      if (!inGame || !readHashLine(text, item.hash)) return refuse("not a round's hash");
      item.kind = Item::kHash;
    } else if (text == "end") {
      if (!inGame) return refuse("an end without a game");
      item.kind = Item::kEnd;
      inGame = false;
    } else {
      return refuse("an unknown line");
    }
    items.push_back(item);
  }
  if (line == 0) return refuse("the record is empty");
  if (inGame) return refuse("the last game has no end");
  return true;
}

// The replay's answers to proposals: the partner's recorded answer, which must come next.
std::vector<Item>* replayItems = nullptr;
// The next unread item; moved on by the loop in replayRecord and by recordedAnswer.
size_t replayNext = 0;
// Set by recordedAnswer when the record has no fitting answer next; the callback can return only
// yes or no, so replayRecord looks here after applyCommand.
bool replayBroken = false;

// The replay runs no computer players, so it draws and discards the random numbers counted in an
// entry to bring the generator to where it stood for that order.
void advanceDraws(uint64_t draws) {
  for (uint64_t i = 0; i < draws; ++i) gameRand();
}

bool recordedAnswer(const AllianceProposal& proposal) {
  std::vector<Item>& items = *replayItems;
  if (replayNext >= items.size() || items[replayNext].kind != Item::kCommand ||
      !std::holds_alternative<AnswerAlliance>(items[replayNext].command.command) ||
      items[replayNext].command.slot != proposal.partner) {
    replayBroken = true;
    return false;
  }
  // The answer itself is applied by the proposal; here the generator catches up with it.
  const Item& answer = items[replayNext];
  advanceDraws(answer.command.draws);
  // Used up here, so the replay loop does not apply the answer a second time as an order of its
  // own.
  ++replayNext;
  return std::get<AnswerAlliance>(answer.command.command).accept;
}

}  // namespace

void GameRecorder::startGame(unsigned long long g) {
  if (text_.empty()) text_ = std::string(kHeader) + "\n";
  log_.clear();
  hashes_.clear();
  char line[160];
  const uint8_t* p = run_.settings.personalities;
  std::snprintf(line, sizeof line, "game %llu %u %u %u %u %u %d\n", run_.firstSeed + g, p[0], p[1],
                p[2], p[3], flagsOf(run_.settings.options), run_.settings.roundLimit);
  text_ += line;
  setCommandLog(&log_);
}

void GameRecorder::roundEnded() {
  hashes_.push_back({roundNumber, hashGameState()});
}

void GameRecorder::endGame() {
  // Detached first, so that nothing after the game lands in log_.
  setCommandLog(nullptr);
  char line[64];
  size_t h = 0;
  // Writes the hashes up to a round before that round's orders. With hashes for rounds 1, 2 and 3
  // and orders in 1 and 2, the text has h 1, order, h 2, order, h 3. `h` only moves forward, so
  // hashes_ has to be in rising order of rounds.
  auto hashLines = [&](int32_t upTo) {
    for (; h < hashes_.size() && hashes_[h].first <= upTo; ++h) {
      std::snprintf(line, sizeof line, "h %d %016" PRIx64 "\n", hashes_[h].first,
                    hashes_[h].second);
      text_ += line;
    }
  };
  for (const LoggedCommand& entry : log_) {
    hashLines(entry.round);
    text_ += formatLoggedCommand(entry) + "\n";
  }
  hashLines(INT32_MAX);
  text_ += "end\n";
}

bool GameRecorder::write(const char* path) const {
  return writeFileAtomically(path, text_.data(), text_.size());
}

int replayRecord(const char* path) {
  std::vector<Item> items;
  if (!readRecord(path, items)) return 2;
  replayItems = &items;
  replayNext = 0;
  replayBroken = false;
  int code = 0;
  while (replayNext < items.size() && code == 0) {
    // Moved on before the item is played, so that recordedAnswer finds the item after a proposal.
    const Item& item = items[replayNext++];
    switch (item.kind) {
      case Item::kGame:
        // Seeded before the set-up, so that random numbers drawn there follow the recorded seed
        // too.
        std::srand(generatorSeed(item.game.seed));
        setUpHeadlessGame(item.game.settings);
        // No computer player runs: the partners' answers come from the record.
        setComputerAllianceAnswer(recordedAnswer);
        setHumanAllianceAnswer(recordedAnswer);
        break;
      case Item::kCommand: {
        advanceDraws(item.command.draws);
        // Kept because the order may change roundNumber, while the record holds the round in which
        // it was given.
        const int32_t roundAtStart = roundNumber;
        const CommandResult r = applyCommand(item.command.slot, item.command.command);
        if (r.refused || replayBroken || item.command.round != roundAtStart) {
          std::fprintf(stderr, "simulate: the order of line %d in round %d %s\n", item.line,
                       item.command.round,
                       r.refused ? r.reason : "does not follow from the record before it");
          code = 1;
        }
        break;
      }
      case Item::kHash: {
        const uint64_t hash = hashGameState();
        std::printf("round %4d  state hash %016llx\n", roundNumber,
                    static_cast<unsigned long long>(hash));
        if (item.hash.round != roundNumber || item.hash.hash != hash) {
          std::fprintf(stderr,
                       "simulate: the replay differs from the record in round %d (line %d)\n",
                       item.hash.round, item.line);
          code = 1;
        }
        break;
      }
      case Item::kEnd:
        break;
    }
  }
  // The hooks go before the pointer: recordedAnswer reads `items`, which ends with this function.
  setComputerAllianceAnswer(nullptr);
  setHumanAllianceAnswer(nullptr);
  replayItems = nullptr;
  return code;
}
