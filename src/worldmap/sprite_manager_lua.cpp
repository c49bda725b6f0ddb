#include <lua.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/lua_list_args.h"
#include "platform/lua/engine_object.h"
#include "worldmap/image_res.h"
#include "worldmap/sequential_sprite.h"
#include "worldmap/sequential_sprite_group.h"
#include "worldmap/sprite_manager.h"
#include "worldmap/sprites_lua.h"

namespace {

using engine::lua::CallContext;

// The scripts' handle shares the manager, so one they keep stays valid after a replacement.
int Instance(CallContext& c) { return c.PushOwned(SpriteManager::Shared()); }
int SetInstance(CallContext& c) {
  // nil puts a fresh manager in place; a manager the scripts got from Instance is installed again
  // (the handle shares it, so it is still whole).
  const int value = c.ArgCount();
  if (c.IsNil(value)) {
    SpriteManager::SetInstance(nullptr);
    return 0;
  }
  std::shared_ptr<SpriteManager> other = c.SharedObject<SpriteManager>(value);
  if (!other) throw std::runtime_error("SpriteManager.Instance: the manager is destroyed or not shared");
  SpriteManager::SetInstance(std::move(other));
  return 0;
}
int CreateSprite(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<SpriteManager>().CreateSprite());
  return 1;
}
int CreateSequentialSprite(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<SpriteManager>().CreateSequentialSprite());
  return 1;
}
int CreateSequentialSpriteGroup(CallContext& c) {
  SpriteManager& manager = c.Self<SpriteManager>();
  SequentialSpriteGroup* group = c.ArgCount() >= 2 ? manager.CreateSequentialSpriteGroup(c.Bool(2))
                                                   : manager.CreateSequentialSpriteGroup();
  engine::lua::PushEngineObject(c.state(), group);
  return 1;
}

int NewImageResGroup(CallContext& c) {
  return c.PushOwned(std::make_shared<ImageResGroup>(c.String(1), TorvikHot::StringListArg(c, 2),
                                                     static_cast<int>(c.Integer(3))));
}
int GroupName(CallContext& c) { return c.Push(c.Self<ImageResGroup>().name); }
int SetGroupName(CallContext& c) {
  c.Self<ImageResGroup>().name = c.String(2);
  return 0;
}
int Groups(CallContext& c) { return c.Push(c.Self<ImageResGroup>().Groups()); }
int Frames(CallContext& c) { return c.Push(c.Self<ImageResGroup>().Frames()); }
// The rows of frames, each frame by the name the image registry knows it by (what the sprites'
// SetRes takes), false for a frame whose name the registry did not hold.
int Res(CallContext& c) {
  const auto& rows = c.Self<ImageResGroup>().Res();
  lua_State* L = c.state();
  if (!lua_checkstack(L, 3)) throw std::runtime_error("no stack room for the rows");
  lua_createtable(L, static_cast<int>(rows.size()), 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lua_createtable(L, static_cast<int>(rows[i].size()), 0);
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const ImageResPtr& image = rows[i][j];
      if (image == nullptr) {
        lua_pushboolean(L, 0);
      } else {
        const std::string& key = image->atlasResName().empty() ? image->resName() : image->atlasResName();
        lua_pushlstring(L, key.data(), key.size());
      }
      lua_rawseti(L, -2, static_cast<int>(j + 1));
    }
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}

}  // namespace

void RegisterSpriteManager(engine::lua::ClassRegistry& registry) {
  registry.Class<SpriteManager>("SpriteManager")
      .StaticProperty("Instance", &Instance, &SetInstance)
      .Method("CreateSprite", &CreateSprite)
      .Method("CreateSequentialSprite", &CreateSequentialSprite)
      .Method("CreateSequentialSpriteGroup", &CreateSequentialSpriteGroup);
}

void RegisterImageResGroup(engine::lua::ClassRegistry& registry) {
  registry.Class<ImageResGroup>("ImageResGroup")
      .Constructor(&NewImageResGroup)
      .Property("name", &GroupName, &SetGroupName)
      .Property("Groups", &Groups)
      .Property("Frames", &Frames)
      .Property("Res", &Res);
}
