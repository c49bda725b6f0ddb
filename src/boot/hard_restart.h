#pragma once
// The restart of the rescue and failure panels: everything is torn down and the client starts
// again from the boot scene. The services of the SDK bridges and the guide's hooks go, the front
// door is reset (every bundle unloaded), the main object is destroyed; then a frame task loads
// the boot scene in place of every scene, destroys the script state and waits until the assets
// nothing references any more are freed.
//
// The frame task runs on an object of its own that survives the scene load (the panels go with
// the boot scene or are destroyed by the new boot) and removes itself when done.
class HardRestart {
 public:
  static constexpr const char* kRunnerName = "HardRestart";
  // Deletes the local catalogue "manifest_" when it exists, then restarts.
  static void ClearCacheAndRestart();
  static void Restart();
};
