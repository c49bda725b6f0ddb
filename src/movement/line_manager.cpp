/*
 * Caches one strip-mesh group per material name and replaces an entry whose group has been
 * destroyed.
 */
#include "movement/line_manager.h"

#include "worldmap/rects_group.h"

LineManager& LineManager::Instance() {
  static LineManager manager;
  return manager;
}

RectsGroup* LineManager::GetGroup(const std::string& matRes) {
  auto found = groups_.find(matRes);
  if (found != groups_.end()) {
    auto* group = static_cast<RectsGroup*>(found->second.get());
    if (group && !group->destroyed()) return group;
  }
  RectsGroup* group = RectsGroup::Create(matRes, true, true, true);
  // Stored only after Create has returned, so a throw there leaves the map as it was.
  groups_[matRes] = engine::Ref<engine::Object>(group);
  return group;
}
