/*
 * Hands out strip-mesh groups through two lookups: the texture and shader ids pick a material
 * group, then the queue offset picks a slot inside it. The slots hold engine references whose
 * objects can be destroyed elsewhere, so each is checked on use and rebuilt on demand, while Clear
 * drops the entries with no live group left. The sprite factories do not touch this cache; they
 * only put components on new game objects.
 */
#include "worldmap/sprite_manager.h"

#include "assets/res_manager.h"
#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "worldmap/my_sprite.h"
#include "worldmap/rects_group.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_group.h"
#include "worldmap/sprite_materials.h"

namespace {

// Returns a reference to the pointer itself, so SetInstance can swap the manager in place for
// later callers.
std::shared_ptr<SpriteManager>& Slot() {
  static std::shared_ptr<SpriteManager> instance = std::make_shared<SpriteManager>();
  return instance;
}

// The static_cast relies on MaterialGroup::GetGroup storing nothing but RectsGroup objects in the
// slots.
RectsGroup* Live(const engine::Ref<engine::Object>& ref) {
  auto* group = static_cast<RectsGroup*>(ref.get());
  return group && !group->destroyed() ? group : nullptr;
}

}  // namespace

SpriteManager& SpriteManager::Instance() { return *Slot(); }

std::shared_ptr<SpriteManager> SpriteManager::Shared() { return Slot(); }

void SpriteManager::SetInstance(std::shared_ptr<SpriteManager> manager) {
  // Null installs a new manager, so the slot is never empty and Instance can dereference it
  // unchecked.
  Slot() = manager ? std::move(manager) : std::make_shared<SpriteManager>();
}

SpriteManager::Key SpriteManager::KeyOf(const ImageRes& resMeta, const std::string& shaderName) {
  ResManager* res = ResManager::Instance();
  const int shaderId = res ? res->GetShaderId(shaderName) : -1;
  return {resMeta.textureId(), shaderId};
}

RectsGroup* SpriteManager::GetGroup(const ImageResPtr& resMeta, const std::string& shaderName,
                                    int queueOffset, int layer) {
  if (!resMeta) return nullptr;
  const Key key = KeyOf(*resMeta, shaderName);
  auto found = materials_.find(key);
  if (found != materials_.end()) {
    if (!found->second->IsDestroyed()) return found->second->GetGroup(queueOffset, layer);
    // The entry's strip-mesh groups are all dead, so its base material is released before a new
    // entry takes over the key below.
    found->second->Destroy();
  }
  auto group = std::make_unique<MaterialGroup>(shaderName, *resMeta);
  MaterialGroup& stored = *(materials_[key] = std::move(group));
  return stored.GetGroup(queueOffset, layer);
}

std::shared_ptr<engine::Material> SpriteManager::GetMaterial(const ImageResPtr& resMeta,
                                                             const std::string& shaderName, int queueOffset) {
  // Goes through GetGroup, so asking for a material also builds the strip-mesh group when there is
  // none yet.
  RectsGroup* group = GetGroup(resMeta, shaderName, queueOffset, 0);
  return group ? group->Material() : nullptr;
}

void SpriteManager::Clear() {
  // Keys are collected first because erasing inside the loop would invalidate the iterator it
  // stands on.
  std::vector<Key> gone;
  for (auto& [key, group] : materials_) {
    if (!group->IsDestroyed()) continue;
    group->Destroy();
    gone.push_back(key);
  }
  for (const Key& key : gone) materials_.erase(key);
}

MySprite* SpriteManager::CreateSprite() {
  engine::GameObject* object = engine::GameObject::Create("Sprite");
  return object ? object->AddComponent<MySprite>() : nullptr;
}

SequentialSprite* SpriteManager::CreateSequentialSprite() {
  engine::GameObject* object = engine::GameObject::Create("Seq");
  return object ? object->AddComponent<SequentialSprite>() : nullptr;
}

SequentialSpriteGroup* SpriteManager::CreateSequentialSpriteGroup() {
  SequentialSprite* sprite = CreateSequentialSprite();
  if (!sprite) return nullptr;
  auto* group = sprite->gameObject()->AddComponent<SequentialSpriteGroup>();
  group->set_Sprite(sprite);
  return group;
}

SequentialSpriteGroup* SpriteManager::CreateSequentialSpriteGroup(bool asyncUpdate) {
  SequentialSprite* sprite = CreateSequentialSprite();
  if (!sprite) return nullptr;
  sprite->SetSynchronousUpdate(!asyncUpdate);
  auto* group = sprite->gameObject()->AddComponent<SequentialSpriteGroup>();
  group->set_Sprite(sprite);
  return group;
}

SpriteManager::MaterialGroup::MaterialGroup(const std::string& shader, const ImageRes& resMeta)
    : baseMaterial_(SpriteMaterials::MakeBase(shader, resMeta.resName())) {}

RectsGroup* SpriteManager::MaterialGroup::GetGroup(int queueOffset, int layer) {
  if (queueOffset < 0) return nullptr;
  const auto slot = static_cast<std::size_t>(queueOffset);
  // Offset 3 on an empty list makes four slots, with 0 to 2 left empty until they are asked for.
  if (groups_.size() <= slot) groups_.resize(slot + 1);
  RectsGroup* group = Live(groups_[slot]);
  if (group == nullptr) {
    // Needs baseMaterial_, which Destroy resets; a destroyed material group therefore has to be
    // replaced, as SpriteManager::GetGroup does.
    group =
        RectsGroup::Create(SpriteMaterials::CopyRaised(*baseMaterial_, queueOffset), true, true, true, false);
    groups_[slot] = engine::Ref<engine::Object>(group);
  }
  // Applied to an existing group as well, so the layer of the latest request holds for everything
  // drawn through it.
  if (group) group->gameObject()->set_layer(layer);
  return group;
}

bool SpriteManager::MaterialGroup::IsDestroyed() const {
  // A list without slots also counts as destroyed, so Clear removes an entry that never built a
  // group.
  for (const auto& ref : groups_)
    if (Live(ref)) return false;
  return true;
}

void SpriteManager::MaterialGroup::Destroy() {
  if (baseMaterial_) {
    baseMaterial_->Destroy();
    baseMaterial_.reset();
  }
  for (const auto& ref : groups_)
    if (RectsGroup* group = Live(ref)) group->Destroy();
  groups_.clear();
}
