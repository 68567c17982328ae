/*
 * Turns the map camera by table lookup, without keeping any state. An arrow and the current roll
 * give a command; that command and the current orientation then select both the resulting pose and
 * the spin angle that animates the turn. Roll accumulates from turn to turn, so it has to be
 * normalised before it can select a command again.
 */
#include "render/camera.h"

#include "state/game_state.h"

namespace {

constexpr int kCommands = 4;
constexpr int kOrientations = 6;

// One cell of the orientation table: absolute yaw and pitch, relative roll, new orientation.
struct QuarterTurn {
  float yaw;
  float pitch;
  float rollChange;
  int32_t orientation;
};

// [command - 1][orientation - 1]
constexpr QuarterTurn kQuarterTurns[kCommands][kOrientations] = {
    {{0, -90, 0, 5},
     {0, 0, 0, 1},
     {0, -90, -90, 5},
     {0, -90, 90, 5},
     {180, 0, 180, 6},
     {0, -90, 180, 5}},
    {{90, 0, 0, 3}, {90, 0, -90, 3}, {180, 0, 0, 6}, {0, 0, 0, 1}, {90, 0, 90, 3}, {270, 0, 0, 4}},
    {{0, 90, 0, 2},
     {180, 0, 180, 6},
     {0, 90, 90, 2},
     {0, 90, -90, 2},
     {0, 0, 0, 1},
     {0, 90, 180, 2}},
    {{270, 0, 0, 4},
     {270, 0, 90, 4},
     {0, 0, 0, 1},
     {180, 0, 0, 6},
     {270, 0, -90, 4},
     {90, 0, 0, 3}},
};

// Spin angle index and direction that start each quarter turn: [command - 1][orientation - 1].
struct Nudge {
  int angleIndex;
  int direction;
};
// Commands 3 and 4 use the same angles as commands 1 and 2 with the directions reversed, so a
// change in one row needs its counterpart.
constexpr Nudge kNudges[kCommands][kOrientations] = {
    {{1, -1}, {1, -1}, {2, -1}, {2, 1}, {1, -1}, {1, 1}},
    {{0, 1}, {2, -1}, {0, 1}, {0, 1}, {2, 1}, {0, 1}},
    {{1, 1}, {1, 1}, {2, 1}, {2, -1}, {1, 1}, {1, -1}},
    {{0, -1}, {2, 1}, {0, -1}, {0, -1}, {2, -1}, {0, -1}},
};

// Orientations that add up to 7 (1 and 6, 2 and 5, 3 and 4) have opposite axes.
constexpr float kRollAxes[kOrientations][3] = {{0, 0, 1}, {0, 1, 0},  {-1, 0, 0},
                                               {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

// Commands by arrow (up, down, left, right) and roll step (0, 90, 180, 270).
constexpr int kArrowCommands[4][4] = {{1, 2, 3, 4}, {3, 4, 1, 2}, {4, 1, 2, 3}, {2, 3, 4, 1}};

bool inTables(int command, int orientation) {
  return command >= 1 && command <= kCommands && orientation >= 1 && orientation <= kOrientations;
}

}  // namespace

CameraPose rotatedPose(const CameraPose& pose, int command) {
  if (!inTables(command, pose.orientation)) return pose;
  const QuarterTurn& turn = kQuarterTurns[command - 1][pose.orientation - 1];
  CameraPose next = pose;
  next.yaw = turn.yaw;
  next.pitch = turn.pitch;
  // From orientation 3 with roll 0, command 1 gives roll -90, which normalisedRoll turns into 270.
  next.roll = pose.roll + turn.rollChange;
  next.orientation = turn.orientation;
  return next;
}

// One correction is enough after a quarter turn: the table changes roll by -90 to 180, so a roll
// in [0, 360) ends up within [-90, 540).
float normalisedRoll(float roll) {
  if (roll >= 360.0f) roll -= 360.0f;
  if (roll < 0.0f) roll += 360.0f;
  return roll;
}

bool rollAxis(int orientation, float axis[3]) {
  if (orientation < 1 || orientation > kOrientations) return false;
  for (int i = 0; i < 3; ++i) axis[i] = kRollAxes[orientation - 1][i];
  return true;
}

bool spinNudge(int command, int orientation, int* angleIndex, int* direction) {
  if (!inTables(command, orientation)) return false;
  const Nudge& n = kNudges[command - 1][orientation - 1];
  *angleIndex = n.angleIndex;
  *direction = n.direction;
  return true;
}

// A frameTime of 50 moves 4.5 to 9 and -4.5 to -9. Nothing here stops the angle at 90.
float advancedSpinAngle(float angle, int32_t frameTime) {
  double step = frameTime * 4.5 / 50.0;
  if (angle > 0.0f) return static_cast<float>(angle + step);
  if (angle < 0.0f) return static_cast<float>(angle - step);
  return angle;
}

int rotateCommandForArrow(RotateArrow arrow, float roll) {
  // The fraction is dropped, not rounded: 90.7 counts as 90, but 89.9 becomes 89 and yields no
  // command.
  int whole = truncToInt(roll);
  int step;
  switch (whole) {
    case 0:
      step = 0;
      break;
    case 90:
      step = 1;
      break;
    case 180:
      step = 2;
      break;
    case 270:
      step = 3;
      break;
    default:
      return 0;
  }
  // The enum order must match the table rows; Up at roll 270 reads row 0, step 3, and gives
  // command 4.
  return kArrowCommands[static_cast<int>(arrow)][step];
}
