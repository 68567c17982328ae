// The added windows: help, overview and messages, and the one-report form of the Events
// dialog; and a whole game showing that none of them changes the game or draws a number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ai/advanced_turn.h"
#include "ai/computer_turn.h"
#include "ai/headless_game.h"
#include "dialogs/events_dialog.h"
#include "dialogs/help_dialog.h"
#include "dialogs/messages_dialog.h"
#include "dialogs/overview_dialog.h"
#include "rules/event_queue.h"
#include "state/game_rand.h"
#include "state/round_history.h"
#include "support/game_fixture.h"
#include "support/scripted_host.h"

namespace {

// Besides the game state, the history, the event display and the one-report setting are global, so
// this fixture clears them around each test.
class WarRoomTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clearRoundHistory();
    resetEventDisplay();
    // Drops the functions that load and store the setting before it is turned off, so the test
    // starts with no stored setting attached.
    useOneReportSetting(nullptr, nullptr);
    setOneReportPerRound(false);
  }
  void TearDown() override {
    // The fixture's own state is put back first and the base class finishes, the reverse of SetUp.
    setOneReportPerRound(false);
    clearRoundHistory();
    resetEventDisplay();
    GameTest::TearDown();
  }
};

TEST_F(WarRoomTest, TheHelpNamesEveryKeyOptionPersonalityAndColour) {
  const std::string text = helpText();
  const char* named[] = {"Tab",
                         "Enter",
                         "Backspace",
                         "+ and -",
                         "a:",
                         "Digits",
                         "F1",
                         "F2",
                         "F3",
                         "Neutral Produce Ships",
                         "Unknown Teritory",
                         "Examine Wrecks",
                         "Alien Attacks",
                         "Planets can revolt",
                         "Plain 2D Map",
                         "Simple Rules",
                         "Blade:",
                         "Doraperem:",
                         "1010011010:",
                         "Azrael:",
                         "Roderick:",
                         "AUTOMOVE",
                         "Do It",
                         "Yellow",
                         "Light green",
                         "Pale red",
                         "White",
                         "green, a fleet"};
  for (const char* word : named) EXPECT_NE(text.find(word), std::string::npos) << word;
  // Each window beside its own key.
  const size_t f2 = text.find("F2:"), f3 = text.find("F3:");
  ASSERT_LT(f2, f3);
  // Only the part from "F2:" up to "F3:" is searched, and below only the line of F3. With the two
  // keys swapped both words would still be in the text, but not in these places.
  EXPECT_NE(text.substr(f2, f3 - f2).find("overview"), std::string::npos);
  EXPECT_NE(text.substr(f3, text.find('\n', f3) - f3).find("message"), std::string::npos);
  // The rounds at which the personalities change their play are the rules' own.
  EXPECT_NE(text.find("Azrael: from round " + std::to_string(kAzraelRound) + " "),
            std::string::npos);
  EXPECT_NE(text.find("Blade until round " + std::to_string(kRoderickRound) + ","),
            std::string::npos);
  ScriptedHost host;
  std::string shown;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    shown = d.text(HelpDialog::kTextId);
    h.click(d, kIdOk);
  });
  showHelp();
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Help"});
  // The window has to show the help text unchanged.
  EXPECT_EQ(shown, text);
}

