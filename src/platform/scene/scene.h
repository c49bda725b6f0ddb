#pragma once
// A handle on an open scene. Handles stay valid (and read as not loaded) after the scene closes.
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct Scene {
  int handle = 0;

  bool IsValid() const;   // open, or requested and still loading
  bool isLoaded() const;  // open with its objects in place
  std::string name() const;
  int buildIndex() const;  // 0 for the boot scene, -1 otherwise
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  bool operator==(const Scene& o) const { return handle == o.handle; }
};

}  // namespace engine
