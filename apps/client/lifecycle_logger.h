#pragma once
// A component that reports its lifecycle to the engine log; the sample boot scene carries one so
// the host shows frames running.
#include "platform/scene/mono_behaviour.h"

namespace demo {

class LifecycleLogger : public engine::MonoBehaviour {
 public:
  int updatesToLog = 3;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void Report(const char* step);
  int updates_ = 0;
};

}  // namespace demo
