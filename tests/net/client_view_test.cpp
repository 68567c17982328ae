// The view a client is sent: nothing of another slot's knowledge, fleets or masked messages,
// every field checked on arrival, and updates that carry only what changed.
#include "net/client_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "state/value_ranges.h"
#include "support/game_fixture.h"

namespace {

constexpr int kViewer = 0;
constexpr int kRival = 1;
// Values that only the rival's knowledge, fleets and messages hold.
constexpr double kRivalMarkTech = 77.703125;
constexpr int32_t kRivalMarkFighters = 4'321'987;
constexpr char kRivalMessage[] = "Only the rival reads this.";
// Reports of battles take several lines.
constexpr char kViewerMessage[] = "There is a battle on Dirt.\nFollowing Fleets remain:\n";

// A fogged game of two humans. Each knows a planet of its own and a planet of the other's
// that it saw earlier; both have fleets in flight; the round's messages are masked for one or
// both.
class ClientViewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Options.unknownTeritory = 1;
    roundNumber = 7;
    currentPlayer = kViewer;
    PlayerType[kViewer] = kHumanPlayer;
    PlayerType[kRival] = kHumanPlayer;
    for (int s = 0; s < kSectorCount; ++s)
      for (int v = 0; v < kViewsPerSector; ++v) {
        for (SectorView* view : {&Galaxy[s][v], &Intel[s][v]}) {
          view->owner = kOwnerNone;
          copyText(view->name, "Deep Space");
        }
      }
    planet(101, kViewer, 12.0);
    planet(909, kRival, 30.0);
    // The viewer saw the rival's planet three rounds ago; the rival knows it now.
    Intel[909][kViewer] = Galaxy[909][0];
    Intel[909][kViewer].infoAge = 3;
    Intel[909][kViewer].production = 20.0;
    Intel[101][kViewer] = Galaxy[101][0];
    Intel[909][kRival] = Galaxy[909][0];
    Intel[909][kRival].techLevel = kRivalMarkTech;
    Intel[909][kRival].fleets[kRival + 1].fighters = kRivalMarkFighters;
    Intel[555][kRival].ownerFleetCopy.fighters = kRivalMarkFighters;
    // Plans: the viewer's own planet has a new plan this turn; the rival's plan is its own.
    Galaxy[101][0].plan = {{50, 50, 0, 0}, {kCatShips, kCatDefenses, 2, 3, 4}, 0};
    Galaxy[909][0].plan = {{10, 20, 30, 40}, {4, 3, 2, 1, 0}, 1};
    Intel[909][kViewer].plan = Galaxy[909][0].plan;
    Intel[909][kViewer].morale = 150;
    // Fleets in flight: two of the viewer's, one of the rival's with the marked count.
    flight(202, 3, kViewer, 40);
    flight(999, 0, kViewer, 5);
    flight(202, 4, kRival, kRivalMarkFighters);
    // Messages: for the viewer, for the rival alone, for both, the farewell of slot 3.
    message(0, 1u << kViewer, kViewerMessage);
    message(1, 1u << kRival, kRivalMessage);
    message(2, (1u << kViewer) | (1u << kRival), "A report for both.");
    copyText(EventQueue[kFarewellEntry + 3].text, "The empire of Player4 has been shattered.");
    EventQueue[kFarewellEntry + 3].mask = (1u << 3) ^ 15;
    Alliance[kViewer] = {0, 0, 0};
  }

  static void planet(int s, int owner, double production) {
    SectorView& v = Galaxy[s][0];
    v.hasPlanet = 1;
    v.owner = static_cast<int8_t>(owner);
    v.techLevel = 2.0;
    v.production = production;
    v.combatRate = 50;
    v.morale = 90;
    v.destroyerProgress = 40;
    copyText(v.name, owner == kViewer ? "Dirt" : "Stone");
    v.fleets[owner + 1] = {10, 1, 50, {}, 2.0, 0, static_cast<int8_t>(owner), {}};
  }
  static void flight(int destination, int slot, int owner, int32_t fighters) {
    TransitTable[destination][slot] = {fighters, 0, 40, {}, 3.0, 2, static_cast<int8_t>(owner), {}};
  }
  static void message(int i, unsigned mask, const char* text) {
    EventQueue[i].mask = static_cast<uint8_t>(mask);
    copyText(EventQueue[i].text, text);
  }
};

