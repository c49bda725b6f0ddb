#pragma once
// Script side of the asset front door, class "ResManager": the static Instance, IsBundleLocalOnly
// and GetShader, and the instance requests CheckABHash, ClearAllCachedAsset, HasBundle,
// GetTexture, GetAsset, PreloadAssetAsync, HasImage, LoadShaders, BundleFailed, LoadScene(name,
// done), LoadSceneAdd(name, done(code)), AddDontDestroyGo(object) and DestroyDontDestroyGo, and
// the sound pack: IsCheckDownLoadRes, StartDownload(listener(received, total), onFinish,
// onInterrupt), RegistDownloadEvent (the same three), PauseDownload(flag) and GetDownloadTask (the
// mirror, "DownloadHandler": IsFinished, IsDownloading, GetTotalSize, GetCurrent). An asset type
// is given by its kind name ("texture", "prefab", "text", ...); without one any kind is taken.
#include "platform/lua/lua_class.h"

void RegisterResManager(engine::lua::ClassRegistry& registry);
