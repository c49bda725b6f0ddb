// MapPathUtil's drawers: the "Paths" root, the line template and the draw entry.
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "movement/map_path_util.h"
#include "movement/path_data.h"
#include "movement/path_drawer.h"
#include "movement/task_runner.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/transform.h"

namespace {

// Holds the root between draws through a Ref, which does not stop a scene load from destroying it;
// PathParent therefore tests it on each call.
engine::Ref<engine::Transform>& pathParent() {
  static engine::Ref<engine::Transform> parent;
  return parent;
}

std::shared_ptr<engine::JsonAsset>& lineRes() {
  static std::shared_ptr<engine::JsonAsset> res;
  return res;
}

}  // namespace

engine::Transform* MapPathUtil::PathParent() {
  if (engine::Transform* t = pathParent().get()) return t;
  // A plain object of the scene: a scene load takes it away and the next draw makes it again.
  engine::GameObject* root = engine::GameObject::Create("Paths");
  pathParent() = root->transform();
  return root->transform();
}

const engine::ObjectGraph* MapPathUtil::LineRes() {
  auto& res = lineRes();
  // A cached asset that is no longer alive counts as missing and is fetched again.
  if (!res || !res->alive()) {
    res = BundleManager::Instance().GetAsset<engine::JsonAsset>(kLineTemplate, engine::AssetKind::Prefab);
    // A failed load leaves the cache empty, so the next call tries again.
    if (!res) return nullptr;
  }
  std::shared_ptr<engine::ObjectGraph> graph = res->graph();
  // The pointer carries no ownership; CreateDrawer uses it at once for the copy and does not keep
  // it.
  return graph.get();
}

MarchSimulator::PathDrawer* MapPathUtil::Draw(std::span<const std::int32_t> pt,
                                              std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                              bool isSpy) {
  // The switch is read per call, so changing it affects later draws and not drawers already made.
  return CreateDrawer(pt, endDatas, isSelfArmy, isSpy, RunPathDrawersOnTask);
}

MarchSimulator::PathDrawer* MapPathUtil::CreateDrawer(std::span<const std::int32_t> pt,
                                                      std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                                      bool isSpy, bool onTask) {
  using MarchSimulator::PathData;
  using MarchSimulator::PathDrawer;
  // Two cells of two values are the shortest route. This test comes before the one on the end
  // data, so a short route returns null quietly even when the end data is short as well.
  if (pt.size() < 4) return nullptr;
  if (endDatas.size() < 2)
    throw std::invalid_argument("MapPathUtil.Draw: the end data needs 2 values, got " +
                                std::to_string(endDatas.size()));
  // A list that is no route would make the path building fail later (on a worker in background
  // mode): refused before anything is made.
  if (std::string fault = PathData::RouteFault(pt); !fault.empty()) {
    Logger::LogError("MapPathUtil.Draw: " + fault);
    return nullptr;
  }
  // The same id names the object and is handed on with the route data in both modes.
  const std::uint64_t id = PathData::PathId(pt, endDatas, isSelfArmy, isSpy);
  const engine::ObjectGraph* graph = LineRes();
  // Checked before PathParent is called, so a missing template does not create an empty root.
  if (graph == nullptr)
    throw std::runtime_error(std::string("MapPathUtil.Draw: cannot load ") + kLineTemplate);
  engine::InstantiateOptions options;
  options.parent = PathParent();
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* object = engine::Instantiate(*graph, options);
  if (object == nullptr)
    throw std::runtime_error(std::string("MapPathUtil.Draw: cannot copy ") + kLineTemplate);
  object->set_name("Path_" + std::to_string(id));
  auto* drawer = object->GetComponent<PathDrawer>();
  // The copy is already in the scene under the root, so it has to be destroyed before the throw or
  // it would stay there without a drawer.
  if (drawer == nullptr) {
    engine::Object::DestroyImmediate(object);
    throw std::runtime_error(std::string("MapPathUtil.Draw: ") + kLineTemplate + " has no " +
                             PathDrawer::kTypeName);
  }
  // In background mode Init and SetData are not called here; the runner receives the drawer
  // together with the route, and the caller gets the drawer back straight away.
  if (onTask) {
    MarchSimulator::TaskRunner::CreatePathData(id, pt, endDatas, isSelfArmy, isSpy, drawer);
    return drawer;
  }
  try {
    drawer->Init(isSelfArmy);
    drawer->SetData(id, pt, endDatas, isSelfArmy, isSpy, false);
  } catch (...) {
    // No half-made drawer is left behind (the ground could not be read).
    engine::Object::DestroyImmediate(object);
    // The original exception goes on to the caller once the copy is gone.
    throw;
  }
  return drawer;
}

// Drops the references only. An existing "Paths" object is not destroyed, and the next PathParent
// call creates another one.
void MapPathUtil::ResetForTests() {
  pathParent() = nullptr;
  lineRes().reset();
}
