#pragma once
// Two small components of the mainland edition's interface templates. CNInfo shows some objects
// and hides others for that edition (and the reverse elsewhere); CNTip shows a tip only while its
// icon is held. Main thread only.
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"

namespace engine {
class GameObject;
}

class CNInfo : public engine::MonoBehaviour {
 public:
  // Authored; missing entries are skipped.
  std::vector<engine::Ref<engine::GameObject>> _showTargets;
  std::vector<engine::Ref<engine::GameObject>> _hideTargets;

  // Show targets active exactly when `cnofficial`, hide targets exactly when not; objects already
  // in the right state are left alone.
  void SetCNOfficial(bool cnofficial);

 protected:
  void Awake() override { SetCNOfficial(false); }
};

class CNTip : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> _tipText;  // authored; may be empty

  void OnIconPress() { ShowTip(true); }
  void OnIconRelease() { ShowTip(false); }

 protected:
  void Awake() override { ShowTip(false); }

 private:
  void ShowTip(bool show);
};
