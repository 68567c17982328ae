/*
 * Checks the camera tables by turning poses into rotation matrices and comparing the matrices. The
 * tests walk the 24 views made from six orientations and four rolls, send each through the
 * quarter-turn commands or arrows, and compare the result with a table, a spin matrix or a turn
 * about a screen axis. An arrow becomes a command through the current roll, and the command yields
 * a new pose whose roll is then brought back into one turn. The remaining tests cover inputs
 * outside the tables and the growth of the spin angle.
 */
#include "render/camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "view_math.h"

namespace {

// Yaw and pitch that every orientation has after a quarter turn.
struct Facing {
  float yaw, pitch;
};
// Indexed by orientation, which runs from 1 to 6; entry 0 only fills the gap.
const Facing kFacing[7] = {{0, 0}, {0, 0}, {0, 90}, {90, 0}, {270, 0}, {0, -90}, {180, 0}};

const float kRolls[4] = {0, 90, 180, 270};

// Six orientations times four rolls gives 24 poses, as many as a cube has rotations.
std::vector<CameraPose> allViews() {
  std::vector<CameraPose> views;
  for (int o = 1; o <= 6; ++o)
    for (float r : kRolls) views.push_back({kFacing[o].yaw, kFacing[o].pitch, r, o});
  return views;
}

// The rotation the map scene applies for a pose and the spin angles.
Mat4 cameraRotation(const CameraPose& p, const float spin[3]) {
  float axis[3] = {0, 0, 0};
  Mat4 m = Mat4::rotation(p.yaw, 0, 1, 0) * Mat4::rotation(p.pitch, 1, 0, 0);
  // The axis of the roll depends on the orientation. When rollAxis returns false the roll is left
  // out of the product and axis is not used.
  if (rollAxis(p.orientation, axis)) m = m * Mat4::rotation(p.roll, axis[0], axis[1], axis[2]);
  // The spin comes last in the product, so it turns the cube about its own axes, whatever the
  // view.
  return m * Mat4::rotation(spin[0], 0, 1, 0) * Mat4::rotation(spin[1], 1, 0, 0) *
         Mat4::rotation(spin[2], 0, 0, 1);
}

Mat4 cameraRotation(const CameraPose& p) {
  const float still[3] = {0, 0, 0};
  return cameraRotation(p, still);
}

// Normalising belongs to the step: a turn can push the roll past 360, and rotateCommandForArrow
// answers 0 for such a roll. A roll of 270 plus 180 gives 450, which becomes 90.
CameraPose applyCommand(CameraPose p, int command) {
  p = rotatedPose(p, command);
  p.roll = normalisedRoll(p.roll);
  return p;
}

std::string describe(const CameraPose& p) {
  return "orientation " + std::to_string(p.orientation) + " roll " +
         std::to_string(static_cast<int>(p.roll));
}

TEST(CameraTables, EveryQuarterTurnLeadsToOneOfTheTwentyFourViews) {
  for (const CameraPose& view : allViews()) {
    for (int c = 1; c <= 4; ++c) {
      CameraPose next = applyCommand(view, c);
      SCOPED_TRACE(describe(view) + " command " + std::to_string(c));
      // These two stop the test before an orientation outside 1 to 6 could index kFacing.
      ASSERT_GE(next.orientation, 1);
      ASSERT_LE(next.orientation, 6);
      EXPECT_EQ(next.yaw, kFacing[next.orientation].yaw);
      EXPECT_EQ(next.pitch, kFacing[next.orientation].pitch);
      bool quarter = next.roll == 0 || next.roll == 90 || next.roll == 180 || next.roll == 270;
      EXPECT_TRUE(quarter) << next.roll;
    }
  }
}

// Quarter-turn matrices hold only 0, 1 and -1, so two different ones differ by at least 1 in some
// entry. The limit of 0.5 stands well clear of rounding.
TEST(CameraTables, TheTwentyFourViewsAreDistinctRotations) {
  std::vector<CameraPose> views = allViews();
  for (size_t i = 0; i < views.size(); ++i)
    for (size_t j = i + 1; j < views.size(); ++j)
      EXPECT_GT(maxDifference(cameraRotation(views[i]), cameraRotation(views[j])), 0.5)
          << describe(views[i]) << " and " << describe(views[j]);
}

// The animation turns the cube 90 degrees about one axis; the command then sets the camera
// to exactly where the animation ended, so the picture does not jump.
TEST(CameraTables, TheCommandLandsWhereTheAnimationEnds) {
  for (const CameraPose& view : allViews()) {
    for (int c = 1; c <= 4; ++c) {
      int index = -1, direction = 0;
      ASSERT_TRUE(spinNudge(c, view.orientation, &index, &direction));
      float spin[3] = {0, 0, 0};
      // Only the axis named by spinNudge turns, by +90 or -90 degrees; the other two stay at 0.
      spin[index] = 90.0f * direction;
      SCOPED_TRACE(describe(view) + " command " + std::to_string(c));
      EXPECT_LT(maxDifference(cameraRotation(view, spin), cameraRotation(applyCommand(view, c))),
                1e-6);
    }
  }
}

TEST(CameraTables, FourPressesOfOneArrowBringEveryViewBack) {
  for (const CameraPose& view : allViews()) {
    for (RotateArrow arrow :
         {RotateArrow::Up, RotateArrow::Down, RotateArrow::Left, RotateArrow::Right}) {
      CameraPose p = view;
      for (int press = 0; press < 4; ++press) {
        // The command is looked up again for each press, because the roll may have changed with
        // the last one.
        int c = rotateCommandForArrow(arrow, p.roll);
        ASSERT_NE(c, 0);
        p = applyCommand(p, c);
      }
      SCOPED_TRACE(describe(view) + " arrow " + std::to_string(static_cast<int>(arrow)));
      EXPECT_EQ(p.orientation, view.orientation);
      EXPECT_EQ(p.roll, view.roll);
      EXPECT_LT(maxDifference(cameraRotation(p), cameraRotation(view)), 1e-6);
    }
  }
}

// Each arrow turns the picture the same way on screen, whatever the view: up and down are
// opposite turns about the screen's x axis, left and right about its y axis.
TEST(CameraTables, ArrowsTurnThePictureInTheirScreenDirection) {
  struct Expect {
    RotateArrow arrow;
    double angle;
    double x, y;
  };
  const Expect expects[] = {{RotateArrow::Up, -90, 1, 0},
                            {RotateArrow::Down, 90, 1, 0},
                            {RotateArrow::Left, -90, 0, 1},
                            {RotateArrow::Right, 90, 0, 1}};
  for (const CameraPose& view : allViews()) {
    for (const Expect& e : expects) {
      CameraPose next = applyCommand(view, rotateCommandForArrow(e.arrow, view.roll));
      // Multiplied from the left, this turns the finished picture about the screen's axes, unlike
      // the spin, which is multiplied from the right.
      Mat4 screenTurn = Mat4::rotation(e.angle, e.x, e.y, 0);
      SCOPED_TRACE(describe(view) + " arrow " + std::to_string(static_cast<int>(e.arrow)));
      EXPECT_LT(maxDifference(cameraRotation(next), screenTurn * cameraRotation(view)), 1e-6);
    }
  }
}

TEST(CameraTables, CommandsOutsideTheTablesChangeNothing) {
  // None of these angles is a quarter step, so a table value written by mistake would show.
  CameraPose p{10, 20, 30, 5};
  for (int c : {0, 5, -1}) {
    CameraPose q = rotatedPose(p, c);
    EXPECT_EQ(q.yaw, 10);
    EXPECT_EQ(q.orientation, 5);
  }
  CameraPose odd{10, 20, 30, 7};
  EXPECT_EQ(rotatedPose(odd, 1).orientation, 7);
  int index, direction;
  EXPECT_FALSE(spinNudge(1, 0, &index, &direction));
  EXPECT_FALSE(spinNudge(0, 5, &index, &direction));
  float axis[3];
  EXPECT_FALSE(rollAxis(7, axis));
}

// Only the whole rolls 0, 90, 180 and 270 select a command, which is why 360 has to be normalised
// first. Right at roll 90 and Left at roll 270 share command 3, since half a turn of roll swaps
// opposite arrows.
TEST(CameraTables, RollOutsideQuarterStepsStartsNoTurn) {
  EXPECT_EQ(rotateCommandForArrow(RotateArrow::Up, 45.0f), 0);
  EXPECT_EQ(rotateCommandForArrow(RotateArrow::Up, 360.0f), 0);
  EXPECT_EQ(rotateCommandForArrow(RotateArrow::Right, 90.5f), 3);  // roll is truncated
  EXPECT_EQ(rotateCommandForArrow(RotateArrow::Left, 270.0f), 3);
}

TEST(CameraTables, RollIsBroughtIntoOneTurnOnce) {
  EXPECT_EQ(normalisedRoll(360.0f), 0.0f);
  EXPECT_EQ(normalisedRoll(450.0f), 90.0f);
  EXPECT_EQ(normalisedRoll(-90.0f), 270.0f);
  // One turn is added at most: -450 + 360 = -90, which is still below zero.
  EXPECT_EQ(normalisedRoll(-450.0f), -90.0f);  // once only
  EXPECT_EQ(normalisedRoll(359.0f), 359.0f);
}

// A step adds time x 4.5 / 50 degrees in the direction of the sign, so 10 ms adds 0.9. An angle of
// 0 has no direction and stays put, which keeps the idle axes still.
TEST(CameraTables, SpinStepsMoveAwayFromZeroAtNinetyDegreesASecond) {
  EXPECT_FLOAT_EQ(advancedSpinAngle(4.5f, 10), 5.4f);
  EXPECT_FLOAT_EQ(advancedSpinAngle(-4.5f, 10), -5.4f);
  EXPECT_EQ(advancedSpinAngle(0.0f, 10), 0.0f);
  // Computed in double, stored as float.
  EXPECT_EQ(advancedSpinAngle(4.5f, 7), static_cast<float>(4.5f + 7 * 4.5 / 50.0));
  float a = 4.5f;
  int ticks = 0;
  while (a < 90.0f) {
    a = advancedSpinAngle(a, 10);
    ++ticks;
  }
  // From 4.5 there are 85.5 degrees to go: 94 steps of 0.9 reach 89.1 and the 95th reaches 90.
  EXPECT_EQ(ticks, 95);
}

}  // namespace
