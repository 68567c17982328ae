/*
 * Builds view matrices, multiplies them and applies them to points. An entry sits at col * 4 +
 * row, so a translation fills 12 to 14, and a * b moves a point by b first, then by a.
 */
#include "view_math.h"

#include <algorithm>
#include <cmath>

Mat4 Mat4::identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.m[i * 4 + i] = 1.0;
  return r;
}

Mat4 Mat4::translation(double x, double y, double z) {
  Mat4 r = identity();
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Mat4 Mat4::rotation(double degrees, double x, double y, double z) {
  // The axis must not be zero: the length would be 0 and the entries NaN.
  double len = std::sqrt(x * x + y * y + z * z);
  x /= len;
  y /= len;
  z /= len;
  double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
  Mat4 r = identity();
  auto set = [&r](int row, int col, double v) { r.m[col * 4 + row] = v; };
  set(0, 0, x * x * t + c);
  set(0, 1, x * y * t - z * s);
  set(0, 2, x * z * t + y * s);
  set(1, 0, y * x * t + z * s);
  set(1, 1, y * y * t + c);
  set(1, 2, y * z * t - x * s);
  set(2, 0, x * z * t - y * s);
  set(2, 1, y * z * t + x * s);
  set(2, 2, z * z * t + c);
  return r;
}

Mat4 Mat4::perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  // Pi / 360 turns degrees into half the angle in radians: for 90 degrees tan 45 is 1, so f is 1.
  double f = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
  Mat4 r;
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (zFar + zNear) / (zNear - zFar);
  // Makes w equal to -z, so dividing by w shrinks what is farther away.
  r.m[11] = -1.0;
  r.m[14] = 2 * zFar * zNear / (zNear - zFar);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
      r.m[col * 4 + row] = sum;
    }
  return r;
}

Vec3 Mat4::apply(const Vec3& v, bool divide, double* wOut) const {
  double in[4] = {v.x, v.y, v.z, 1.0}, out[4] = {0, 0, 0, 0};
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4; ++k) out[row] += at(row, k) * in[k];
  // Stored before the divide, so a caller can see a w of 0 or below.
  if (wOut) *wOut = out[3];
  if (divide) return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
  return {out[0], out[1], out[2]};
}

double maxDifference(const Mat4& a, const Mat4& b) {
  double d = 0;
  for (int i = 0; i < 16; ++i) d = std::max(d, std::fabs(a.m[i] - b.m[i]));
  return d;
}
