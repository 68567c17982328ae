// The viewports of the frame and the set-up of the resources.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "render/frame.h"
#include "render/render_lists.h"
#include "screen_fixture.h"
#include "state/game_state.h"
#include "support/scripted_host.h"

namespace {

class CameraFrame : public RenderTest {};

TEST(Viewports, TheMapIsTheSquareOfMapSizeCentredInTheMapArea) {
  resetGameState();
  windowWidth = 1280;
  windowHeight = 960;
  ViewportRect map = MapViewport();
  EXPECT_EQ(map.x, 40);
  EXPECT_EQ(map.y, 120);
  EXPECT_EQ(map.width, 800);
  EXPECT_EQ(map.height, 800);
  ThisScreen.mapSize = 200;
  map = MapViewport();
  EXPECT_EQ(map.x, 240);
  EXPECT_EQ(map.y, 320);
  EXPECT_EQ(map.width, 400);
  ViewportRect overlay = OverlayViewport();
  EXPECT_EQ(overlay.width, 1278);
  EXPECT_EQ(overlay.height, 958);
  resetGameState();
}

// A second set-up replaces the textures; the tests after it use what it made.
TEST_F(CameraFrame, SetUpShowsTheNoticeWhileItWorks) {
  ScriptedHost host;
  setUpResources();
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0], (std::vector<std::string>{"Computing...", "Please Wait."}));
  EXPECT_FALSE(host.noticeVisible);
  EXPECT_NE(ThisScreen.gl.sphere, nullptr);
  EXPECT_NE(ThisScreen.gl.listBase, 0);
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  EXPECT_NE(ThisScreen.gl.textures[46].textureId, 0u);
}

}  // namespace