// Slot 0 is the viewer, allied with slot 1; slot 2 an enemy it has seen, slot 3 one it never
// saw.
class OverviewTest : public WarRoomTest {
 protected:
  void SetUp() override {
    WarRoomTest::SetUp();
    // With this on, a viewer's knowledge in Intel can differ from the truth in Galaxy, which is
    // what the tests below tell apart.
    Options.unknownTeritory = 1;
    roundNumber = 3;
    for (int p = 0; p < kConfigurableSlots; ++p) {
      PlayerType[p] = p == 0 ? kHumanPlayer : kBlade;
      // The players' names are the even entries, 2 * p for slot p.
      copyText(PlayerNames[2 * p], kDefaultPlayerNames[2 * p]);
    }
    // partner holds the slot number plus one, with 0 for no ally. So 2 here means slot 1, and 1 in
    // the next line means slot 0.
    Alliance[0].partner = 2;
    Alliance[1].partner = 1;
    planet(Galaxy[100][0], 0, 20.0);
    planet(Galaxy[110][0], 1, 8.0);
    planet(Galaxy[120][0], 2, 6.0);  // the enemy has it now; the viewer saw it neutral
    // Galaxy and Intel disagree about sector 120 on purpose. A standing taken from the truth would
    // give slot 2 two planets and a production of 11 instead of the one planet with 5.
    planet(Intel[120][0], kOwnerNeutral, 6.0);
    planet(Intel[130][0], 2, 5.0);  // seen as the enemy's, two rounds ago, with its ships
    Intel[130][0].infoAge = 2;
    // fleets[3] belongs to slot 2, as fleets are indexed by slot + 1.
    Intel[130][0].fleets[3].fighters = 7;
    Intel[130][0].fleets[3].destroyers = 3;
    planet(Galaxy[140][0], 3, 9.0);  // never seen
    // In round 3, the 4, 1 and 2 turns left of these three fleets make the arrival rounds 7, 4 and
    // 5, so the order by sector is not the order by arrival.
    fleet(TransitTable[200][0], 0, 5, 1, 1.5, 4);
    fleet(TransitTable[300][0], 0, 40, 0, 1.0, 1);
    fleet(TransitTable[400][0], 0, 12, 3, 2.0, 2);
    fleet(TransitTable[500][0], 2, 99, 9, 2.0, 1);  // the enemy's: never listed
    // Gives viewer 0 one sample for each of the rounds 1 to 3, with planets 1, 2, 3 for slot 0 and
    // production 10, 20, 30 for slot 2.
    for (int r = 1; r <= 3; ++r) {
      HistorySample s;
      s.round = r;
      s.viewer = 0;
      s.slots[0].planets = r;
      s.slots[2].production = 10 * r;
      recordHistorySample(s);
    }
  }
  // Sets just these three fields, so ages, names and fleets are to be filled in separately.
  static void planet(SectorView& v, int owner, double production) {
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
    v.production = production;
  }
  static void fleet(FleetSlot& f, int owner, int fighters, int destroyers, double tl, int turns) {
    // Replaces the whole slot. The values are given by position, so they have to follow the order
    // of the fields in Fleet.
    f = Fleet{
        fighters, destroyers, 0, {}, tl, static_cast<uint8_t>(turns), static_cast<int8_t>(owner),
        {}};
  }
  // Reads the cells from top to bottom as the list shows them, so a comparison checks the order of
  // the rows as well.
  static std::vector<std::string> column(Dialog& d, int list, int c) {
    std::vector<std::string> cells;
    for (int row = 0; row < d.rowCount(list); ++row) cells.push_back(d.cell(list, row, c));
    return cells;
  }
  ScriptedHost host;
};

TEST_F(OverviewTest, StandingsAreTheTruthForOwnAndAllyAndWhatWasSeenForOthers) {
  host.onNextDialog([&](Dialog& d, ScriptedHost&) {
    const int list = OverviewDialog::kStandingsId;
    EXPECT_EQ(column(d, list, 0),
              (std::vector<std::string>{"Player1", "Player2", "Player3", "Player4"}));
    // A slot never seen gets a dash and not 0, which would claim knowledge that it owns nothing.
    EXPECT_EQ(column(d, list, 1), (std::vector<std::string>{"1", "1", "1", "-"}));
    // The ally's 8 comes from Galaxy, as the viewer's Intel holds nothing about sector 110. The
    // enemy's 5 is the planet at 130 alone.
    EXPECT_EQ(column(d, list, 2), (std::vector<std::string>{"20", "8", "5", "-"}));
    // The enemy's ships are the 7 fighters and 3 destroyers seen at 130.
    EXPECT_EQ(column(d, list, 3), (std::vector<std::string>{"0", "0", "7", "-"}));
    // The viewer's own row shows 0 although 1 + 0 + 3 destroyers are under way: fleets in flight
    // are not counted in the standings.
    EXPECT_EQ(column(d, list, 4), (std::vector<std::string>{"0", "0", "3", "-"}));
    EXPECT_EQ(column(d, list, 5), (std::vector<std::string>{"exact (you)", "exact (ally)",
                                                            "as seen 2 rounds ago", "never seen"}));
  });
  showOverview(0);
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Overview"});
}

