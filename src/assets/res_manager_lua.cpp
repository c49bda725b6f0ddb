/*
 * Binds the asset front door to Lua. RegisterResManager ties each script name to a small function
 * that reads its arguments from the CallContext, calls ResManager and pushes what comes back.
 * Functions that take Self find the first script argument at index 2, while those working on the
 * class itself find it at 1. Optional arguments are tested with IsNil and get a default. Engine
 * objects go out through PushEngineObject; the download mirror goes out through PushObject, and
 * MirrorAlive decides whether a handle to it still counts.
 */
#include "assets/res_manager_lua.h"

#include <stdexcept>

#include "assets/download_handler.h"
#include "assets/full_manifest.h"
#include "assets/res_manager.h"
#include "core/callbacks_lua.h"
#include "platform/lua/engine_object.h"
#include "platform/scene/game_object.h"

namespace {

using engine::lua::CallContext;

// Nil means Object, which takes any kind. A name that is not a kind throws instead of falling back
// to Object, so a misspelt type shows up as a script error.
engine::AssetKind KindArgument(CallContext& c, int index) {
  if (c.IsNil(index)) return engine::AssetKind::Object;
  std::string name = c.String(index);
  auto kind = engine::AssetKindFromName(name);
  if (!kind) throw std::invalid_argument("unknown asset type \"" + name + "\"");
  return *kind;
}

// Takes a plain pointer, usually from a shared pointer that is a temporary in the caller's
// expression. That temporary lives until the whole expression ends, so the asset is still held
// while it is pushed.
int PushAsset(CallContext& c, engine::Object* asset) {
  engine::lua::PushEngineObject(c.state(), asset);
  return 1;
}

int Instance(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), ResManager::Instance());
  return 1;
}

int PreferredFont(CallContext& c) {
  engine::lua::PushEngineObject(c.state(), c.Self<ResManager>().PreferredFont().get());
  return 1;
}

// The new value is at index 2, after the object. A null font is passed on and brings back the
// built-in one. For a real font shared_from_this joins the existing ownership; building a second
// shared pointer from the raw pointer would delete the font twice.
int SetPreferredFont(CallContext& c) {
  engine::Font* font = c.Object<engine::Font>(2);
  c.Self<ResManager>().SetPreferredFont(font ? font->shared_from_this() : nullptr);
  return 0;
}

int IsBundleLocalOnly(CallContext& c) { return c.Push(ResManager::IsBundleLocalOnly(c.String(1))); }

// SetInpackManifest(catalogue text): the package catalogue becomes the one the text describes, in
// the full catalogue's format. A text that does not read is the script's error, and the package
// catalogue stays as it was.
int SetInpackManifest(CallContext& c) {
  ResManager::SetInpackManifest(TorvikHot::AssetsRes::FullManifest::ReadFromString(c.String(1)));
  return 0;
}

int GetShader(CallContext& c) { return PushAsset(c, ResManager::GetShader(c.String(1)).get()); }

int CheckABHash(CallContext& c) {
  c.Self<ResManager>().CheckABHash(c.String(2));
  return 0;
}

int ClearAllCachedAsset(CallContext& c) {
  c.Self<ResManager>().ClearAllCachedAsset();
  return 0;
}

int HasBundle(CallContext& c) { return c.Push(c.Self<ResManager>().HasBundle(c.String(2))); }

int GetTexture(CallContext& c) { return PushAsset(c, c.Self<ResManager>().GetTexture(c.String(2)).get()); }

// KindArgument runs before the request is made, so an unknown kind name throws without starting a
// load.
int GetAsset(CallContext& c) {
  ResManager& self = c.Self<ResManager>();
  return PushAsset(c, self.GetAsset(c.String(2), KindArgument(c, 3)).get());
}

// The coroutine that the component returns is not given to the script, so the callback at index 4
// is the script's only notice of completion.
int PreloadAssetAsync(CallContext& c) {
  ResManager& self = c.Self<ResManager>();
  std::string name = c.String(2);
  engine::AssetKind kind = KindArgument(c, 3);
  std::function<void()> finish;
  // With nil here finish stays an empty function.
  if (!c.IsNil(4)) {
    auto callback = TorvikHot::ScriptCallback<>(c.Function(4));
    // Captured by value, because the load can finish long after this function and its local
    // callback are gone.
    finish = [callback] { callback.Invoke(); };
  }
  self.PreloadAssetAsync(std::move(name), kind, std::move(finish));
  return 0;
}

int HasImage(CallContext& c) { return c.Push(c.Self<ResManager>().HasImage(c.String(2))); }

int LoadShaders(CallContext& c) {
  c.Self<ResManager>().LoadShaders();
  return 0;
}

int BundleFailed(CallContext& c) {
  c.Self<ResManager>().BundleFailed(c.String(2));
  return 0;
}

// Nil gives an empty callback. The template arguments fix what the script function is called with:
// none for a plain completion, int for a scene code, two floats for download progress.
template <class... Args>
TorvikHot::Callback<Args...> OptionalCallback(CallContext& c, int index) {
  if (c.IsNil(index)) return {};
  return TorvikHot::ScriptCallback<Args...>(c.Function(index));
}

int LoadScene(CallContext& c) {
  ResManager& self = c.Self<ResManager>();
  self.LoadScene(c.String(2), OptionalCallback<>(c, 3));
  return 0;
}

// The script function can be called more than once, as later reports on the scene pass through the
// same callback. It is not called for a scene that failed to load.
int LoadSceneAdd(CallContext& c) {
  ResManager& self = c.Self<ResManager>();
  self.LoadSceneAdd(c.String(2), OptionalCallback<int>(c, 3));
  return 0;
}

