#pragma once
// Trail renderers as data: the points a device would draw a trail through. Once a frame (after
// the after-frame step, so every move of the frame is in) each enabled trail on an active object
// first drops the points older than `time` seconds of scaled time (a point exactly `time` old
// stays), then, while `emitting`, records its object's world position when it is the first since
// the trail began or was cleared, or lies at least `minVertexDistance` from the last position
// recorded (also when that point has aged out since). So a trail whose object stands still empties
// and starts again once the object moves on. A disabled trail or an inactive object records and
// ages nothing until it runs again; its points are then aged by the clock as usual.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 5;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float widthMultiplier = 1;
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::white(), endColor = Color::white();
  int numCornerVertices = 0, numCapVertices = 0;
  bool emitting = true;
  bool autodestruct = false;

  TrailRenderer();
  ~TrailRenderer() override;

  // Points oldest first.
  int positionCount() const { return static_cast<int>(points_.size()); }
  // An index outside 0 .. positionCount - 1 is an error and gives (0, 0, 0).
  Vector3 GetPosition(int index) const;
  // Copies the points into `out` (resized to positionCount); returns the count.
  int GetPositions(std::vector<Vector3>& out) const;
  // Forgets every point; the trail starts again at the next step.
  void Clear();

  // One trail's step at scaled time `now` (seconds).
  void Step(double now);
  // The frame loop's step for every enabled trail on an active object, at Time::time().
  static void UpdateAll();

 private:
  struct Point {
    Vector3 position;
    double born;
  };
  std::vector<Point> points_;
  std::optional<Vector3> lastRecorded_;  // outlives its point, so that standing still adds nothing
  std::size_t slot_ = 0;                 // place in the list of live trails
};

}  // namespace engine
