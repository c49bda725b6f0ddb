#pragma once
// Script side of the 2D skeletal-animation runtime: "Skeleton2D.SkeletonDataAsset" (made from a
// skeleton record; animation names and lengths, skins), "Skeleton2D.SkeletonRenderer"
// (skeletonDataAsset, initialSkinName, valid, skinName, Initialize, SetSkin) and
// "Skeleton2D.SkeletonAnimation" on it (AnimationName, loop, timeScale, the track operations).
#include "platform/lua/lua_class.h"

namespace engine::lua {

void RegisterSkeletonDataAsset(ClassRegistry& r);
void RegisterSkeletonRenderer(ClassRegistry& r);
void RegisterSkeletonAnimation(ClassRegistry& r);

}  // namespace engine::lua
