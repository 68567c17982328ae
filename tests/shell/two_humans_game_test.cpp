// A hot-seat game of two humans and a computer, played through the shell as the players play
// it: the new game dialog, fleets sent from the send-fleet screen, plans set in the production
// dialog, the AUTOMOVE fields typed and "Do It" pressed, an alliance offered, answered and
// ended in the alliance dialog, the 'a' key, and "End Turn". The saved game it ends with is
// compared with the checksum of the saved game the same play wrote before the orders became
// commands, so that every path a human takes keeps writing exactly the same game, in English,
// German and French alike: the texts are translated where they are shown, never where they
// are kept.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "ai/alliance_policy.h"
#include "dialogs/alliance_dialog.h"
#include "dialogs/events_dialog.h"
#include "dialogs/new_game_dialog.h"
#include "dialogs/production_dialog.h"
#include "dialogs/send_fleet_dialog.h"
#include "shell/command_menu.h"
#include "shell/map_screen.h"
#include "shell/mode_loop.h"
#include "shell/screen.h"
#include "state/game_rand.h"
#include "state/queries.h"
#include "support/game_fixture.h"
#include "support/in_language.h"
#include "support/quiet_map_screen.h"
#include "support/sample_game.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

// The checksum (CRC-32) of the saved game the play below ends with.
constexpr uLong kSavedGameCrc = 186731305;
constexpr int kRounds = 9;

