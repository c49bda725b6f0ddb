#pragma once
// Executors bind a drawer to its path data and decide which points its line shows for the view:
// own marches show the runs between the first and the last one touching the view circle; other
// players' and scout marches show their straight line clipped to the view square. In immediate
// mode they are called by the update hub on the main thread; in background mode the background
// service runs them on worker threads, where they read a copy of the view and write only to
// themselves and their status buffer.
#include <cstdint>
#include <memory>
#include <optional>

#include "movement/path_data.h"
#include "movement/path_drawer.h"
#include "movement/path_line.h"
#include "movement/update_manager.h"
#include "platform/scene/object.h"

namespace MarchSimulator {

class PathExecutor : public std::enable_shared_from_this<PathExecutor> {
 public:
  virtual ~PathExecutor() = default;

  bool IsAsync = false;
  IPathDrawer* Drawer = nullptr;  // the drawer itself, or its status buffer

  // Computes when there is a drawer that is active and data that is not empty. Without a view,
  // the hub's current one (main thread).
  void OnUpdate();
  void OnUpdate(const ViewWindow& view);
  bool SyncIn();
  bool SyncOut();

  virtual void OnDestroy() = 0;
  virtual const PathData* Data() const = 0;
  virtual void SetDLineStart(float, float, float) {}
  virtual void SetData(std::shared_ptr<PathData> data) = 0;
  virtual PathKind kind() const = 0;

  // Keeps the status buffer alive for a task that still holds the executor after its drawer went.
  void KeepStatus(std::shared_ptr<PathDrawerStatus> status) { status_ = std::move(status); }
  const PathDrawerStatus* status() const { return status_.get(); }

  // The background service's bookkeeping (main thread only).
  bool registered = false;

  // The hub's view as the executors read it.
  static ViewWindow HubView();

 protected:
  virtual void DoUpdate(const ViewWindow& view) = 0;

 private:
  std::shared_ptr<PathDrawerStatus> status_;
};

template <class T>
class PathExecutorOf : public PathExecutor {
 public:
  const PathData* Data() const override { return _pathData.get(); }
  // Stores the data (none when it is of another kind), joins the hub or the background service,
  // then computes once (in background mode nothing happens yet: the buffer is not active).
  void SetData(std::shared_ptr<PathData> data) override;
  void OnDestroy() override;

  virtual bool ForceUpdate() const = 0;
  virtual void RegisterToTaskRunner() = 0;
  virtual void UnregisterFromTaskRunner() = 0;

 protected:
  std::shared_ptr<T> _pathData;

 private:
  void OnHubTick() { OnUpdate(); }
  // The hub this executor joined (a world reset may destroy the hub before its drawers).
  engine::Ref<UpdateManager> hub_;
};

class PathExecutorMine final : public PathExecutorOf<PathDataMine> {
 public:
  PathKind kind() const override { return PathKind::Mine; }
  bool ForceUpdate() const override { return false; }
  void RegisterToTaskRunner() override;
  void UnregisterFromTaskRunner() override;

  std::int32_t _sIndex = -1, _eIndex = -1;

 protected:
  void DoUpdate(const ViewWindow& view) override;
};

class PathExecutorOthers final : public PathExecutorOf<PathDataOthers> {
 public:
  PathKind kind() const override { return PathKind::Others; }
  bool ForceUpdate() const override { return true; }
  void RegisterToTaskRunner() override;
  void UnregisterFromTaskRunner() override;
  void SetData(std::shared_ptr<PathData> data) override;
  // Splits the line at the march's position: LineFrom keeps the start, LineTo the end. The
  // split goes into this executor's own copy of the lines, never into the shared data (marches
  // of one id would overwrite each other). In background mode a split that comes while tasks run
  // waits for the next cycle.
  void SetDLineStart(float x, float y, float z) override;
  // Applies a split that waited (main thread, no others-kind task running).
  void ApplyPendingSplit();
  bool hasPendingSplit() const { return _pendingSet; }

  bool _dLineSet = false;
  Vector3 _dPos;
  Vector3 _vs1[2], _vs2[2];
  std::optional<PathLineDirect> LineFrom, LineTo;

 protected:
  void DoUpdate(const ViewWindow& view) override;

 private:
  void Split(Vector3 p);
  bool _pendingSet = false;
  Vector3 _pendingPos;
};

class PathExecutorSpy final : public PathExecutorOf<PathDataSpy> {
 public:
  PathKind kind() const override { return PathKind::Spy; }
  bool ForceUpdate() const override { return false; }
  void RegisterToTaskRunner() override;
  void UnregisterFromTaskRunner() override;

  Vector3 _vs[2];

 protected:
  void DoUpdate(const ViewWindow& view) override;
};

}  // namespace MarchSimulator