TEST_F(OverviewTest, FleetsInFlightSortByAColumnAndReverseOnASecondClick) {
  copyText(Intel[300][0].name, "Vega");
  host.onNextDialog([&](Dialog& dialog, ScriptedHost& h) {
    // The cast gives access to sortDescending(), which is asked below.
    auto& d = static_cast<OverviewDialog&>(dialog);
    const int list = OverviewDialog::kFleetsId;
    // By arrival round at first: rounds 4, 5 and 7.
    EXPECT_EQ(column(d, list, OverviewDialog::kArrival), (std::vector<std::string>{"4", "5", "7"}));
    // The other columns must move along with the sorted one, so each row still describes a single
    // fleet. The enemy's fleet to 500 is missing from all of them.
    EXPECT_EQ(column(d, list, OverviewDialog::kSector),
              (std::vector<std::string>{"300", "400", "200"}));
    EXPECT_EQ(column(d, list, OverviewDialog::kTechLevel),
              (std::vector<std::string>{"1.00", "2.00", "1.50"}));
    // Only 300's name is known to the viewer.
    EXPECT_EQ(column(d, list, OverviewDialog::kDestination),
              (std::vector<std::string>{"Vega", "?", "?"}));
    // The first click on a column sorts upwards. Sorted as text, the order would be 12, 40, 5.
    h.clickColumn(d, list, OverviewDialog::kFighters);
    EXPECT_EQ(column(d, list, OverviewDialog::kFighters),
              (std::vector<std::string>{"5", "12", "40"}));  // as numbers, not as text
    h.clickColumn(d, list, OverviewDialog::kFighters);
    EXPECT_EQ(column(d, list, OverviewDialog::kFighters),
              (std::vector<std::string>{"40", "12", "5"}));
    EXPECT_TRUE(d.sortDescending());
    // A click on another column starts upwards again, even though the last one was sorted
    // downwards.
    h.clickColumn(d, list, OverviewDialog::kDestroyers);
    EXPECT_FALSE(d.sortDescending());
    EXPECT_EQ(column(d, list, OverviewDialog::kDestroyers),
              (std::vector<std::string>{"0", "1", "3"}));
  });
  showOverview(0);
}

TEST_F(OverviewTest, TheGraphsDrawTheViewersSamplesInTheSlotsColours) {
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    const std::vector<GraphSeries> planets = h.readGraph(d, OverviewDialog::kPlanetsGraphId);
    // Slot 3 has a line too although it was never seen. ASSERT, because the entries up to
    // planets[3] are read below.
    ASSERT_EQ(planets.size(), 4u);
    EXPECT_EQ(planets[0].name, "Player1");
    EXPECT_EQ(planets[0].colour, 0xFFFFFFu);  // own: white, as the map draws it
    EXPECT_EQ(planets[1].colour, 0xFFFF33u);  // ally: yellow
    EXPECT_EQ(planets[2].colour, 0xFF8080u);  // the first enemy: the map's enemy red
    EXPECT_NE(planets[3].colour, planets[2].colour);
    // A point is the round followed by the value in that round.
    EXPECT_EQ(planets[0].points, (std::vector<GraphPoint>{{1, 1}, {2, 2}, {3, 3}}));
    const std::vector<GraphSeries> production = h.readGraph(d, OverviewDialog::kProductionGraphId);
    EXPECT_EQ(production[2].points, (std::vector<GraphPoint>{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(h.readGraph(d, OverviewDialog::kShipsGraphId).size(), 4u);
  });
  showOverview(0);
  // Another viewer has no samples: the same lines, empty.
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    for (const GraphSeries& s : h.readGraph(d, OverviewDialog::kPlanetsGraphId))
      EXPECT_TRUE(s.points.empty());
  });
  showOverview(2);
}

TEST_F(OverviewTest, TheShipsGraphCountsADestroyerAsFiveFighters) {
  // Removes the three samples of the fixture, so that the graph has only the one point recorded
  // here.
  clearRoundHistory();
  HistorySample s;
  s.round = 3;
  s.viewer = 0;
  s.slots[0].fighters = 10;
  s.slots[0].destroyers = 2;
  recordHistorySample(s);
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    const std::vector<GraphSeries> ships = h.readGraph(d, OverviewDialog::kShipsGraphId);
    ASSERT_FALSE(ships.empty());
    // 10 fighters and 2 destroyers at five each give 10 + 2 * 5 = 20, in round 3.
    EXPECT_EQ(ships[0].points, (std::vector<GraphPoint>{{3, 20}}));
  });
  showOverview(0);
}

