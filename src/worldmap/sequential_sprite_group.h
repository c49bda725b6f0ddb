#pragma once
// Frame sets of a frame-sequence sprite (rows of an image group, e.g. one per facing) and named
// sets of frame callbacks, on the sprite's own object. Switching the row keeps the animation
// running.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_callbacks.h"
#include "platform/scene/mono_behaviour.h"
#include "worldmap/image_res.h"

class SequentialSprite;

class SequentialSpriteGroup : public engine::MonoBehaviour {
 public:
  std::string typeName() const override { return "SequentialSpriteGroup"; }

  SequentialSprite* Sprite() const;
  void set_Sprite(SequentialSprite* sprite);
  void Initiate(const ImageResGroup& res);
  void SetGroup(int index);
  void RegisterCallback(const std::string& animName, int frameIndex,
                        const FrameCallbacks::CallBack& callback);
  void UnRegisterCallback(const std::string& animName, const FrameCallbacks::CallBack& callback);
  int index() const { return index_; }

 private:
  engine::Ref<engine::Object> sprite_;
  std::vector<std::vector<ImageResPtr>> resMetas_;
  int index_ = 0;
  std::map<std::string, std::shared_ptr<FrameCallbacks>> _dictCallback;
};
