#pragma once
// A dissolve over a set of range lines: Initiate gives every line its own copy of the dissolve
// material and scales the object to the range; SetProcess moves the dissolve ("_DissolveV" is
// 1 - process: 0 shows everything, 1 dissolves it). The copies are this component's: a new
// Initiate destroys the earlier ones, and whatever it holds dies with it.
#include <memory>
#include <vector>

#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
}

class BattleDissolveController : public engine::MonoBehaviour {
 public:
  static constexpr const char* Str_DissolveV = "_DissolveV";

  // Authored (and set by scripts).
  engine::Ref<engine::GameObject> rangeGo;  // kept for the scripts
  std::vector<engine::Ref<engine::GameObject>> lines;
  std::shared_ptr<engine::Material> dissolveMat;
  float maxDistance = 5;

  // Throws when a line has no mesh renderer (an authoring error); the lines before it keep their
  // copies.
  void Initiate(float maxDistance);
  void SetProcess(float process);

  const std::vector<std::shared_ptr<engine::Material>>& materials() const { return mats; }

 protected:
  void OnDestroy() override;

 private:
  void ReleaseCopies();
  std::vector<std::shared_ptr<engine::Material>> mats;
};
