#pragma once
// One straight run of a march route, and the straight lines of other players' and scout marches
// with the coefficients that clip them to the square of the view.
#include <cstdint>

#include "platform/core/math.h"

namespace MarchSimulator {

using engine::Color;
using engine::Vector3;

// The visible map window as the executors read it: the square (MinX, MinZ, Size) and the circle
// inscribed in it as the hub last derived it. Background tasks get a copy made on the main thread.
struct ViewWindow {
  std::int32_t MinX = 0, MinZ = 0, Size = 0;
  float ScreenX = 0, ScreenZ = 0, MaxDistance = 0;
};

class PathLine {
 public:
  static constexpr float _MIN_Y_DELTA = 0.01f;

  std::int32_t StartIndex = 0;  // first point of the run in the path's points
  std::int32_t EndIndex = 0;    // one past its last point
  float FromX = 0, FromZ = 0, FromY = 0;
  float ToX = 0, ToZ = 0, ToY = 0;
  bool DifferentY = false;

  PathLine() = default;
  // The end heights are the ground's (without the path's lift above it).
  PathLine(float fromX, float fromZ, float toX, float toZ, std::int32_t startIndex, std::int32_t endIndex);

  // Whether the segment touches the circle of the view.
  bool IsInScreen(const ViewWindow& view) const;

  // Set an end without recomputing anything.
  void SetFrom(float x, float y, float z);
  void SetTo(float x, float y, float z);
  void SetStart(std::int32_t index) { StartIndex = index; }
  void SetEnd(std::int32_t index) { EndIndex = index; }
  void AddOffset(std::int32_t offset);

 protected:
  void CalDifferentY();
};

// A line given as z = KX * x + BX and x = KZ * z + BZ; coefficients a line along an axis lacks are
// NaN (the build must not use fast-math, which would assume they never are).
class PathLineDirect : public PathLine {
 public:
  float KX = 0, BX = 0, KZ = 0, BZ = 0;

  PathLineDirect() = default;
  PathLineDirect(float fromX, float fromZ, float toX, float toZ, std::int32_t startIndex,
                 std::int32_t endIndex);

  // Moves an end to a given point (height included) and recomputes the coefficients.
  void MoveFrom(Vector3 p);
  void MoveTo(Vector3 p);

  void CalABC();
  float X(float z) const { return KZ * z + BZ; }
  float Z(float x) const { return KX * x + BX; }

  // Clips the line to the square [minX, minX + size] x [minZ, minZ + size]: result[0] is the end on
  // the From side, result[1] on the To side. False when the line misses the square (result is then
  // partly written). Touching the border counts. Reads the line only, so several threads may clip
  // the same line at once.
  bool GetCrossPos(float minX, float minZ, float size, Vector3 result[2]) const;
};

}  // namespace MarchSimulator
