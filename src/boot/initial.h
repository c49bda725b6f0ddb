#pragma once
// The one component of the boot scene: starts the SDKs that must run first, makes the bundle
// folder, shows the rescue panel when an earlier run left a local catalogue, reads the package
// catalogue, lets the bundle loader prepare the start-up set and loads the login scene under a
// 20-second watchdog that shows the failure panel.
//
// Unlike a boot that stops with log lines only, a package catalogue (or local catalogue) that
// cannot be read shows the failure panel, whose clear-cache button is the way out.
#include <string>

#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

class Initial : public engine::MonoBehaviour {
 public:
  static constexpr const char* kRescuePanel = "GameButtonPanel";
  static constexpr const char* kFailurePanel = "GameFail_MessageBox";
  static constexpr const char* kAttributionHolder = "AppsFlyerObject";

  // Watchdog limit in seconds of scaled frame time, shared by all instances.
  static inline double WaitOutTime = 20;

  std::string loginRes = "Login";

  bool isEnterLogin() const { return isEnterLogin_; }
  double waitTime() const { return waitTime_; }
  bool hasEnterError() const { return hasEnterError_; }

  // "jar:file://" + package + "!/assets/manifest_in".
  static std::string InpackManifestUrl();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Task LoadInpackManifest();
  void EnterLogin();
  void InitFacebook();
  void StartAttribution();
  void ShowFailurePanel();

  bool isEnterLogin_ = false;
  double waitTime_ = 0;
  bool hasEnterError_ = false;
};
