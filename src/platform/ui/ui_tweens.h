#pragma once
// The tweens of widget values and transforms beyond alpha, position and scale: colour, width and
// height of the widget on the object, local rotation (between Euler angles), and a whole transform
// (position, rotation and scale between two other transforms' values).
#include "platform/scene/object.h"
#include "platform/ui/ui_tweener.h"

namespace engine {

class TweenColor : public UITweener {
 public:
  Color from = Color::white();
  Color to = Color::white();

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenWidth : public UITweener {
 public:
  int from = 100;
  int to = 100;

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenHeight : public UITweener {
 public:
  int from = 100;
  int to = 100;

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenRotation : public UITweener {
 public:
  Vector3 from{0, 0, 0};  // Euler angles in degrees
  Vector3 to{0, 0, 0};

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenTransform : public UITweener {
 public:
  Ref<Transform> from;  // null: where the object stood when the tween first ran
  Ref<Transform> to;

 protected:
  void OnUpdate(float value, bool isFinished) override;

 private:
  bool haveStart_ = false;
  Vector3 startPos_, startScale_;
  Quaternion startRot_;
};

}  // namespace engine
