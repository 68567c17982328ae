// Column-major 4 x 4 matrices built the way the fixed-function pipeline builds them
// (glRotatef, glTranslatef, gluPerspective), so that tests can say where a point lands on the
// screen without asking GL.
#pragma once

#include <array>

struct Vec3 {
  double x, y, z;
};

struct Mat4 {
  std::array<double, 16> m{};  // m[col * 4 + row]
  static Mat4 identity();
  static Mat4 translation(double x, double y, double z);
  // Rotation by `degrees` about the axis (x, y, z), normalised, as glRotate defines it.
  static Mat4 rotation(double degrees, double x, double y, double z);
  static Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar);
  Mat4 operator*(const Mat4& o) const;
  // Transforms (x, y, z, 1); returns the result divided by w when `divide`.
  Vec3 apply(const Vec3& v, bool divide = false, double* w = nullptr) const;
  double at(int row, int col) const { return m[col * 4 + row]; }
};

// Largest difference between two matrices' entries.
double maxDifference(const Mat4& a, const Mat4& b);