bool holds(const Bytes& haystack, const void* needle, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(needle);
  return std::search(haystack.begin(), haystack.end(), p, p + n) != haystack.end();
}

TEST_F(ClientViewTest, TheViewHoldsTheViewersKnowledgeAndNothingOfTheRivals) {
  const SlotView view = buildSlotView(kViewer);
  // Every sector is the viewer's Intel view, compared field by field with the tables.
  for (int s = 0; s < kSectorCount; ++s) {
    const SectorView& mine = Intel[s][kViewer];
    const SectorView& got = view.sectors[s];
    ASSERT_STREQ(got.name, mine.name) << s;
    EXPECT_EQ(got.owner, mine.owner) << s;
    EXPECT_EQ(got.infoAge, mine.infoAge) << s;
    EXPECT_EQ(got.production, mine.production) << s;
    EXPECT_EQ(got.techLevel, mine.techLevel) << s;
    EXPECT_EQ(std::memcmp(got.fleets, mine.fleets, sizeof got.fleets), 0) << s;
    EXPECT_EQ(std::memcmp(&got.ownerFleetCopy, &mine.ownerFleetCopy, sizeof(Fleet)), 0) << s;
  }
  EXPECT_EQ(view.sectors[909].infoAge, 3);
  EXPECT_EQ(view.sectors[909].production, 20.0);  // as seen, not as it is now
  // Only the viewer's fleets in flight, all of them.
  ASSERT_EQ(view.fleets.size(), 2u);
  EXPECT_EQ(view.fleets[0].destination, 202);
  EXPECT_EQ(view.fleets[0].fleet.fighters, 40);
  EXPECT_EQ(view.fleets[1].destination, 999);
  for (const ViewFleet& f : view.fleets) EXPECT_EQ(f.fleet.owner, kViewer);
  // The messages with the viewer's bit, in queue order.
  const std::vector<std::string> expected = {kViewerMessage, "A report for both.",
                                             "The empire of Player4 has been shattered."};
  EXPECT_EQ(view.messages, expected);
  // Not a byte of the rival's marks anywhere in what is sent.
  const Bytes bytes = serializeView(view);
  EXPECT_FALSE(holds(bytes, &kRivalMarkTech, sizeof kRivalMarkTech));
  EXPECT_FALSE(holds(bytes, &kRivalMarkFighters, sizeof kRivalMarkFighters));
  EXPECT_FALSE(holds(bytes, kRivalMessage, std::strlen(kRivalMessage)));
  // The rival's own view does hold them, so the search finds what is there.
  const Bytes rivals = serializeView(buildSlotView(kRival));
  EXPECT_TRUE(holds(rivals, &kRivalMarkTech, sizeof kRivalMarkTech));
  EXPECT_TRUE(holds(rivals, &kRivalMarkFighters, sizeof kRivalMarkFighters));
  EXPECT_TRUE(holds(rivals, kRivalMessage, std::strlen(kRivalMessage)));
}

TEST_F(ClientViewTest, AnotherEmpiresPlanAndMoraleAreLeftOutAndOwnPlansAreCurrent) {
  const SlotView view = buildSlotView(kViewer);
  const ProductionPlan none{};
  EXPECT_EQ(std::memcmp(&view.sectors[909].plan, &none, sizeof none), 0);
  EXPECT_EQ(view.sectors[909].morale, 0);
  EXPECT_EQ(view.sectors[909].destroyerProgress, 0);
  // The viewer's own planet: the plan it set this turn, not the one of the last refresh.
  EXPECT_EQ(std::memcmp(&view.sectors[101].plan, &Galaxy[101][0].plan, sizeof none), 0);
  EXPECT_EQ(view.sectors[101].morale, 90);
}

TEST_F(ClientViewTest, WithoutTheFogEveryPlayerReadsTheRoundsReport) {
  Options.unknownTeritory = 0;
  for (int i = 0; i < 3; ++i) EventQueue[i].mask = 1;  // what the world steps write then
  const SlotView view = buildSlotView(kRival);
  ASSERT_GE(view.messages.size(), 3u);
  EXPECT_EQ(view.messages[1], kRivalMessage);
}

