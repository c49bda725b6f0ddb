#pragma once
// Flip-book animation of the sprite on its object: the atlas sprites whose names start with
// `namePrefix`, in name order, shown `framesPerSecond` a second on real frame time; once through
// unless `loop`.
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"

namespace engine {

class UISpriteAnimation : public MonoBehaviour {
 public:
  int framesPerSecond = 30;
  std::string namePrefix;
  bool loop = true;
  bool snap = true;  // size the sprite to each frame

  bool isPlaying() const { return playing_; }
  int frames() const { return static_cast<int>(names_.size()); }
  int frameIndex() const { return index_; }
  void Play() { playing_ = true; }
  void Pause() { playing_ = false; }
  // The first frame, shown now; plays on if it was playing.
  void ResetToBeginning();
  // Reads the frame names again (after the prefix or the atlas changed).
  void RebuildSpriteList();

 protected:
  void Start() override { RebuildSpriteList(); }
  void Update() override;

 private:
  void Show();
  std::vector<std::string> names_;
  int index_ = 0;
  double delta_ = 0;
  bool playing_ = true;
};

}  // namespace engine
