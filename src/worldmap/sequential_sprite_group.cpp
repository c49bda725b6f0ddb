/*
 * Chooses which row of an image group a sprite plays and which callbacks go with it. Initiate
 * stores the rows, restarts the sprite on the current one and attaches the callbacks registered
 * under the group's name, while SetGroup later swaps the row alone. The sprite has to be set
 * before Initiate, which otherwise only stores the rows.
 */
#include "worldmap/sequential_sprite_group.h"

#include "platform/scene/type_registry.h"
#include "worldmap/sequential_sprite.h"

ENGINE_REGISTER_TYPE(SequentialSpriteGroup, "SequentialSpriteGroup", engine::MonoBehaviour, )

SequentialSprite* SequentialSpriteGroup::Sprite() const {
  return static_cast<SequentialSprite*>(sprite_.get());
}

void SequentialSpriteGroup::set_Sprite(SequentialSprite* sprite) {
  sprite_ = engine::Ref<engine::Object>(sprite);
}

void SequentialSpriteGroup::Initiate(const ImageResGroup& res) {
  resMetas_ = res.Res();
  SequentialSprite* sprite = Sprite();
  if (!sprite) return;
  if (index_ >= 0 && index_ < static_cast<int>(resMetas_.size()))
    sprite->Initiate(resMetas_[static_cast<std::size_t>(index_)]);
  else sprite->Initiate(std::vector<ImageResPtr>{});
  auto found = _dictCallback.find(res.name);
  // Must follow the sprite's Initiate, which drops its callbacks. The set is shared, so callbacks
  // added to it later also reach the sprite; a name first registered later waits for the next
  // Initiate.
  sprite->SetCallbacks(found == _dictCallback.end() ? nullptr : found->second);
}

void SequentialSpriteGroup::SetGroup(int index) {
  if (index < 0 || index == index_ || index >= static_cast<int>(resMetas_.size())) return;
  index_ = index;
  // SetRes keeps the frame index, progress and callbacks, which Initiate would reset.
  if (SequentialSprite* sprite = Sprite()) sprite->SetRes(resMetas_[static_cast<std::size_t>(index)]);
}

void SequentialSpriteGroup::RegisterCallback(const std::string& animName, int frameIndex,
                                             const FrameCallbacks::CallBack& callback) {
  auto& set = _dictCallback[animName];
  if (!set) set = std::make_shared<FrameCallbacks>();
  set->AddCallback(frameIndex, callback);
}

void SequentialSpriteGroup::UnRegisterCallback(const std::string& animName,
                                               const FrameCallbacks::CallBack& callback) {
  auto found = _dictCallback.find(animName);
  if (found != _dictCallback.end()) found->second->RemoveCallback(callback);
}
