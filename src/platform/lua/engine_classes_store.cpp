// The preference store, the built-in resources and asset bundles for scripts. Assets a script
// loads are held by its value as long as the script keeps it; a kind is named as the asset kinds
// are ("text", "texture", ...) or by the engine class a script asks for ("TextAsset", "Texture2D").
#include <algorithm>
#include <cctype>
#include <lua.hpp>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/resources.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_object.h"
#include "platform/prefs/player_prefs.h"

namespace engine::lua {

namespace {

// --- PlayerPrefs ---

int PrefsGetInt(CallContext& c) {
  // Argument 2 is the script's own default; a nil one becomes 0 here, so c.Integer is only asked
  // to convert a value that is present.
  return c.Push(PlayerPrefs::GetInt(c.String(1), c.IsNil(2) ? 0 : static_cast<int>(c.Integer(2))));
}
int PrefsSetInt(CallContext& c) {
  PlayerPrefs::SetInt(c.String(1), static_cast<int>(c.Integer(2)));
  return 0;
}
int PrefsGetFloat(CallContext& c) {
  return c.Push(static_cast<double>(
      PlayerPrefs::GetFloat(c.String(1), c.IsNil(2) ? 0.0f : static_cast<float>(c.Number(2)))));
}
int PrefsSetFloat(CallContext& c) {
  // Narrowing to float loses digits: a script's 0.1 is passed on as about 0.100000001, so the
  // value read back through PrefsGetFloat need not equal the number the script wrote.
  PlayerPrefs::SetFloat(c.String(1), static_cast<float>(c.Number(2)));
  return 0;
}
int PrefsGetString(CallContext& c) {
  // A nil default turns into an empty string, so the script gets a string and not nil for a
  // missing default.
  return c.Push(PlayerPrefs::GetString(c.String(1), c.IsNil(2) ? std::string() : c.String(2)));
}
int PrefsSetString(CallContext& c) {
  PlayerPrefs::SetString(c.String(1), c.String(2));
  return 0;
}
int PrefsHasKey(CallContext& c) { return c.Push(PlayerPrefs::HasKey(c.String(1))); }
int PrefsDeleteKey(CallContext& c) {
  PlayerPrefs::DeleteKey(c.String(1));
  return 0;
}
int PrefsDeleteAll(CallContext&) {
  PlayerPrefs::DeleteAll();
  return 0;
}
// Hands the outcome of the save to the script, where the setters and deletes above return no Lua
// values.
int PrefsSave(CallContext& c) { return c.Push(PlayerPrefs::Save()); }

// --- asset kinds ---

AssetKind KindArg(CallContext& c, int index) {
  // A nil kind asks for Object, so a script can load by name alone.
  if (c.IsNil(index)) return AssetKind::Object;
  std::string name = c.String(index);
  // Folding to lower case makes both lookups below ignore case. The lambda takes unsigned char
  // because std::tolower is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (auto kind = AssetKindFromName(name)) return *kind;
  // Engine class names are tried only after the asset kind names. Entries must be written in lower
  // case, since name is already folded: "Texture2D" arrives as "texture2d" and gives Texture,
  // while a mixed-case entry would never match.
  static constexpr struct {
    const char* className;
    AssetKind kind;
  } kClassKinds[] = {{"textasset", AssetKind::Text},
                     {"texture2d", AssetKind::Texture},
                     {"gameobject", AssetKind::Prefab},
                     {"audioclip", AssetKind::AudioClip},
                     {"object", AssetKind::Object}};
  for (const auto& k : kClassKinds)
    if (name == k.className) return k.kind;
  // Reads the argument again so that the message shows the script's own spelling; name has been
  // lower-cased by now.
  throw std::runtime_error("bad argument #" + std::to_string(index) + " ('" + c.String(index) +
                           "' is not an asset kind)");
}

// Shared by both load functions. A null asset reaches the script as nil and still counts as one
// result, so the script can test for it.
int PushAsset(CallContext& c, std::shared_ptr<Asset> asset) {
  if (asset == nullptr) {
    lua_pushnil(c.state());
    return 1;
  }
  // Ownership moves into the Lua value, which keeps the asset alive. If no registered class fits
  // the asset, an empty value is pushed instead and this reference ends with the call.
  PushOwnedEngineObject(c.state(), std::move(asset));
  return 1;
}

// --- Resources ---

int ResourcesLoad(CallContext& c) { return PushAsset(c, Resources::Load(c.String(1), KindArg(c, 2))); }
int ResourcesUnloadAsset(CallContext& c) {
  auto* object = c.Object<engine::Object>(1);
  // dynamic_cast passes a null pointer through as null, so the one check below covers both a
  // missing object and an engine object that is no asset.
  auto* asset = dynamic_cast<Asset*>(object);
  if (asset == nullptr) throw std::runtime_error("UnloadAsset: the value is not a loaded asset");
  // shared_from_this needs an asset that a shared_ptr already owns; it joins that ownership and
  // does not start a second one.
  Resources::UnloadAsset(asset->shared_from_this());
  return 0;
}
// The scripts only start the release; it completes on a later main-thread drain.
int ResourcesUnloadUnused(CallContext&) {
  Resources::UnloadUnusedAssets();
  return 0;
}

// --- AssetBundle ---

int PushBundle(CallContext& c, std::shared_ptr<AssetBundle> bundle) {
  if (bundle == nullptr) {
    lua_pushnil(c.state());
    return 1;
  }
  // Bundles are registered with r.Class and not EngineClass, so they are pushed as plain owned
  // objects, without the class lookup that PushAsset goes through.
  return c.PushOwned(std::move(bundle));
}

int BundleLoadFromFile(CallContext& c) { return PushBundle(c, AssetBundle::LoadFromFile(c.String(1))); }
int BundleAllLoaded(CallContext& c) {
  auto bundles = AssetBundle::GetAllLoadedAssetBundles();
  lua_State* L = c.state();
  lua_createtable(L, static_cast<int>(bundles.size()), 0);
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    PushBundle(c, bundles[i]);
    // Lua arrays start at 1, so bundles[0] lands in slot 1. The index -2 is the table only because
    // PushBundle has left a single value above it, which this call pops.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
int BundleUnloadAll(CallContext& c) {
  // Called without an instance, so the flag is argument 1; BundleUnload reads it from 2, after the
  // bundle itself.
  AssetBundle::UnloadAllAssetBundles(c.Bool(1));
  return 0;
}
int BundleName(CallContext& c) { return c.Push(c.Self<AssetBundle>().name()); }
int BundleContains(CallContext& c) { return c.Push(c.Self<AssetBundle>().Contains(c.String(2))); }
int BundleAssetNames(CallContext& c) {
  auto names = c.Self<AssetBundle>().GetAllAssetNames();
  lua_State* L = c.state();
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // lua_pushstring makes its own copy, so the strings may outlive the names vector.
    lua_pushstring(L, names[i].c_str());
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
int BundleLoadAsset(CallContext& c) {
  // The bundle is argument 1, which shifts name and kind to 2 and 3. The kind is worked out before
  // LoadAsset is entered, so an unknown kind throws without starting a load.
  return PushAsset(c, c.Self<AssetBundle>().LoadAsset(c.String(2), KindArg(c, 3)));
}
int BundleUnload(CallContext& c) {
  c.Self<AssetBundle>().Unload(c.Bool(2));
  return 0;
}

}  // namespace

void RegisterEnginePlayerPrefs(ClassRegistry& r) {
  r.StaticClass("engine.PlayerPrefs")
      .Method("GetInt", &PrefsGetInt)
      .Method("SetInt", &PrefsSetInt)
      .Method("GetFloat", &PrefsGetFloat)
      .Method("SetFloat", &PrefsSetFloat)
      .Method("GetString", &PrefsGetString)
      .Method("SetString", &PrefsSetString)
      .Method("HasKey", &PrefsHasKey)
      .Method("DeleteKey", &PrefsDeleteKey)
      .Method("DeleteAll", &PrefsDeleteAll)
      .Method("Save", &PrefsSave);
}

void RegisterEngineResources(ClassRegistry& r) {
  r.StaticClass("engine.Resources")
      .Method("Load", &ResourcesLoad)
      .Method("UnloadAsset", &ResourcesUnloadAsset)
      .Method("UnloadUnusedAssets", &ResourcesUnloadUnused);
}

// The first three methods work on the class as a whole and take arguments from 1; the others reach
// their bundle through c.Self and take theirs from 2.
void RegisterEngineAssetBundle(ClassRegistry& r) {
  r.Class<AssetBundle>("engine.AssetBundle")
      .Method("LoadFromFile", &BundleLoadFromFile)
      .Method("GetAllLoadedAssetBundles", &BundleAllLoaded)
      .Method("UnloadAllAssetBundles", &BundleUnloadAll)
      .Property("name", &BundleName)
      .Method("Contains", &BundleContains)
      .Method("GetAllAssetNames", &BundleAssetNames)
      .Method("LoadAsset", &BundleLoadAsset)
      .Method("Unload", &BundleUnload);
}

}  // namespace engine::lua
