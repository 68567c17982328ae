#include "rules/turn_alerts.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

constexpr int kViewer = 1;
constexpr int kRound = 7;
// Three planets of the fixture: the viewer's, an enemy's and a neutral one.
const int kHome = sectorNumber(1, 2, 3);
const int kFar = sectorNumber(7, 7, 7);
const int kOther = sectorNumber(4, 0, 9);

class TurnAlertsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    roundNumber = kRound;
    Options.unknownTeritory = 1;
    copyText(PlayerNames[2 * 1], "Vela");
    copyText(PlayerNames[2 * 2], "Orm");
    copyText(PlayerNames[2 * 3], "Tusk");
  }

  // A battle of this round at the planet `name` of sector `sector` that slot `before` owned
  // and slot `after` owns now, told to the slots of `mask`.
  static BattleRecord battle(int sector, const char* name, int before, int after,
                             uint8_t mask = 1u << kViewer) {
    BattleRecord r;
    r.round = kRound;
    r.sector = static_cast<int16_t>(sector);
    r.mask = mask;
    r.fogged = 1;
    r.before.hasPlanet = 1;
    copyText(r.before.name, name);
    r.before.owner = static_cast<int8_t>(before);
    r.after = r.before;
    r.after.owner = static_cast<int8_t>(after);
    return r;
  }

  // The viewer knows a planet `name` at `sector` owned by `ownerNow`; the round step before
  // the last left it with `ownerBefore`.
  static void knownPlanet(int sector, const char* name, int ownerNow, int ownerBefore) {
    SectorView& v = Intel[sector][kViewer];
    v.hasPlanet = 1;
    copyText(v.name, name);
    v.owner = static_cast<int8_t>(ownerNow);
    Galaxy[sector][2].owner = static_cast<int8_t>(ownerBefore);
  }

  static void message(int entry, uint8_t mask, const char* text) {
    EventQueue[entry].mask = mask;
    copyText(EventQueue[entry].text, text);
  }

  BattleLog log;
};

TEST_F(TurnAlertsTest, EachBattleAtAPlanetOfTheViewerOrTakenByItGivesItsLine) {
  struct Case {
    const char* what;
    int before, after;
    bool destroyed;
    AlertKind kind;
    const char* text;
  } cases[] = {
      {"attacked", kViewer, kViewer, false, AlertKind::kAttacked, "Arun was attacked and held."},
      {"lost", kViewer, 2, false, AlertKind::kLost, "Arun was taken by Orm."},
      {"destroyed", kViewer, kViewer, true, AlertKind::kLost, "Arun was destroyed in the battle."},
      {"taken", 2, kViewer, false, AlertKind::kTaken, "You took Arun from Orm."},
      {"taken neutral", kOwnerNeutral, kViewer, false, AlertKind::kTaken,
       "You took the neutral planet Arun."},
  };
  for (const Case& c : cases) {
    BattleLog one;
    BattleRecord r = battle(kFar, "Arun", c.before, c.after, (1u << kViewer) | (1u << 2));
    if (c.destroyed) r.after.hasPlanet = 0;
    one.records.push_back(r);
    const std::vector<TurnAlert> alerts = turnAlerts(kViewer, one);
    ASSERT_EQ(alerts.size(), 1u) << c.what;
    EXPECT_EQ(alerts[0], (TurnAlert{c.kind, kFar, kRound, c.text})) << c.what;
  }
}

TEST_F(TurnAlertsTest, BattlesThatAreNotTheViewersOrNotOfThisRoundGiveNoLine) {
  log.records.push_back(battle(kFar, "Arun", 2, 3, (1u << 2) | (1u << 3) | (1u << kViewer)));
  BattleRecord earlier = battle(kHome, "Vela Prime", kViewer, 2);
  earlier.round = kRound - 1;
  log.records.push_back(earlier);
  BattleRecord deepSpace = battle(kOther, "Deep Space", 2, kViewer);
  deepSpace.before.hasPlanet = deepSpace.after.hasPlanet = 0;
  log.records.push_back(deepSpace);
  EXPECT_TRUE(turnAlerts(kViewer, log).empty());
}

TEST_F(TurnAlertsTest, EnemyShipsLeftAtAHeldPlanetAreAnnouncedForTheNextRound) {
  BattleRecord r = battle(kHome, "Vela Prime", kViewer, kViewer, (1u << kViewer) | (1u << 2));
  r.sides[kViewer + 1].defending = 1;
  r.sides[kViewer + 1].fightersLeft = 30;  // the garrison's own ships say nothing
  r.sides[2 + 1].fighters = 50;
  log.records.push_back(r);
  ASSERT_EQ(turnAlerts(kViewer, log).size(), 1u);  // the enemy left nothing

  log.records[0].sides[2 + 1].destroyersLeft = 1;
  const std::vector<TurnAlert> alerts = turnAlerts(kViewer, log);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].kind, AlertKind::kAttacked);
  EXPECT_EQ(alerts[1], (TurnAlert{AlertKind::kIncoming, kHome, kRound + 1,
                                  "Enemy ships are still at Vela Prime: the battle goes on in "
                                  "round 8."}));
}