class TwoHumansGameTest : public GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    quietMapScreen();
    MapScreenOps& ops = mapScreenOps();
    ops.stepSpin = [] { return false; };
    ops.applyRotateCommand = [] { ThisScreen.rotateCommand = 0; };
    ops.startSpin = [] {};
    ops.beginHumanTurn = [](int) {};  // no autosave, no hand-over box: the game alone
    resetSendFleetRequest();
    setHumanAllianceAnswer(askHumanPartner);
    installComputerAllianceAnswer();
    std::mt19937 rng(2027);
    std::vector<int> script(4'000'000);
    for (int& v : script) v = static_cast<int>(rng() % 32768);
    scriptGameRand(script);
    loop.showEvents = eventsModeStep;
    loop.mapScreen = mapScreenFrame;
    loop.sendFleet = sendFleetModeStep;
    loop.now = [] { return 0; };
    loop.rearm = [] {};
    loop.exitProgram = [](int code) { FAIL() << "the program ended with " << code; };
  }
  void TearDown() override {
    resetMapScreenOps();
    resetSendFleetRequest();
    GameTest::TearDown();
  }

  bool humanWaits() const {
    return ThisScreen.GameMode == kModeMap && isPlayerSlot(currentPlayer) &&
           PlayerType[currentPlayer] == kHumanPlayer && !ThisScreen.turnStarted;
  }
  // Ticks until a human's map waits for input (its messages shown) or the game has ended.
  void runUntilHumanWaits() {
    for (int i = 0; i < 100000 && Session.gameRunning && !humanWaits(); ++i) loop.tick();
    ASSERT_TRUE(!Session.gameRunning || humanWaits());
  }
  void clickAt(int x, int y) {
    ThisScreen.Input.mouseX = x;
    ThisScreen.Input.mouseY = y;
    ThisScreen.Input.leftClicked = 1;
    loop.tick();
  }
  void clickIn(const ScreenBox& box) { clickAt(box.x0 + 1, box.y0 + 1); }
  void pressKey(char key) {
    ThisScreen.Input.mouseX = ThisScreen.Input.mouseY = 0;
    ThisScreen.Input.lastKey = static_cast<uint8_t>(key);
    loop.tick();
  }
  // Replaces the text of panel field `field` with `text`, as typed.
  void typeInField(int field, const std::string& text) {
    clickIn(kTextFieldBoxes[field]);
    for (int i = 0; i < 4; ++i) pressKey(8);
    for (char c : text) pressKey(c);
  }

  // The planet of `p` with the most fighters, -1 when it has none.
  static int strongestPlanet(int p) {
    int best = -1;
    for (int s = 0; s < kSectorCount; ++s) {
      const SectorView& v = Galaxy[s][0];
      if (!v.hasPlanet || v.owner != p || v.fleets[p + 1].fighters < 2) continue;
      if (best < 0 || v.fleets[p + 1].fighters > Galaxy[best][0].fleets[p + 1].fighters) best = s;
    }
    return best;
  }
  // The nearest planet `p` knows of that it does not own.
  static int nearestForeignPlanet(int p, int from) {
    int best = -1, bestDistance = 0;
    for (int s = 0; s < kSectorCount; ++s) {
      if (!Galaxy[s][0].hasPlanet || Galaxy[s][0].owner == p) continue;
      const int dx = sectorX(s) - sectorX(from), dy = sectorY(s) - sectorY(from),
                dz = sectorZ(s) - sectorZ(from);
      const int d = dx * dx + dy * dy + dz * dz;
      if (best < 0 || d < bestDistance) best = s, bestDistance = d;
    }
    return best;
  }
  static std::string digitsOf(int sector) { return std::to_string(1000 + sector).substr(1); }
  void selectSource(int sector) {
    ThisScreen.sourceX = sectorX(sector);
    ThisScreen.sourceY = sectorY(sector);
    ThisScreen.sourceZ = sectorZ(sector);
  }

  // Half the fighters of the strongest planet and one destroyer if there is one go to the
  // nearest foreign planet, through the send-fleet screen.
  void sendFleet(int p) {
    const int from = strongestPlanet(p);
    if (from < 0) return;
    const int to = nearestForeignPlanet(p, from);
    ASSERT_GE(to, 0);
    selectSource(from);
    openSendFleet(sectorX(to), sectorY(to), sectorZ(to));
    const Fleet own = Galaxy[from][0].fleets[p + 1];
    host.onNextDialog([own](Dialog& d, ScriptedHost& h) {
      h.type(d, SendFleetDialog::kFightersId, std::to_string(own.fighters / 2));
      h.type(d, SendFleetDialog::kDestroyersId, own.destroyers > 0 ? "1" : "0");
      h.click(d, kIdOk);
    });
    loop.tick();  // the send-fleet screen
    loop.tick();  // the map screen launches
    EXPECT_EQ(Galaxy[from][0].fleets[p + 1].fighters, own.fighters - own.fighters / 2);
  }

  // A plan typed for the planet selected as the source, then another for all planets.
  void setPlans(int p, int round) {
    const int planet = strongestPlanet(p);
    if (planet < 0) return;
    selectSource(planet);
    const uint8_t wasAbsolute = defaultPlans[p].absolute;
    host.onNextDialog([round](Dialog& d, ScriptedHost& h) {
      h.click(d, ProductionDialog::kPlanetId);
      h.type(d, ProductionDialog::kFirstShareId, std::to_string(20 + round));
      h.type(d, ProductionDialog::kFirstShareId + 1, "30");
      h.choose(d, ProductionDialog::kFirstCategoryId, kCatTechLevel);
      h.choose(d, ProductionDialog::kFirstCategoryId + 3, kCatShips);
      h.click(d, ProductionDialog::kGlobalId);
      h.type(d, ProductionDialog::kFirstShareId + 2, "7");
      h.click(d, ProductionDialog::kDefaultId);
      h.type(d, ProductionDialog::kFirstShareId, "60");
      h.click(d, ProductionDialog::kTotalsId);
      h.click(d, kIdOk);
    });
    runCommand(kCmdProduction, currentPlayer);
    EXPECT_EQ(defaultPlans[p].shares[0], 60);
    EXPECT_EQ(defaultPlans[p].absolute, wasAbsolute ? 0 : 1);  // "Totals" was clicked
    ThisScreen.sourceX = -1;
  }

  // The alliance dialog names `partner` (slot + 1, 0 = None) on the given terms.
  void allianceDialog(int partner, int offered, int wanted) {
    host.onNextDialog([=](Dialog& d, ScriptedHost& h) {
      const std::vector<int>& data = d.declaration(AllianceDialog::kPartnerId)->itemData;
      for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == partner) h.choose(d, AllianceDialog::kPartnerId, static_cast<int>(i));
      h.type(d, AllianceDialog::kOfferedId, std::to_string(offered));
      h.type(d, AllianceDialog::kWantedId, std::to_string(wanted));
      h.click(d, kIdOk);
    });
    runCommand(kCmdMakeAlliance, currentPlayer);
  }

  // The AUTOMOVE fields typed, then "Do It": ships above the numbers go to the target.
  void autoMove(int fighters, int destroyers, int target) {
    typeInField(0, std::to_string(fighters));
    typeInField(1, std::to_string(destroyers));
    typeInField(2, digitsOf(target));
    clickIn(kDoItBox);
    EXPECT_EQ(Session.autoMoveFighters[currentPlayer], fighters);
    EXPECT_EQ(Session.autoMoveDestroyers[currentPlayer], destroyers);
  }

  // One human turn: what the player does depends on the slot and the round.
  void playHumanTurn(int p, int round) {
    sendFleet(p);
    if (round % 3 == p) setPlans(p, round);
    if (p == 0 && round == 2) {
      ASSERT_EQ(allianceAllowed[1], 1);
      host.answerMessage(kIdYes);  // slot 1 accepts; slot 0 is told with an OK box
      allianceDialog(2, 15, 25);
      EXPECT_EQ(Alliance[0].partner, 2);
      EXPECT_EQ(Alliance[1].partner, 1);
    }
    if (p == 0 && round == 4) {
      ASSERT_EQ(allianceAllowed[1], 1);
      host.answerMessage(kIdNo);  // slot 1 refuses the new terms; the old alliance stays
      allianceDialog(2, 5, 40);
      EXPECT_EQ(Alliance[0].shareGiven, 15);
    }
    if (p == 1 && round == 6) {
      allianceDialog(0, 0, 0);  // None: slot 1 ends the alliance
      EXPECT_EQ(Alliance[0].partner, 0);
    }
    if (p == 0 && round == 7) allianceDialog(3, 30, 0);  // the computer answers by its policy
    if (round >= 3 && homeX[p] >= 0) {
      const int home = sectorNumber(homeX[p], homeY[p], homeZ[p]);
      autoMove(3 + round, round % 2, home);
    } else {
      clickIn(kDoItBox);  // an empty target: nothing moves, the map counts as visited
    }
    if ((round + p) % 2 == 1) pressKey('a');
    clickIn(kEndTurnBox);
  }

  TempWorkingDir dir;
  ScriptedHost host;
  ModeLoop loop;
};