TEST_F(ClientViewTest, ABytesRoundTripGivesTheSameView) {
  Alliance[kViewer] = {2, 10, 20};
  // A target edited down from three digits keeps an old digit past its end.
  const char edited[4] = {'1', '2', '\0', '7'};
  std::memcpy(Session.autoMoveTarget[kViewer], edited, sizeof edited);
  const Bytes bytes = serializeView(buildSlotView(kViewer));
  SlotView back;
  std::string error;
  ASSERT_TRUE(parseView(bytes, back, error)) << error;
  EXPECT_EQ(serializeView(back), bytes);
  EXPECT_EQ(back.alliance.partner, 2);
  EXPECT_EQ(back.round, 7);
  EXPECT_STREQ(back.autoMoveTarget, "12");
  EXPECT_EQ(back.autoMoveTarget[3], '\0');
}

TEST_F(ClientViewTest, TheFlatMapSendsItsBottomLayerOnly) {
  Options.plain2DMap = 1;
  maxZ = 0;
  const SlotView flat = buildSlotView(kViewer);
  const SlotView deep = [] {
    Options.plain2DMap = 0;
    maxZ = 9;
    return buildSlotView(kViewer);
  }();
  EXPECT_LT(serializeView(flat).size() * 5, serializeView(deep).size());
}

// Damaged or hostile view bytes: each is refused whole, and the view held stays as it was.
struct HostileView {
  const char* name;
  void (*damage)(SlotView& view);
  const char* errorPart;
};

const HostileView kHostile[] = {
    {"NaNTech", [](SlotView& v) { v.sectors[101].techLevel = std::nan(""); }, "tech level"},
    {"InfiniteProduction",
     [](SlotView& v) { v.sectors[5].production = std::numeric_limits<double>::infinity(); },
     "production"},
    {"FleetOfTheRival", [](SlotView& v) { v.fleets[0].fleet.owner = kRival; }, "another slot"},
    {"NegativeFlight", [](SlotView& v) { v.fleets[0].fleet.fighters = -5; }, "out of range"},
    {"HugeGarrison", [](SlotView& v) { v.sectors[101].fleets[1].fighters = kMaxShipCount + 1; },
     "fighter"},
    {"OwnerSix", [](SlotView& v) { v.sectors[101].owner = 6; }, "owner"},
    {"AgeSix", [](SlotView& v) { v.sectors[101].infoAge = 6; }, "age"},
    {"SlotFour", [](SlotView& v) { v.slot = 4; }, "slot"},
    {"RoundNegative", [](SlotView& v) { v.round = -1; }, "round"},
    {"ExtentsUnlikeTheOptions", [](SlotView& v) { v.map.maxZ = 0; }, "extents"},
    {"AllyWithItself", [](SlotView& v) { v.alliance.partner = 1; }, "itself"},
    {"ShareOf100", [](SlotView& v) { v.alliance.shareGiven = 100; }, "share"},
    {"AutoMoveOf10000", [](SlotView& v) { v.autoMoveFighters = 10000; }, "AUTOMOVE"},
    {"NameWithoutItsEnd",
     [](SlotView& v) { std::memset(v.players[1].name, 'x', sizeof v.players[1].name); }, "name"},
    {"PlayerTypeSeven", [](SlotView& v) { v.players[2].type = 7; }, "type"},
    {"MessageWithAControlCharacter", [](SlotView& v) { v.messages[0] = "bell\a"; }, "control"},
};

class HostileViewTest : public ClientViewTest, public ::testing::WithParamInterface<HostileView> {};

