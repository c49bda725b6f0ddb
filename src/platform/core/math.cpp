/*
 * Computes vector, quaternion and 4x4 matrix operations on plain values, with no shared state.
 * Rotations meet in the quaternion: axis and angle, Euler angles and look directions are turned
 * into one, which then rotates vectors, supplies the axes of a matrix or reads back as Euler
 * angles. Degenerate input such as a zero-length vector or a singular matrix takes a fixed
 * fallback instead of a division by almost zero.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <utility>

namespace engine {

Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float la = a.magnitude(), lb = b.magnitude();
  if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);  // no direction to turn
  Vector3 na = a / la, nb = b / lb;
  float cosAngle = std::clamp(Dot(na, nb), -1.0f, 1.0f);
  // With a = (1,0,0), b = (0,2,0) and t = 0.5, side is (0,1,0), the turn is 45 degrees and the
  // length 1.5, giving about (1.06, 1.06, 0).
  Vector3 side = nb - na * cosAngle;  // the part of b square to a: where a turns toward
  if (side.sqrMagnitude() < 1e-12f) {
    if (cosAngle > 0) return na * (la + (lb - la) * t);  // same direction
    // Opposite: turn about an axis square to a (up, unless a is vertical).
    Vector3 axis = std::fabs(na.y) < 0.99f ? Vector3::up() : Vector3::right();
    // The cross product is square to a, so it can stand in for the side that opposite vectors
    // leave at zero length.
    side = Cross(axis, na);
  }
  float angle = std::acos(cosAngle) * t;
  Vector3 direction = na * std::cos(angle) + side.normalized() * std::sin(angle);
  return direction * (la + (lb - la) * t);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float sq = d.sqrMagnitude();
  // The sq == 0 test also keeps the division below from being 0/0. A step of 3 from the origin
  // towards (10,0,0) has 100 > 9 and gives (3,0,0); a negative step moves away from the target.
  if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d * (maxDistanceDelta / std::sqrt(sq));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosTheta = Dot(a, b);
  if (cosTheta < 0) {  // the shorter way round: -b is the same rotation
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa, wb;
  if (cosTheta > 0.9995f) {  // nearly equal: a straight blend is exact enough and avoids 0/0
    wa = 1 - t;
    wb = t;
  } else {
    float theta = std::acos(std::min(cosTheta, 1.0f));
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  // A straight blend of two unit quaternions comes out slightly short, so the result is scaled
  // back to unit length.
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q count as one rotation, and the cap keeps acos in its domain.
  // Angles below about 0.16 degrees read as exactly 0.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::operator*(Quaternion o) const {
  // In a * b the right-hand rotation acts first: (a * b) * v equals a * (b * v).
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  // Expanded form of q * v * inverse(q), valid only for a unit quaternion. For 90 degrees about up
  // and v = (0,0,1), t is (1.41,0,0), t * w adds (1,0,0) and the last cross product adds (0,0,-1),
  // leaving (1,0,0).
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  if (m < 1e-8f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  // A quaternion holds half the angle: 90 degrees about up becomes (0, 0.707, 0, 0.707).
  float h = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::right());
  Quaternion qy = AngleAxis(yDeg, Vector3::up());
  Quaternion qz = AngleAxis(zDeg, Vector3::forward());
  // eulerAngles takes this exact product apart, so a change of order here must be made there too.
  return qy * qx * qz;
}

namespace {

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 can round to 360 itself, which lies outside the promised range.
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns r, u, f of a rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // Each branch solves first for a component that is large enough to divide by; s is four times
  // that component. A half turn about up has trace -1 and m11 = 1, so s = 4 and y = 1.
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
  float r12 = 2 * (y * z - w * x);
  // For the y, x, z product this matrix entry is minus the sine of the x angle; rounding can push
  // it just past 1, where asin would give NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about a quarter degree of straight up or down, y and z turn about the same axis and
  // can't be told apart. z is set to 0 and y takes the whole turn: Euler(90, 30, 10) reads back as
  // about (90, 20, 0).
  if (std::fabs(sx) > 0.99999f) {
    ex = std::asin(sx);
    ez = 0;
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
  } else {
    ex = std::asin(sx);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // The cross product vanishes when up is parallel to f, so world forward is tried, then plain
  // right for the case where f lies along world forward as well.
  if (r.sqrMagnitude() == 0) r = Vector3::Cross(Vector3::forward(), f).normalized();
  if (r.sqrMagnitude() == 0) r = Vector3::right();
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  // The columns are the scaled axes after rotation, so a point is scaled, then rotated, then
  // moved. The bottom row keeps the 0, 0, 0, 1 that a new matrix starts with.
  Vector3 cx = r * Vector3{s.x, 0, 0};
  Vector3 cy = r * Vector3{0, s.y, 0};
  Vector3 cz = r * Vector3{0, 0, s.z};
  Matrix4x4 out;
  out.m[0][0] = cx.x;
  out.m[0][1] = cy.x;
  out.m[0][2] = cz.x;
  out.m[0][3] = t.x;
  out.m[1][0] = cx.y;
  out.m[1][1] = cy.y;
  out.m[1][2] = cz.y;
  out.m[1][3] = t.y;
  out.m[2][0] = cx.z;
  out.m[2][1] = cy.z;
  out.m[2][2] = cz.z;
  out.m[2][3] = t.z;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      out.m[i][j] = s;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  double a[4][8];
  // Gauss-Jordan elimination: the matrix sits on the left and identity on the right, and the row
  // steps that turn the left half into identity turn the right half into the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1.0 : 0.0);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest entry left in the column as pivot limits rounding error and gets past a
    // zero on the diagonal.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return identity();
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    // Copied first, because the loop overwrites a[c][c] while it still needs the divisor; f below
    // is copied for the same reason.
    double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix4x4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(a[i][j + 4]);
  return out;
}

}  // namespace engine