TEST_P(TwoHumansGameTest, SavesTheSameGameAsBefore) {
  const std::string language = GetParam();
  InLanguage shown(language.c_str(), language == "C" ? "C" : "C.UTF-8");
  host.onNextDialog([](Dialog& d, ScriptedHost& h) {
    h.choose(d, NewGameDialog::kTypeIds[0], kHumanPlayer);
    h.choose(d, NewGameDialog::kTypeIds[1], kHumanPlayer);
    h.choose(d, NewGameDialog::kTypeIds[2], kBlade);
    h.choose(d, NewGameDialog::kTypeIds[3], kNoPlayer);
    h.type(d, NewGameDialog::kNameIds[0], "Ann");
    h.type(d, NewGameDialog::kNameIds[2], "Bo");
    h.click(d, NewGameDialog::kExamineWrecksId);
    h.click(d, kIdOk);
  });
  ASSERT_TRUE(newGameCommand());
  ASSERT_EQ(Session.gameRunning, 1);

  int turns[2] = {0, 0};
  while (Session.gameRunning && roundNumber <= kRounds) {
    runUntilHumanWaits();
    if (!Session.gameRunning || roundNumber > kRounds) break;
    const int p = currentPlayer;
    ASSERT_TRUE(p == 0 || p == 1);
    ++turns[p];
    playHumanTurn(p, roundNumber);
  }
  EXPECT_GE(turns[0], kRounds - 1);
  EXPECT_GE(turns[1], kRounds - 1);
  EXPECT_EQ(gameRandOverruns(), 0);

  const Bytes saved = serialized();
  const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), saved.data(), saved.size());
  EXPECT_EQ(crc, kSavedGameCrc) << "draws " << gameRandDrawCount() << " round " << roundNumber;
}

INSTANTIATE_TEST_SUITE_P(Languages, TwoHumansGameTest, ::testing::Values("C", "de", "fr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
