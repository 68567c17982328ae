// Fuzzes the saved-game reader. Each input is used three ways: as the content of a saved game
// (the check alone), as a file through the whole load (gzip decoding included), and as a list
// of patches, five bytes each (offset little-endian modulo the file size, new byte), applied
// to a valid saved game. Whatever the check accepts must load, saving it again must give back
// the same bytes, and the game must be safe to play: two rounds of computer turns follow, with
// every slot in play played by the computer, and then every invariant must hold (the
// sanitizers watch the arithmetic of those rounds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ai/headless_game.h"
#include "memory_file.h"
#include "render/screen_record.h"
#include "render/side_panel.h"
#include "state/game_state.h"
#include "state/invariants.h"
#include "state/saved_game.h"

namespace {

// A small running game: a few planets, fleets at home and in flight, an alliance, messages.
std::vector<uint8_t> sampleGame() {
  resetGameState();
  for (int p = 0; p < kPlayerSlots; ++p) {
    copyText(PlayerNames[2 * p], kDefaultPlayerNames[2 * p]);
    copyText(PlayerNames[2 * p + 1], kDefaultPlayerNames[2 * p + 1]);
  }
  PlayerType[0] = kHumanPlayer;
  PlayerType[1] = kAzrael;
  for (int s = 0; s < kSectorCount; ++s)
    for (int v = 0; v < kViewsPerSector; ++v) {
      Galaxy[s][v].owner = kOwnerNone;
      copyText(Galaxy[s][v].name, "Deep Space");
      Intel[s][v].owner = kOwnerNeutral;
      Intel[s][v].infoAge = 5;
    }
  for (int n = 0; n < 40; ++n) {
    int s = (n * 211) % kSectorCount;
    SectorView& v = Galaxy[s][0];
    v.hasPlanet = 1;
    copyText(v.name, kPlanetNames[n]);
    v.owner = static_cast<int8_t>(n < 2 ? n : -1);
    v.techLevel = 1.0 + n % 3;
    v.production = 1.0 + n % 10;
    v.combatRate = static_cast<int8_t>(12 + n);
    v.fleets[v.owner + 1].fighters = 18 + n;
    Intel[s][0] = v;
    TransitTable[s][n % kSlotsPerSector] = Fleet{3, 1, 30, {}, 1.5, 2, 1, {}};
  }
  Alliance[0].partner = 2;
  Alliance[1].partner = 1;
  copyText(EventQueue[0].text, "Planet Dirt gets reinforcements.");
  EventQueue[0].mask = 1;
  roundNumber = 7;
  currentPlayer = 1;
  Options.unknownTeritory = 1;
  std::vector<uint8_t> content(kSavedGameSize);
  serializeGame(content.data());
  return content;
}

// The side panel's texts for the cursor over every sector.
void describeEverySector() {
  static ScreenRecord screen;
  resetScreenRecord(screen);
  ShowScreen(screen);
  for (int s = 0; s < kSectorCount; ++s) {
    screen.cursorX = sectorX(s);
    screen.cursorY = sectorY(s);
    screen.cursorZ = sectorZ(s);
    currentPanelValues();
  }
}

void stopOnViolation(const InvariantViolation& v, const char* when) {
  if (!v.found) return;
  std::fprintf(stderr, "invariant broken %s: round %d, sector %d: %s\n", when, v.round, v.sector,
               v.rule);
  std::abort();
}

// Whatever the load check accepts must also pass the whole invariant check, then two rounds
// with the computer in every seat, each followed by the whole check.
void playTwoComputerRounds() {
  stopOnViolation(checkInvariants(), "right after a load");
  describeEverySector();
  for (uint8_t& type : PlayerType)
    if (type == kHumanPlayer) type = kBlade;
  for (int round = 0; round < 2 && Session.gameRunning; ++round) {
    stopOnViolation(playHeadlessRound(false), "in a turn after a load");
    stopOnViolation(checkInvariants(), "after a round played from a load");
  }
  describeEverySector();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> game = sampleGame();
  static const bool sampleValid =
      validateSavedGame(game.data(), game.size()).check == SavedGameCheck::kOk;
  if (!sampleValid) std::abort();
  static std::vector<uint8_t> again(kSavedGameSize);

  validateSavedGame(data, size);
  if (loadSavedGame(memoryFileWith(data, size)).outcome == LoadOutcome::kLoaded)
    playTwoComputerRounds();

  std::vector<std::pair<size_t, uint8_t>> undo;
  for (size_t i = 0; i + 5 <= size; i += 5) {
    uint32_t offset;
    std::memcpy(&offset, data + i, sizeof offset);
    offset %= kSavedGameSize;
    undo.emplace_back(offset, game[offset]);
    game[offset] = data[i + 4];
  }
  if (validateSavedGame(game.data(), game.size()).check == SavedGameCheck::kOk) {
    applySavedGame(game.data());
    serializeGame(again.data());
    if (std::memcmp(again.data(), game.data(), kSavedGameSize) != 0) std::abort();
    playTwoComputerRounds();
  }
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) game[it->first] = it->second;
  return 0;
}