TEST_F(OverviewTest, ASlotOutOfPlayIsListedWhileTheHistoryHoldsIt) {
  PlayerType[3] = kNoPlayer;  // never seen, and out of play
  // Slot 3 is left out although Galaxy still has it as the owner of planet 140, and although the
  // fixture's samples exist: those leave its values untouched.
  EXPECT_EQ(overviewSlots(0), (std::vector<int>{0, 1, 2}));
  HistorySample s;
  s.round = 3;
  s.viewer = 0;
  // One planet in a sample is enough to bring the slot back into the list.
  s.slots[3].planets = 1;
  recordHistorySample(s);
  EXPECT_EQ(overviewSlots(0), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(OverviewTest, TheKnownColumnSaysHowOldTheKnowledgeIs) {
  struct Case {
    int slot;
    KnownStanding known;
    const char* text;
  };
  // Equal ages give a single number and different ones a range, so seen(1, 3) reads "1-3". An age
  // of 0 reads "this round" and 1 takes the singular.
  auto seen = [](int newest, int oldest) {
    KnownStanding k;
    k.seen = true;
    k.newestAge = newest;
    k.oldestAge = oldest;
    return k;
  };
  KnownStanding exact;
  // With exact set, the ages are not shown; the slot then decides between "(you)" and "(ally)".
  exact.exact = exact.seen = true;
  const Case cases[] = {{0, exact, "exact (you)"},
                        {1, exact, "exact (ally)"},
                        {2, KnownStanding{}, "never seen"},
                        {2, seen(0, 0), "as seen this round"},
                        {2, seen(1, 1), "as seen 1 round ago"},
                        {2, seen(2, 2), "as seen 2 rounds ago"},
                        {2, seen(1, 3), "as seen 1-3 rounds ago"}};
  for (const Case& c : cases) EXPECT_EQ(knowledgeText(0, c.known, c.slot), c.text) << c.text;
}

TEST_F(WarRoomTest, TheEnemiesColoursFollowTheirSlots) {
  // Without a partner slot 1 counts as an enemy; as an ally it would be drawn in yellow.
  Alliance[0].partner = 0;
  EXPECT_EQ(slotColour(0, 1), 0xFF8080u);
  EXPECT_EQ(slotColour(0, 2), 0xFFA040u);
  // Slot 0 is the first of the others for viewer 2, as slot 1 is for viewer 0, and both get the
  // same red. The colour goes by the place among the other slots, so slot 3 is the third here.
  EXPECT_EQ(slotColour(2, 0), 0xFF8080u);
  EXPECT_EQ(slotColour(2, 3), 0xC05050u);
  EXPECT_EQ(slotColour(2, kAlienSlot), 0xFF80FFu);
  EXPECT_EQ(slotColour(2, kRobotSlot), 0x5070FFu);
}

TEST_F(WarRoomTest, TheMessagesShowTheViewersLogLatestRoundFirst) {
  logShownMessage(1, 0, "first");
  // Each line of a message is indented on its own, so the line break inside the text must not end
  // the indentation.
  logShownMessage(1, 0, "two\nlines");
  logShownMessage(1, 1, "not yours");
  logShownMessage(2, 0, "later");
  // The rounds run from the latest back, while the messages within a round keep the order in which
  // they were logged.
  EXPECT_EQ(messageLogText(0), "Round 2\n    later\n\nRound 1\n    first\n    two\n    lines");
  EXPECT_EQ(messageLogText(3), "No messages yet.");
  ScriptedHost host;
  std::string shown;
  host.onNextDialog([&](Dialog& d, ScriptedHost&) { shown = d.text(MessagesDialog::kLogId); });
  showMessages(0, 0);
  EXPECT_EQ(shown, messageLogText(0));
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Messages"});
}

// Takes the place of the stored setting. useOneReportSetting gets plain functions, so the value
// they share has to live outside the test.
bool storedSetting = false;
bool readStored() {
  return storedSetting;
}
void writeStored(bool on) {
  storedSetting = on;
}

TEST_F(WarRoomTest, TheMessagesWindowHoldsTheOneReportSetting) {
  storedSetting = true;
  useOneReportSetting(readStored, writeStored);
  // Attaching the functions is enough to take over the stored value; nothing has set it in this
  // test.
  EXPECT_TRUE(oneReportPerRound());
  ScriptedHost host;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    EXPECT_TRUE(d.checked(MessagesDialog::kOneReportId));
    h.click(d, MessagesDialog::kOneReportId);
    // The click is stored at once, before the window is closed with OK.
    EXPECT_FALSE(storedSetting);
    h.click(d, kIdOk);
  });
  showMessages(0, 0);
  EXPECT_FALSE(oneReportPerRound());
  // Detached here because TearDown turns the setting off but does not drop the two functions.
  useOneReportSetting(nullptr, nullptr);
}

