/*
 * Connects marches' path data to the points their lines show. SetData stores the data and joins
 * either the update hub or the background task runner, depending on IsAsync, and OnDestroy leaves
 * the same one. Each update passes the checks in OnUpdate before a kind's DoUpdate picks the
 * visible points and writes them through Drawer. IsAsync must therefore be set before SetData and
 * stay the same until OnDestroy.
 */
#include "movement/path_executor.h"

#include "movement/task_runner.h"
#include "movement/update_manager.h"

namespace MarchSimulator {

// Copies the fields out of the hub, so the result stays fixed when the hub moves on. The hub must
// exist.
ViewWindow PathExecutor::HubView() {
  UpdateManager* hub = UpdateManager::Instance();
  ViewWindow view;
  view.MinX = hub->MinX;
  view.MinZ = hub->MinZ;
  view.Size = hub->Size;
  view.ScreenX = hub->ScreenX();
  view.ScreenZ = hub->ScreenZ();
  view.MaxDistance = hub->MaxDistance();
  return view;
}

// Checks the drawer before HubView so that an inactive line costs no read of the hub; the overload
// checks again because it can also be called directly.
void PathExecutor::OnUpdate() {
  if (Drawer == nullptr || !Drawer->SelfActive()) return;
  OnUpdate(HubView());
}

void PathExecutor::OnUpdate(const ViewWindow& view) {
  if (Drawer == nullptr || !Drawer->SelfActive()) return;
  const PathData* data = Data();
  if (data == nullptr || data->IsEmpty()) return;
  DoUpdate(view);
}

bool PathExecutor::SyncIn() {
  if (Drawer == nullptr) return false;
  Drawer->SyncIn();
  return true;
}

bool PathExecutor::SyncOut() {
  if (Drawer == nullptr) return false;
  Drawer->SyncOut();
  return true;
}

template <class T>
void PathExecutorOf<T>::SetData(std::shared_ptr<PathData> data) {
  // Data of another kind casts to null. OnUpdate then stops at its data check, which is why the
  // DoUpdate methods can use _pathData without testing it.
  _pathData = std::dynamic_pointer_cast<T>(std::move(data));
  if (IsAsync) {
    RegisterToTaskRunner();
  } else {
    auto action = UpdateManager::Action::Bind(this, &PathExecutorOf<T>::OnHubTick);
    UpdateManager* hub = UpdateManager::Instance();
    if (ForceUpdate()) hub->RegistForceUpdate(action);
    else hub->RegistUpdate(action);
    hub_ = hub;
  }
  // Computes now, so an immediate line need not wait for the hub's next tick.
  OnUpdate();
}

template <class T>
void PathExecutorOf<T>::OnDestroy() {
  if (IsAsync) {
    // The status buffer stays for a task that may still hold this executor; nothing of that
    // task is applied once the executor is unregistered.
    UnregisterFromTaskRunner();
    return;
  }
  // Cleared before leaving the hub, so a tick that still arrives finds no drawer and returns.
  Drawer = nullptr;
  UpdateManager* hub = hub_.get();
  hub_ = nullptr;
  if (hub == nullptr) return;
  // Names the same object and method as the action in SetData, and ForceUpdate() must give the
  // same answer as it did there, or the wrong list is searched.
  auto action = UpdateManager::Action::Bind(this, &PathExecutorOf<T>::OnHubTick);
  if (ForceUpdate()) hub->UnRegistForceUpdate(action);
  else hub->UnRegistUpdate(action);
}

// The template bodies live in this source file, so each data kind needs its instantiation here for
// other files to link.
template class PathExecutorOf<PathDataMine>;
template class PathExecutorOf<PathDataOthers>;
template class PathExecutorOf<PathDataSpy>;

namespace {

// shared_from_this throws unless a shared_ptr already owns the executor, so a background executor
// must be owned that way before SetData.
template <class E>
std::shared_ptr<E> Self(E* e) {
  return std::static_pointer_cast<E>(e->shared_from_this());
}

}  // namespace

void PathExecutorMine::RegisterToTaskRunner() { TaskRunner::RegisterMine(Self(this)); }
void PathExecutorMine::UnregisterFromTaskRunner() { TaskRunner::UnregisterMine(Self(this)); }
void PathExecutorOthers::RegisterToTaskRunner() { TaskRunner::RegisterOthers(Self(this)); }
void PathExecutorOthers::UnregisterFromTaskRunner() { TaskRunner::UnregisterOthers(Self(this)); }
void PathExecutorSpy::RegisterToTaskRunner() { TaskRunner::RegisterSpy(Self(this)); }
void PathExecutorSpy::UnregisterFromTaskRunner() { TaskRunner::UnregisterSpy(Self(this)); }

void PathExecutorMine::DoUpdate(const ViewWindow& view) {
  _sIndex = _eIndex = -1;
  const auto& lines = _pathData->_lines;
  std::size_t first = 0;
  while (first < lines.size() && !lines[first].IsInScreen(view)) ++first;
  if (first == lines.size()) {
    Drawer->SetVisible(false);
    return;
  }
  // Scans back no further than first, which is known to be visible, so last cannot pass below it.
  // Runs in between are shown even if they miss the circle. With runs [0, 4), [4, 9) and [9, 12)
  // and only the first run off screen, the indices become 4 and 12, giving 8 points.
  std::size_t last = lines.size() - 1;
  while (last > first && !lines[last].IsInScreen(view)) --last;
  _sIndex = lines[first].StartIndex;
  _eIndex = lines[last].EndIndex;
  const auto& points = _pathData->AllPoses;
  // The count comes first because the status buffer ignores an index beyond its points.
  Drawer->set_PositionCount(_eIndex - _sIndex);
  for (std::int32_t k = 0; k < _eIndex - _sIndex; ++k)
    Drawer->SetPosition(k, points[static_cast<std::size_t>(_sIndex + k)]);
  Drawer->SetVisible(true);
}

void PathExecutorOthers::SetData(std::shared_ptr<PathData> data) {
  // This executor's own copy of the two lines, which its splits move.
  if (auto* others = dynamic_cast<PathDataOthers*>(data.get())) {
    LineFrom = others->LineFrom;
    LineTo = others->LineTo;
  }
  // Comes after the copying: the base may compute at once from LineFrom and LineTo, and data is
  // moved away here.
  PathExecutorOf<PathDataOthers>::SetData(std::move(data));
}

void PathExecutorOthers::SetDLineStart(float x, float y, float z) {
  if (IsAsync && TaskRunner::OthersCycleRunning()) {
    // One position is kept, so a later call before the next cycle replaces the waiting one.
    _pendingSet = true;
    _pendingPos = Vector3(x, y, z);
    return;
  }
  Split(Vector3(x, y, z));
}

void PathExecutorOthers::ApplyPendingSplit() {
  if (!_pendingSet) return;
  _pendingSet = false;
  Split(_pendingPos);
}

// Only the shared end moves, so repeated splits keep the route's outer ends. On a route from x = 0
// to x = 10, a split at x = 4 leaves 0 to 4 and 4 to 10.
void PathExecutorOthers::Split(Vector3 p) {
  _dLineSet = true;
  _dPos = p;
  if (LineFrom) LineFrom->MoveTo(p);
  if (LineTo) LineTo->MoveFrom(p);
}

void PathExecutorOthers::DoUpdate(const ViewWindow& view) {
  // Before the first split the line is left as it is, neither moved nor hidden.
  if (!_dLineSet || !LineFrom || !LineTo) return;
  const auto minX = static_cast<float>(view.MinX), minZ = static_cast<float>(view.MinZ);
  const auto size = static_cast<float>(view.Size);
  const bool c1 = LineFrom->GetCrossPos(minX, minZ, size, _vs1);
  const bool c2 = LineTo->GetCrossPos(minX, minZ, size, _vs2);
  // The halves meet at _dPos, so three points are enough: where the first half enters, the split
  // and where the second half ends. The split point is used even when it lies outside the square.
  if (c1 && c2) {
    Drawer->set_PositionCount(3);
    Drawer->SetPosition(0, _vs1[0]);
    Drawer->SetPosition(1, _dPos);
    Drawer->SetPosition(2, _vs2[1]);
  } else if (c1) {
    Drawer->set_PositionCount(2);
    Drawer->SetPosition(0, _vs1[0]);
    Drawer->SetPosition(1, _vs1[1]);
  } else if (c2) {
    Drawer->set_PositionCount(2);
    Drawer->SetPosition(0, _vs2[0]);
    Drawer->SetPosition(1, _vs2[1]);
  }
  Drawer->SetVisible(c1 || c2);
}

void PathExecutorSpy::DoUpdate(const ViewWindow& view) {
  if (_pathData->SpyLine->GetCrossPos(static_cast<float>(view.MinX), static_cast<float>(view.MinZ),
                                      static_cast<float>(view.Size), _vs)) {
    Drawer->set_PositionCount(2);
    Drawer->SetPosition(0, _vs[0]);
    Drawer->SetPosition(1, _vs[1]);
    Drawer->SetVisible(true);
  } else {
    // The old points stay in place; a miss changes just the visibility.
    Drawer->SetVisible(false);
  }
}

}  // namespace MarchSimulator
