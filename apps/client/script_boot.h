#pragma once
// The boot scene's script start: loads the texts of a script bundle from the package into the
// script state, then hosts a module on a new object "Game" as a script host (its lifecycle calls
// then follow the frames). Tears the state down when the application quits.
#include <memory>
#include <string>

#include "platform/scene/mono_behaviour.h"

namespace demo {

class PackageScriptBundles;

class ScriptBoot : public engine::MonoBehaviour {
 public:
  ScriptBoot();
  ~ScriptBoot() override;

  std::string bundle = "lua";
  std::string module = "Game";

 protected:
  void Start() override;
  void OnApplicationQuit() override;

 private:
  std::unique_ptr<PackageScriptBundles> bundles_;
  engine::Ref<engine::GameObject> host_;
};

}  // namespace demo