TEST_P(HostileViewTest, IsRefusedWhole) {
  SlotView view = buildSlotView(kViewer);
  GetParam().damage(view);
  SlotView held = buildSlotView(kViewer);
  held.round = 3;
  std::string error;
  EXPECT_FALSE(parseView(serializeView(view), held, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_EQ(held.round, 3);
}

INSTANTIATE_TEST_SUITE_P(Views, HostileViewTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientViewTest, ViewBytesCutOrLengthenedAreRefused) {
  const Bytes bytes = serializeView(buildSlotView(kViewer));
  SlotView out;
  std::string error;
  for (size_t n : {size_t{0}, size_t{5}, size_t{100}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(parseView(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)), out, error))
        << n;
  Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(parseView(longer, out, error));
  // A message count far beyond what the bytes hold.
  Bytes counted = bytes;
  const size_t countAt = counted.size() - 4 -  // the last message: length and text
                         (2 + std::strlen("The empire of Player4 has been shattered.")) -
                         (2 + std::strlen("A report for both.")) -
                         (2 + std::strlen(kViewerMessage));
  ByteReader check(counted.data() + countAt, 4);
  ASSERT_EQ(check.u32(), 3u);
  counted[countAt + 3] = 0x7f;
  EXPECT_FALSE(parseView(counted, out, error));
  EXPECT_NE(error.find("message count"), std::string::npos) << error;
}

TEST_F(ClientViewTest, AnUpdateCarriesOnlyWhatChangedAndMakesTheHostsView) {
  const Bytes before = serializeView(buildSlotView(kViewer));
  Galaxy[101][0].plan.shares[0] = 70;  // the viewer set a plan
  message(3, 1u << kViewer, "A new report.");
  const Bytes after = serializeView(buildSlotView(kViewer));
  ASSERT_NE(before, after);

  Bytes held;
  std::string error;
  const FullView full = fullViewMessage(before);
  ASSERT_TRUE(applyFullView(full, held, error)) << error;
  EXPECT_EQ(held, before);
  const ViewUpdate update = viewUpdateMessage(before, after);
  EXPECT_EQ(update.baseHash, viewHash(before));
  EXPECT_EQ(update.hash, viewHash(after));
  EXPECT_LT(update.compressed.size() * 10, full.compressed.size());
  ASSERT_TRUE(applyViewUpdate(update, held, error)) << error;
  EXPECT_EQ(held, after);
  // A view that shrinks comes back as well.
  ASSERT_TRUE(applyViewUpdate(viewUpdateMessage(after, before), held, error)) << error;
  EXPECT_EQ(held, before);
}

TEST_F(ClientViewTest, UpdatesThatDoNotFitTheViewHeldAreRefused) {
  const Bytes a = serializeView(buildSlotView(kViewer));
  const Bytes b = serializeView(buildSlotView(kRival));
  std::string error;
  struct Case {
    const char* name;
    ViewUpdate update;
    Bytes held;
  };
  ViewUpdate wrongHash = viewUpdateMessage(a, b);
  wrongHash.hash ^= 1;
  ViewUpdate cut = viewUpdateMessage(a, b);
  cut.compressed.resize(cut.compressed.size() / 2);
  ViewUpdate garbage = viewUpdateMessage(a, b);
  for (uint8_t& byte : garbage.compressed) byte ^= 0x5a;
  const Case cases[] = {
      {"nothing held", viewUpdateMessage(a, b), {}},
      {"another base", viewUpdateMessage(b, a), a},
      {"wrong hash", wrongHash, a},
      {"cut", cut, a},
      {"garbage", garbage, a},
  };
  for (const Case& c : cases) {
    Bytes held = c.held;
    EXPECT_FALSE(applyViewUpdate(c.update, held, error)) << c.name;
    EXPECT_EQ(held, c.held) << c.name;
  }
}

TEST_F(ClientViewTest, AViewThatUnpacksBeyondTheLimitIsRefused) {
  // Zeros pack small: a view of one byte more than the limit fits a frame easily.
  const Bytes huge(kMaxViewBytes + 1, 0);
  FullView bomb = fullViewMessage(huge);
  ASSERT_LT(bomb.compressed.size(), kMaxFrameBody);
  Bytes held;
  std::string error;
  EXPECT_FALSE(applyFullView(bomb, held, error));
  EXPECT_TRUE(held.empty());
  const Bytes limit(kMaxViewBytes, 0);
  EXPECT_TRUE(applyFullView(fullViewMessage(limit), held, error)) << error;
}

TEST_F(ClientViewTest, TheHashTellsViewsApart) {
  const Bytes a = serializeView(buildSlotView(kViewer));
  Bytes b = a;
  b[b.size() / 2] ^= 1;
  EXPECT_EQ(viewHash(a), viewHash(Bytes(a)));
  EXPECT_NE(viewHash(a), viewHash(b));
  EXPECT_EQ(viewHashText(0x00ab).size(), 16u);
  EXPECT_EQ(viewHashText(0x00ab), "00000000000000ab");
}

}  // namespace
