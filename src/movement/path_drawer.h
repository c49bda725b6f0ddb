#pragma once
// A drawn march route: the component on each "PathLine.prefab" copy, the handle the scripts keep.
// Its executor decides which points the line shows; it writes them through IPathDrawer, which
// the drawer implements itself (immediate mode, main thread) and a status buffer implements for
// the background service (a worker computes into the buffer, the main thread copies it onto the
// line). "In" and "out" are named from the caller's side: SyncIn on the buffer takes the drawer's
// state in before a computation, SyncOut hands the result out onto the line afterwards.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/line_renderer.h"
#include "platform/render/shader_properties.h"
#include "platform/scene/mono_behaviour.h"

namespace MarchSimulator {

using engine::Color;
using engine::Vector3;

class PathExecutor;
class PathDrawer;

class IPathDrawer {
 public:
  virtual ~IPathDrawer() = default;
  virtual bool SelfActive() const = 0;  // whether the executor should compute at all
  virtual void SetVisible(bool visible) = 0;
  virtual int PositionCount() const = 0;
  virtual void set_PositionCount(int count) = 0;
  virtual void SetPosition(int index, Vector3 point) = 0;
  virtual void SyncIn() = 0;
  virtual void SyncOut() = 0;
};

// What a background computation writes: plain values, no scene object is touched.
class PathDrawerStatus final : public IPathDrawer {
 public:
  explicit PathDrawerStatus(PathDrawer* drawer);

  bool SelfActive() const override { return selfActive; }
  void SetVisible(bool visible) override { visibleFlag = visible; }
  int PositionCount() const override { return static_cast<int>(_positions.size()); }
  // 0 or less drops the points; another count makes n points at the origin.
  void set_PositionCount(int count) override;
  // An index outside the points is ignored.
  void SetPosition(int index, Vector3 point) override;
  // Takes the drawer's active flag in (main thread, before a task).
  void SyncIn() override;
  // Puts the result onto the drawer's line (main thread, after a task).
  void SyncOut() override;

  bool selfActive = false;
  bool visibleFlag = false;  // the value SetVisible last gave
  const std::vector<Vector3>& positions() const { return _positions; }

 private:
  engine::Ref<PathDrawer> _drawer;
  std::vector<Vector3> _positions;
};

class PathDrawer : public engine::MonoBehaviour, public IPathDrawer {
 public:
  static constexpr const char* kTypeName = "MarchSimulator.PathDrawer";

  engine::Ref<engine::LineRenderer> _pathRenderer;  // set in the template

  // Script-facing.
  void SetDLineStart(float x, float y, float z);
  void DestroySelf();
  bool Active() const { return _active && _isVisible; }
  void set_Active(bool active) { _active = active; }
  Color color() const { return _color; }
  void set_Color(Color c);
  float Speed() const { return _speed; }
  void set_Speed(float speed);
  bool IsVisible() const { return _isVisible; }

  float Width() const { return _width; }
  void set_Width(float width);
  engine::LineRenderer* PathRenderer() const { return _pathRenderer.get(); }
  void set_RenderCornerVertices(int count);
  engine::MaterialPropertyBlock& PropertyBlock();

  void Init(bool isSelfArmy);
  void UpdateProperty();
  // Makes the executor of the kind and binds it to the route's data (cached or built now).
  void SetData(std::uint64_t id, std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas,
               bool isSelfArmy, bool isSpy, bool isAsync);
  void SetExecuter(std::shared_ptr<PathExecutor> executor);
  const std::shared_ptr<PathExecutor>& executer() const { return _executer; }
  bool isAsync() const { return _isAsync; }
  // Hides the line (a route whose data could not be built).
  void Hide();

  // IPathDrawer, immediate mode.
  bool SelfActive() const override { return _active; }
  void SetVisible(bool visible) override;
  int PositionCount() const override;
  void set_PositionCount(int count) override;
  void SetPosition(int index, Vector3 point) override;
  // Applies a status buffer onto the line.
  void SyncIn() override;
  void SyncOut() override;
  void ApplyStatus(const PathDrawerStatus& status);

 protected:
  void OnDestroy() override;

 private:
  bool _isVisible = false;
  bool _active = true;
  Color _color = Color::white();
  std::unique_ptr<engine::MaterialPropertyBlock> _propertyBlock;
  float _width = 0.2f;
  float _speed = 1;
  bool _isAsync = false;
  std::shared_ptr<PathExecutor> _executer;
  std::shared_ptr<PathDrawerStatus> _status;
};

}  // namespace MarchSimulator