TEST_F(TurnAlertsTest, RevoltsOnThePlanetsOfTheViewerThenOrNow) {
  struct Case {
    const char* text;
    int ownerNow, ownerBefore;
    const char* alert;  // nullptr: no line
  } cases[] = {
      {"The people on Keltar revolt. They ally with Vela.", kViewer, 2,
       "The people on Keltar revolted and joined you."},
      {"The people on Keltar revolt. They ally with Tusk.", 3, kViewer,
       "The people on Keltar revolted and joined Tusk."},
      {"The robots on Keltar revolt.", 5, kViewer, "The robots took Keltar in a revolt."},
      {"Some people on Keltar tried to revolt.\nBut thanks to good morale the majority held "
       "loyalty\nto the empire of Vela.",
       kViewer, kViewer, "Some people on Keltar tried to revolt; it stays yours."},
      // Neither then nor now the viewer's: seen, but nothing of its own.
      {"The people on Keltar revolt. They ally with Tusk.", 3, 2, nullptr},
      {"The robots on Keltar revolt.", 5, 2, nullptr},
      // A planet of another name, which the viewer knows nothing of.
      {"The robots on Keltarn revolt.", 5, kViewer, nullptr},
  };
  for (const Case& c : cases) {
    resetGameState();
    SetUp();
    knownPlanet(kOther, "Keltar", c.ownerNow, c.ownerBefore);
    message(3, 1u << kViewer, c.text);
    const std::vector<TurnAlert> alerts = turnAlerts(kViewer, log);
    if (!c.alert) {
      EXPECT_TRUE(alerts.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u) << c.text;
    EXPECT_EQ(alerts[0], (TurnAlert{AlertKind::kRevolt, kOther, kRound, c.alert})) << c.text;
  }
}

TEST_F(TurnAlertsTest, WithTheFogNothingTheViewerWasNotToldComesThrough) {
  // An enemy fleet one round away from the viewer's home: no rule tells the viewer of it.
  knownPlanet(kHome, "Vela Prime", kViewer, kViewer);
  TransitTable[kHome][0] = FleetSlot{};
  TransitTable[kHome][0].owner = 2;
  TransitTable[kHome][0].fighters = 400;
  TransitTable[kHome][0].turnsLeft = 1;
  // A battle at the viewer's planet and a revolt there whose reports went to other slots.
  log.records.push_back(battle(kFar, "Arun", kViewer, 2, 1u << 2));
  knownPlanet(kOther, "Keltar", 3, kViewer);
  message(0, 1u << 3, "The people on Keltar revolt. They ally with Tusk.");
  EXPECT_TRUE(turnAlerts(kViewer, log).empty());

  // Without the fog every report is everyone's: the same round gives both lines, the fleet in
  // flight still none.
  Options.unknownTeritory = 0;
  log.records[0].fogged = 0;
  const std::vector<TurnAlert> alerts = turnAlerts(kViewer, log);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].kind, AlertKind::kLost);
  EXPECT_EQ(alerts[1].kind, AlertKind::kRevolt);
}

TEST_F(TurnAlertsTest, TheListRunsFromWhatWasLostToWhatWasWonAndByRoundSector) {
  log.records.push_back(battle(kOther, "Bex", 2, kViewer));
  log.records.push_back(battle(kFar, "Arun", kViewer, kViewer));
  log.records.push_back(battle(kHome, "Vela Prime", kViewer, kViewer));
  log.records.push_back(battle(kFar - 1, "Cyl", kViewer, 3));
  const std::vector<TurnAlert> alerts = turnAlerts(kViewer, log);
  ASSERT_EQ(alerts.size(), 4u);
  EXPECT_EQ(alerts[0].sector, kFar - 1);  // lost
  EXPECT_EQ(alerts[1].sector, kHome);     // attacked, the lower sector first
  EXPECT_EQ(alerts[2].sector, kFar);
  EXPECT_EQ(alerts[3].sector, kOther);  // taken
}

TEST_F(TurnAlertsTest, OnlyAConfigurableSlotHasAlerts) {
  log.records.push_back(battle(kFar, "Arun", 4, 2, 0xff));
  for (int viewer : {-1, 4, 5}) EXPECT_TRUE(turnAlerts(viewer, log).empty()) << viewer;
}

}  // namespace
