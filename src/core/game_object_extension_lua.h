#pragma once
// The scene-object and rectangle extensions as script methods of the engine's own types: a script
// calls go:GetAllChildren(), go:SetLayerRecursively(9, 5), rect:ContainsIncludeEdge(p). The two
// typed operations are offered with the common base of all components, so that go:EnsureComponent()
// gives the object's first component and go:RemoveChildrenWithComponent(true) destroys the object
// and everything below it. Registered with the export list, after the engine list made the types.
#include "platform/lua/lua_class.h"

namespace TorvikHot {

void RegisterEngineExtensions(engine::lua::ClassRegistry& r);

}  // namespace TorvikHot
