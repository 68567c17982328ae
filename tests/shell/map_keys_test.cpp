#include "shell/map_keys.h"

#include <gtest/gtest.h>

#include "dialogs/help_dialog.h"
#include "shell/mode_loop.h"
#include "shell/screen.h"
#include "support/game_fixture.h"

namespace {

constexpr int kSlot = 1;

class MapKeysTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // What slot 1 knows: its planets at 005 and 999, an enemy's at 120, its own ships seen in
    // deep space at 300; slot 2 alone knows a planet at 200.
    ownedBy(5, kSlot);
    ownedBy(120, 2);
    ownedBy(999, kSlot);
    Intel[300][kSlot].ownerFleetCopy.fighters = 4;
    Intel[200][2].hasPlanet = 1;
    homeX[kSlot] = 1, homeY[kSlot] = 2, homeZ[kSlot] = 0;
  }
  static void ownedBy(int s, int owner) {
    Intel[s][kSlot].hasPlanet = 1;
    Intel[s][kSlot].owner = static_cast<int8_t>(owner);
  }
};

TEST_F(MapKeysTest, CursorKeysGoFromSectorToSectorOfTheSlotsMap) {
  struct Case {
    unsigned char key;
    int from, to;
  } cases[] = {
      {kKeyNextSector, 5, 120},      // the next shown, whoever owns it
      {kKeyNextSector, 120, 300},    // ships seen count; 200 is another slot's knowledge
      {kKeyNextSector, 999, 5},      // round past the end
      {kKeyNextSector, 0, 5},        // from a sector the map does not show
      {kKeyPreviousSector, 120, 5},  // one back
      {kKeyPreviousSector, 5, 999},  // round past the start
      {kKeyNextOwn, 5, 999},         // past the enemy's planet and the ships
      {kKeyNextOwn, 999, 5},         // round
      {kKeyPreviousOwn, 999, 5},     // one back
      {kKeyPreviousOwn, 300, 5},     // from a sector that is not the slot's
      {kKeyHomeSector, 999, 120},    // digits 1 2 0
      {'x', 5, 5},                   // no map key
  };
  for (const Case& c : cases)
    EXPECT_EQ(cursorTarget(c.key, kSlot, c.from), c.to) << c.key << " from " << c.from;
}

TEST_F(MapKeysTest, WithNowhereToGoTheCursorStays) {
  ownedBy(999, 3);  // 005 is the slot's only planet
  EXPECT_EQ(cursorTarget(kKeyNextOwn, kSlot, 5), 5);
  homeX[kSlot] = -1;
  EXPECT_EQ(cursorTarget(kKeyHomeSector, kSlot, 120), 120);
  EXPECT_EQ(cursorTarget(kKeyNextSector, 7, 120), 120);  // not a player slot's knowledge
}

TEST_F(MapKeysTest, OnTheFlatMapOnlyItsLayerIsVisited) {
  maxZ = 0;  // 005 and 999 lie off the map
  EXPECT_EQ(cursorTarget(kKeyNextSector, kSlot, 300), 120);
  EXPECT_EQ(cursorTarget(kKeyPreviousSector, kSlot, 120), 300);
  EXPECT_EQ(cursorTarget(kKeyNextOwn, kSlot, 120), 120);
  ownedBy(310, kSlot);
  EXPECT_EQ(cursorTarget(kKeyNextOwn, kSlot, 120), 310);
}

TEST_F(MapKeysTest, MapKeysGoToTheMapScreenNotToThePanel) {
  for (unsigned char key : {kKeyNextSector, kKeyPreviousSector, kKeyNextOwn, kKeyPreviousOwn,
                            kKeyHomeSector, kKeyActOnCursor}) {
    Pending = PendingKeys{};
    ThisScreen.Input.lastKey = kNoKey;
    recordKey(key);
    EXPECT_EQ(Pending.map, key);
    EXPECT_EQ(ThisScreen.Input.lastKey, kNoKey);
  }
  // The panel keys keep their meaning.
  for (unsigned char key : {'a', '+', '-', '7', '\t', '\r', '\b'}) {
    Pending = PendingKeys{};
    recordKey(key);
    EXPECT_EQ(Pending.map, 0);
    EXPECT_EQ(ThisScreen.Input.lastKey, key);
  }
  Pending = PendingKeys{};
}

TEST_F(MapKeysTest, AHeldCursorIsLetGoWhenThePointerMovesOrClicks) {
  holdCursorForPointerAt(100, 200);
  EXPECT_TRUE(cursorHeld(100, 200, false));
  EXPECT_FALSE(cursorHeld(101, 200, false));
  EXPECT_FALSE(cursorHeld(100, 200, false));  // gone for good
  holdCursorForPointerAt(100, 200);
  EXPECT_FALSE(cursorHeld(100, 200, true));
  holdCursorForPointerAt(100, 200);
  EXPECT_FALSE(cursorHeld(100, 199, false));
  releaseCursor();
}

TEST_F(MapKeysTest, TheHelpListsTheMapKeys) {
  const std::string help = helpText();
  for (const char* key : {"n and Shift+n:", "m and Shift+m:", "h: your home planet", "Space: acts",
                          "A whole turn by keys"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

}  // namespace
