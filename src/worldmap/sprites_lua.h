#pragma once
// Script sides of the map sprites, each registered under its class name:
//   ImageResGroup(name, names, groups): name (read, write), Groups, Frames.
//   MySprite: SetGrids, SetRes(name), SetPixelRateX/Y, SetWidthConstrain, SetHeightConstrain,
//     SetSize, FlipX, FlipY, SetBillboard, UpdateBillboard, GetBounds ({center, size}),
//     ChangeToMesh and the properties BillboardCamera, Angle, Width, Height, PixelRateX/Y,
//     QueueOffset, ShaderName, Color, Alpha, Segments, Material.
//   SequentialSprite (on MySprite): Initiate(names), SetFrame, Play, RandomPlay, SetStartDelay,
//     Resume, Pause, Stop and FrameDuration, PingPong, Revert, Loop, TotalCount, IsAnimating,
//     IsStoped.
//   SequentialSpriteGroup: Sprite, Initiate(image group), SetGroup, RegisterCallback(name, frame,
//     function), UnRegisterCallback(name, function).
//   SpriteManager: Instance (read, write), CreateSprite, CreateSequentialSprite,
//     CreateSequentialSpriteGroup([async]).
//   FakeSprite3d: Initiate(sprite, names), Clear, LowY, HighY.
#include "platform/lua/lua_class.h"

void RegisterImageResGroup(engine::lua::ClassRegistry& registry);
void RegisterMySprite(engine::lua::ClassRegistry& registry);
void RegisterSequentialSprite(engine::lua::ClassRegistry& registry);
void RegisterSequentialSpriteGroup(engine::lua::ClassRegistry& registry);
void RegisterSpriteManager(engine::lua::ClassRegistry& registry);
void RegisterFakeSprite3d(engine::lua::ClassRegistry& registry);
