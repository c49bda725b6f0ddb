/*
 * Puts a march route on a line renderer through an executor chosen by march kind. SetData installs
 * the executor, then gives it the cached path data. A synchronous executor has the PathDrawer
 * itself as its Drawer; an asynchronous one gets a PathDrawerStatus, a buffer of points and flags
 * that reaches the renderer only when a sync call runs ApplyStatus. Renderer access is guarded
 * throughout, so a drawer without one still keeps its settings.
 */
#include "movement/path_drawer.h"

#include "movement/map_path_util.h"
#include "movement/path_data.h"
#include "movement/path_executor.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"

namespace MarchSimulator {

PathDrawerStatus::PathDrawerStatus(PathDrawer* drawer) : _drawer(drawer) {}

// A changed count resets every point, also when shrinking: going from 8 to 5 leaves five default
// points, so the caller has to write them all again. An equal count keeps the old points.
void PathDrawerStatus::set_PositionCount(int count) {
  if (count <= 0) {
    _positions.clear();
    return;
  }
  // The points are remade only when the count changes.
  if (_positions.size() != static_cast<std::size_t>(count))
    _positions.assign(static_cast<std::size_t>(count), Vector3());
}

void PathDrawerStatus::SetPosition(int index, Vector3 point) {
  // An index outside the current count is dropped, so the count must be set before the points.
  if (index < 0 || static_cast<std::size_t>(index) >= _positions.size()) return;
  _positions[static_cast<std::size_t>(index)] = point;
}

// SyncIn and SyncOut work from the buffer's side: in fetches the drawer's active flag, out pushes
// points and visibility to it. PathDrawer's pair does the same from the other end, so there the
// directions are swapped.
void PathDrawerStatus::SyncIn() {
  if (PathDrawer* d = _drawer.get()) selfActive = d->SelfActive();
}

void PathDrawerStatus::SyncOut() {
  if (PathDrawer* d = _drawer.get()) d->ApplyStatus(*this);
}

void PathDrawer::SetDLineStart(float x, float y, float z) {
  if (_executer) _executer->SetDLineStart(x, y, z);
}

void PathDrawer::DestroySelf() { engine::Object::Destroy(gameObject()); }

void PathDrawer::set_Color(Color c) {
  if (c == _color) return;
  _color = c;
  if (engine::LineRenderer* line = _pathRenderer.get()) {
    line->startColor = c;
    line->endColor = c;
  }
}

void PathDrawer::set_Speed(float speed) {
  _speed = speed;
  UpdateProperty();
}

void PathDrawer::set_Width(float width) {
  _width = width;
  if (engine::LineRenderer* line = _pathRenderer.get()) line->widthMultiplier = width;
  // The width also feeds _XFactor, so the property block has to follow it.
  UpdateProperty();
}

void PathDrawer::set_RenderCornerVertices(int count) {
  if (engine::LineRenderer* line = _pathRenderer.get()) line->numCornerVertices = count;
}

// Created on first use and then reused, so one block carries both shader values.
engine::MaterialPropertyBlock& PathDrawer::PropertyBlock() {
  if (!_propertyBlock) _propertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
  return *_propertyBlock;
}

// Sets the fields directly and updates the properties once at the end, instead of once per setter.
void PathDrawer::Init(bool isSelfArmy) {
  _speed = 1;
  engine::LineRenderer* line = _pathRenderer.get();
  if (isSelfArmy) {
    _width = PathData::DEFAULT_W;
  } else {
    _width = PathData::DLINE_W;
    if (line) line->numCornerVertices = 3;
  }
  _isVisible = true;
  if (line) line->widthMultiplier = _width;
  UpdateProperty();
}

void PathDrawer::UpdateProperty() {
  engine::MaterialPropertyBlock& block = PropertyBlock();
  block.SetFloat("_XFactor", MapPathUtil::GetXFactor(_width));
  // The sign is reversed and scaled here: the initial speed 1 reaches the shader as -8.
  block.SetFloat("_Speed", _speed * -8);
  if (engine::LineRenderer* line = _pathRenderer.get()) line->SetPropertyBlock(block);
}

void PathDrawer::SetData(std::uint64_t id, std::span<const std::int32_t> pt,
                         std::span<const std::int32_t> endDatas, bool isSelfArmy, bool isSpy, bool isAsync) {
  // Must be set before SetExecuter, which reads it to choose between buffer and direct drawing.
  _isAsync = isAsync;
  std::shared_ptr<PathExecutor> executor;
  bool dataMine = false, dataSpy = false;
  // Scouts are tested first; an own scout march still passes its own flag on to the data.
  if (isSpy) {
    executor = std::make_shared<PathExecutorSpy>();
    dataMine = isSelfArmy;
    dataSpy = true;
  } else if (isSelfArmy) {
    executor = std::make_shared<PathExecutorMine>();
    dataMine = true;
  } else {
    executor = std::make_shared<PathExecutorOthers>();
  }
  SetExecuter(executor);
  std::shared_ptr<PathData> data = PathData::CreatePathData(id, pt, endDatas, dataMine, dataSpy);
  // The cache answers by id alone, so an entry may be of another kind than this executor; it then
  // gets no data.
  if (data && data->kind() != executor->kind()) data = nullptr;
  executor->SetData(std::move(data));
}

void PathDrawer::SetExecuter(std::shared_ptr<PathExecutor> executor) {
  _executer = std::move(executor);
  if (!_executer) return;
  if (_isAsync) {
    // Each asynchronous executor gets a fresh buffer, so points of the previous one do not carry
    // over. It is also passed to KeepStatus, because Drawer is only a raw pointer.
    _status = std::make_shared<PathDrawerStatus>(this);
    _executer->KeepStatus(_status);
    _executer->Drawer = _status.get();
    _executer->IsAsync = true;
  } else {
    _executer->Drawer = this;
    _executer->IsAsync = false;
  }
}

// Clears the line even when already marked hidden, whereas SetVisible returns early on an
// unchanged flag.
void PathDrawer::Hide() {
  _isVisible = false;
  if (engine::LineRenderer* line = _pathRenderer.get()) line->set_positionCount(0);
}

void PathDrawer::SetVisible(bool visible) {
  if (visible == _isVisible) return;
  if (!visible) {
    if (engine::LineRenderer* line = _pathRenderer.get()) line->set_positionCount(0);
  }
  // Showing again only sets the flag; the points cleared on hiding have to be written anew.
  _isVisible = visible;
}

int PathDrawer::PositionCount() const {
  const engine::LineRenderer* line = _pathRenderer.get();
  return line ? line->positionCount() : 0;
}

void PathDrawer::set_PositionCount(int count) {
  if (engine::LineRenderer* line = _pathRenderer.get()) line->set_positionCount(count);
}

void PathDrawer::SetPosition(int index, Vector3 point) {
  if (engine::LineRenderer* line = _pathRenderer.get()) line->SetPosition(index, point);
}

void PathDrawer::SyncIn() {
  if (_status) ApplyStatus(*_status);
}

void PathDrawer::SyncOut() {
  if (_status) _status->selfActive = _active;
}

void PathDrawer::ApplyStatus(const PathDrawerStatus& status) {
  _isVisible = status.visibleFlag;
  engine::LineRenderer* line = _pathRenderer.get();
  if (!line) return;
  if (!_isVisible) {
    line->set_positionCount(0);
    return;
  }
  // The count goes first so the renderer has room for the points that follow.
  line->set_positionCount(status.PositionCount());
  if (!status.positions().empty()) line->SetPositions(status.positions());
}

void PathDrawer::OnDestroy() {
  // Cleared before the executor is told, so a later SyncOut reports the drawer as inactive.
  _active = false;
  if (_executer) _executer->OnDestroy();
}

}  // namespace MarchSimulator

ENGINE_REGISTER_TYPE(MarchSimulator::PathDrawer, MarchSimulator::PathDrawer::kTypeName, engine::MonoBehaviour,
                     .Field("_pathRenderer", &MarchSimulator::PathDrawer::_pathRenderer)
                         .Method("DestroySelf", &MarchSimulator::PathDrawer::DestroySelf))