class OneReportTest : public WarRoomTest {
 protected:
  void SetUp() override {
    WarRoomTest::SetUp();
    // Bit n of a mask addresses slot n, so slot 1 gets the entries with 2, 6 and 14 but not the
    // one with 1. Entry 1 repeats the text of entry 0 to show that a repeated message appears
    // once.
    currentPlayer = 1;
    put(0, 2, "A");
    put(1, 2, "A");
    put(2, 1, "not for slot 1");
    put(3, 6, "B");
    put(kFarewellEntry, 14, "Farewell");
  }
  static void put(int index, uint8_t mask, const char* text) {
    EventQueue[index].mask = mask;
    copyText(EventQueue[index].text, text);
  }
  ScriptedHost host;
};

TEST_F(OneReportTest, OnTheTurnsMessagesComeInOneScrollableReport) {
  setOneReportPerRound(true);
  std::string shown;
  host.onNextDialog([&](Dialog& d, ScriptedHost& h) {
    // busy is up while the report is open and down again once the walk is over.
    EXPECT_EQ(EventDisplay.busy, 1);
    shown = d.text(RoundReportDialog::kTextId);
    h.click(d, kIdOk);
  });
  // The walk has ended as it ends box by box.
  EXPECT_TRUE(showEvents());
  // The second "A" and the entry for slot 0 are left out, and a blank line separates the messages.
  EXPECT_EQ(shown, "A\n\nB\n\nFarewell");
  EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"Events"});
  // The walk is back at its start and has forgotten the last text, so the next turn begins afresh.
  EXPECT_EQ(EventDisplay.nextIndex, 0);
  EXPECT_EQ(EventDisplay.busy, 0);
  EXPECT_STREQ(EventDisplay.lastText, "");
}

TEST_F(OneReportTest, OffTheBoxesComeOneByOne) {
  int ticks = 0;
  bool over = false;
  // The limit of 10 lets a walk that does not end fail the test instead of hanging it.
  while (!over && ticks < 10) {
    over = showEvents();
    ++ticks;
  }
  EXPECT_EQ(host.dialogsRun, (std::vector<std::string>{"Events", "Events", "Events"}));
  // One call shows at most one box here: the three boxes take four calls until the walk reports
  // its end.
  EXPECT_EQ(ticks, 4);
}

TEST_F(OneReportTest, ATurnWithoutMessagesShowsNoReport) {
  setOneReportPerRound(true);
  currentPlayer = 0;
  // Clears the bit of slot 0 alone, so the queue still holds messages, but for other slots.
  for (int i = 0; i < kEventEntries; ++i) EventQueue[i].mask &= ~1;
  EXPECT_TRUE(showEvents());
  EXPECT_TRUE(host.dialogsRun.empty());
}

// ---------------------------------------------------------------------------------------------
// A game played twice, once plainly and once with every added window used at every human turn.
// ---------------------------------------------------------------------------------------------

struct PlayedGame {
  uint64_t hash;
  int draws;
  // Draws made beyond the scripted numbers. They have to be 0 for the two games to be comparable.
  int overruns;
  int32_t rounds;
  RoundHistory history;
  size_t dialogs;
};

// The event walk at the start of a human's turn, as GameMode 4 runs it.
void walkMessages() {
  // Calls on until the walk reports its end; the bound keeps a stuck walk from running forever.
  for (int tick = 0; tick < 5000 && !showEvents(); ++tick) {
  }
}

