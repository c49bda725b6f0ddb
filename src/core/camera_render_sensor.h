#pragma once
// A script host on a camera's object that hears the camera's render notices: before it culls
// ("OnPreCull"), before it renders ("OnPreRender") and after it has rendered ("OnPostRender"),
// each passed to the module's function of the same name with the table first.
#include "core/lua_behaviour_base.h"

namespace TorvikHot {

class CameraRenderSensor : public LuaBehaviourBase {
 public:
  void OnPreCull() { CallMethod("OnPreCull"); }
  void OnPreRender() { CallMethod("OnPreRender"); }
  void OnPostRender() { CallMethod("OnPostRender"); }
};

}  // namespace TorvikHot