// A missing object is raised as a script error here, since the component accepts null and would
// merely create the persistent root.
int AddDontDestroyGo(CallContext& c) {
  ResManager& self = c.Self<ResManager>();
  auto* object = c.Object<engine::GameObject>(2);
  if (object == nullptr) throw std::invalid_argument("AddDontDestroyGo: no object");
  self.AddDontDestroyGo(object);
  return 0;
}

int DestroyDontDestroyGo(CallContext& c) {
  c.Self<ResManager>().DestroyDontDestroyGo();
  return 0;
}

int GetDownloadingBundle(CallContext& c) {
  c.Self<ResManager>().GetDownloadingBundle(c.String(2));
  return 0;
}

int GetBundleSize(CallContext& c) { return c.Push(c.Self<ResManager>().GetBundleSize()); }

int OnGameServerConnect(CallContext& c) {
  c.Self<ResManager>().OnGameServerConnect();
  return 0;
}

// --- the sound pack ---

int IsCheckDownLoadRes(CallContext& c) { return c.Push(c.Self<ResManager>().IsCheckDownLoadRes()); }

// Progress, finish and interrupt are at 2, 3 and 4, and each may be nil independently of the
// others.
int StartDownload(CallContext& c) {
  c.Self<ResManager>().StartDownload(OptionalCallback<float, float>(c, 2), OptionalCallback<>(c, 3),
                                     OptionalCallback<>(c, 4));
  return 0;
}

// Before a mirror exists the component logs a warning and drops the three callbacks, so scripts
// must call IsCheckDownLoadRes or StartDownload first.
int RegistDownloadEvent(CallContext& c) {
  c.Self<ResManager>().RegistDownloadEvent(OptionalCallback<float, float>(c, 2), OptionalCallback<>(c, 3),
                                           OptionalCallback<>(c, 4));
  return 0;
}

int PauseDownload(CallContext& c) {
  c.Self<ResManager>().PauseDownload(c.Bool(2));
  return 0;
}

// The script gets a handle to the component's mirror, not ownership of it.
int GetDownloadTask(CallContext& c) { return c.PushObject(c.Self<ResManager>().GetDownloadTask()); }

// The mirror a script holds reads as nil once the front door that owned it is gone.
bool MirrorAlive(const engine::lua::ObjectHandle& handle) {
  // The handle's pointer is only compared, never followed, so the test also works after the mirror
  // has been freed.
  ResManager* front = ResManager::Instance();
  return handle.object != nullptr && front != nullptr && front->GetDownloadTask() == handle.object;
}

int MirrorIsFinished(CallContext& c) { return c.Push(c.Self<DownloadHandler>().IsFinished()); }
int MirrorIsDownloading(CallContext& c) { return c.Push(c.Self<DownloadHandler>().IsDownloading()); }
// Whole counts up to 2^53, that is 9007199254740992, pass through a double unchanged.
int MirrorTotalSize(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<DownloadHandler>().GetTotalSize()));
}
int MirrorCurrent(CallContext& c) {
  return c.Push(static_cast<double>(c.Self<DownloadHandler>().GetCurrent()));
}

}  // namespace

// The quoted names are the interface scripts rely on; renaming one breaks its callers even though
// the C++ still builds. Instance has only a getter, while PreferredFont has a getter and a setter.
void RegisterResManager(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<ResManager>(registry, "ResManager")
      .Base<engine::MonoBehaviour>()
      .StaticProperty("Instance", &Instance)
      .Property("PreferredFont", &PreferredFont, &SetPreferredFont)
      .Method("IsBundleLocalOnly", &IsBundleLocalOnly)
      .Method("SetInpackManifest", &SetInpackManifest)
      .Method("GetShader", &GetShader)
      .Method("CheckABHash", &CheckABHash)
      .Method("ClearAllCachedAsset", &ClearAllCachedAsset)
      .Method("HasBundle", &HasBundle)
      .Method("GetTexture", &GetTexture)
      .Method("GetAsset", &GetAsset)
      .Method("PreloadAssetAsync", &PreloadAssetAsync)
      .Method("HasImage", &HasImage)
      .Method("LoadShaders", &LoadShaders)
      .Method("BundleFailed", &BundleFailed)
      .Method("LoadScene", &LoadScene)
      .Method("LoadSceneAdd", &LoadSceneAdd)
      .Method("AddDontDestroyGo", &AddDontDestroyGo)
      .Method("DestroyDontDestroyGo", &DestroyDontDestroyGo)
      .Method("GetDownloadingBundle", &GetDownloadingBundle)
      .Method("GetBundleSize", &GetBundleSize)
      .Method("OnGameServerConnect", &OnGameServerConnect)
      .Method("IsCheckDownLoadRes", &IsCheckDownLoadRes)
      .Method("StartDownload", &StartDownload)
      .Method("RegistDownloadEvent", &RegistDownloadEvent)
      .Method("PauseDownload", &PauseDownload)
      .Method("GetDownloadTask", &GetDownloadTask);
  // What GetDownloadTask gives: the mirror's read-only state (no line of its own in the export
  // table: scripts reach it only through the front door).
  registry.Class<DownloadHandler>("DownloadHandler")
      .Alive(&MirrorAlive)
      .Method("IsFinished", &MirrorIsFinished)
      .Method("IsDownloading", &MirrorIsDownloading)
      .Method("GetTotalSize", &MirrorTotalSize)
      .Method("GetCurrent", &MirrorCurrent);
}
