#pragma once
// The attribution start-up component of the object "AppsFlyerObject": starts the attribution SDK
// when created and stops it when destroyed.
#include "network/appsflyer_object_script.h"
#include "platform/scene/mono_behaviour.h"

class AppsFlyerStartUp : public engine::MonoBehaviour {
 protected:
  void Awake() override { script_.Awake(); }
  void OnDestroy() override { script_.OnDestroy(); }

 private:
  AppsFlyerObjectScript script_;
};