PlayedGame playGame(bool useWindows) {
  clearRoundHistory();
  resetEventDisplay();
  // The second game thus also replaces the separate event boxes by the single report.
  setOneReportPerRound(useWindows);
  // The fixed seed gives both games the same list of numbers, each from 0 to 32767.
  std::mt19937 rng(20261218);
  std::vector<int> draws(3'000'000);
  for (int& d : draws) d = static_cast<int>(rng() % 32768);
  // Installed before the game is set up, so that numbers drawn during the setup come from the
  // script as well.
  scriptGameRand(std::move(draws));
  HeadlessSettings settings;
  settings.personalities[0] = kHumanPlayer;
  settings.personalities[1] = kAzrael;
  settings.personalities[2] = kHumanPlayer;
  settings.personalities[3] = kDoraperem;
  settings.options.unknownTeritory = 1;
  settings.options.alienAttacks = 1;
  settings.options.planetsCanRevolt = 1;
  ScriptedHost host;
  setUpHeadlessGame(settings);
  while (Session.gameRunning && roundNumber <= 30) {
    const int c = currentPlayer;
    if (PlayerType[c] == kHumanPlayer) {
      walkMessages();
      if (useWindows) {
        showHelp();
        // Queued only after showHelp has returned, since otherwise the help window would take this
        // step. The two clicks sort the fleets upwards and then downwards.
        host.onNextDialog([](Dialog& d, ScriptedHost& h) {
          h.clickColumn(d, OverviewDialog::kFleetsId, OverviewDialog::kFighters);
          h.clickColumn(d, OverviewDialog::kFleetsId, OverviewDialog::kFighters);
        });
        showOverview(c);
        host.onNextDialog([](Dialog& d, ScriptedHost& h) {
          // Two clicks switch the setting and switch it back, so the next turn still uses the
          // single report.
          h.click(d, MessagesDialog::kOneReportId);
          h.click(d, MessagesDialog::kOneReportId);
        });
        showMessages(c, 0);
      }
      // The human plays as the 'a' key would have it, so that there is something to report.
      azraelTurn();
    }
    playHeadlessTurn();
  }
  // Everything is collected before the script is cleared, because the number of draws and the
  // overruns belong to it.
  PlayedGame g{hashGameState(), gameRandDrawCount(), gameRandOverruns(),
               roundNumber,     GameHistory,         host.dialogsRun.size()};
  clearGameRandScript();
  setOneReportPerRound(false);
  return g;
}

TEST_F(WarRoomTest, NoAddedWindowChangesTheGameOrDrawsANumber) {
  const PlayedGame plain = playGame(false);
  const PlayedGame used = playGame(true);
  // These three checks come first because equal results mean little if the script ran out, hardly
  // a number was drawn or the game ended early. A game that stays running leaves the loop in round
  // 31.
  ASSERT_EQ(plain.overruns, 0);
  ASSERT_GT(plain.draws, 1000);
  ASSERT_GT(plain.rounds, 30);
  EXPECT_EQ(used.hash, plain.hash);
  EXPECT_EQ(used.draws, plain.draws);
  EXPECT_EQ(used.rounds, plain.rounds);
  // The same samples and the same messages, though shown in one report instead of boxes.
  EXPECT_EQ(used.history.samples, plain.history.samples);
  EXPECT_EQ(used.history.messages, plain.history.messages);
  EXPECT_GT(plain.history.messages.size(), 30u);
  // Reads the global history, which at this point is that of the second game, as each game clears
  // it at its start.
  EXPECT_EQ(samplesOf(0).size(), 31u);
  // A rough lower bound only: one report replaces several boxes, while the added windows open at
  // each human turn.
  EXPECT_GT(used.dialogs, plain.dialogs / 4);
}

// Under a round limit the standings say how many rounds are left, the current one among them.
TEST_F(OverviewTest, TheStandingsShowTheRoundsLeftUnderALimit) {
  struct Case {
    int32_t limit, round;
    // A limit of 0 means none and leaves the line empty. Otherwise the current round counts too:
    // limit 5 in round 3 gives 5 - 3 + 1 = 3.
    const char* text;
  } cases[] = {{0, 3, ""}, {5, 3, "Rounds left: 3"}, {5, 5, "Rounds left: 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RoundLimit = c.limit;
    roundNumber = c.round;
    // The first case expects an empty text, so the start value must differ from it, or a step that
    // did not run would go unnoticed.
    std::string shown = "?";
    host.onNextDialog(
        [&](Dialog& d, ScriptedHost&) { shown = d.text(OverviewDialog::kRoundsLeftId); });
    showOverview(0);
    EXPECT_EQ(shown, c.text);
  }
}

}  // namespace
