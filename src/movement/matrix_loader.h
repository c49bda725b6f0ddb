#pragma once
// The showcase grid of baked-animation figures: fills an x × y × z block with copies of object
// templates (a random one each when there are several), starts every copy's MeshFramePlayer on
// the chosen animation, looping, and clears them again. Its immediate-mode button ("Expand" while
// it holds nothing, "Clear" while it holds figures, at (0, 0), 100 × 30) is not drawn: it is
// described by CurrentButton and pressed with Click.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"

class MatrixLoader : public engine::MonoBehaviour {
 public:
  // The animation every figure plays, by name.
  enum class AnimationType { idle = 1, attack = 2, run = 3, die = 4 };
  static const char* AnimationName(AnimationType type);
  // Each grid index is packed into 10 bits of a figure's code.
  static constexpr int MAX_COUNT = 1023;

  struct Button {
    engine::Rect rect;
    std::string label;
  };

  std::string typeName() const override { return "MatrixLoader"; }

  std::vector<std::shared_ptr<engine::JsonAsset>> _prefabs;  // the templates to pick from
  engine::Vector3 _posStart;
  engine::Vector3 _unitSpace = engine::Vector3::one();
  int _xCount = 30, _yCount = 1, _zCount = 30;
  AnimationType _anim = AnimationType::run;
  bool _randomStart = false;
  std::map<int, engine::Ref<engine::GameObject>> _dictObj;  // code x | y << 10 | z << 20 -> figure
  int _previousX = 0, _previousY = 0, _previousZ = 0;

  int XCount() const { return _xCount; }
  int YCount() const { return _yCount; }
  int ZCount() const { return _zCount; }
  // A changed value keeps the old one in the matching previous field.
  void set_XCount(int value);
  void set_YCount(int value);
  void set_ZCount(int value);

  static int Code(int x, int y, int z) { return x | y << 10 | z << 20; }
  // Clears, then makes one figure per grid cell, x outermost and z innermost. Nothing is made
  // without a template, and a count above MAX_COUNT + 1 (codes would collide) is refused with an
  // error line.
  void Expand();
  // Destroys every figure made.
  void Clear();

  Button CurrentButton() const;
  // Presses the button shown now.
  void Click();
};
