// The camera model of the map: a discrete cube orientation with a roll angle per slot, and the
// quarter-turn animation between two orientations. Pure functions of their arguments, no GL.
#pragma once

#include <cstdint>

// The angles of one slot's camera, in degrees, and the face of the cube that faces the viewer.
struct CameraPose {
  float yaw;
  float pitch;
  float roll;
  int32_t orientation;  // 1..6
};

// The pose after quarter-turn command `command` (1..4) from `pose`: yaw and pitch are set,
// roll is changed by the table's relative amount (not normalised), orientation is replaced.
// A command or orientation outside the tables leaves the pose as it is.
CameraPose rotatedPose(const CameraPose& pose, int command);

// Brings a roll angle into [0, 360): subtracts 360 once if it is 360 or more, adds 360 once
// if it is below 0.
float normalisedRoll(float roll);

// The axis that `roll` turns about for `orientation`; false (axis untouched) outside 1..6.
bool rollAxis(int orientation, float axis[3]);

// Which of the three spin angles (0 about y, 1 about x, 2 about z) a quarter turn starts, and
// in which direction (+1 or -1); false when the command or orientation is outside the tables.
bool spinNudge(int command, int orientation, int* angleIndex, int* direction);

// The first step of every quarter turn, in degrees.
constexpr float kSpinStartDegrees = 4.5f;

// One animation step of a spin angle: moves a non-zero angle further from 0 by
// frameTime x 4.5 / 50 degrees (computed in double, stored as float); 0 stays 0.
float advancedSpinAngle(float angle, int32_t frameTime);

// The four rotation arrows of the camera controls.
enum class RotateArrow { Up, Down, Left, Right };

// The quarter-turn command (1..4) an arrow asks for at the given roll, so that the arrows keep
// their on-screen direction on a rolled map; 0 when the roll (truncated) is not 0, 90, 180
// or 270.
int rotateCommandForArrow(RotateArrow arrow, float roll);
