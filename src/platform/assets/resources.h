#pragma once
// Built-in resources: a bundle-format archive shipped beside the host, its entries under
// "resources/". Looked up by the path below that root without the last extension, without regard
// to case: Load("Text/string_en", Text) finds "resources/text/string_en.txt".
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/core/async_operation.h"

namespace engine {

inline constexpr char kBuiltinArchiveName[] = "builtin.bundle";
inline constexpr char kBuiltinRoot[] = "resources/";

class Resources {
 public:
  // The first entry of that name whose kind matches (AssetKind::Object: any); a name given with its
  // extension is found too ("Arial.ttf"). Null when there is none. The same object is returned
  // while it is alive.
  static std::shared_ptr<Asset> Load(std::string_view name, AssetKind kind = AssetKind::Object);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view name, AssetKind kind) {
    return std::dynamic_pointer_cast<T>(Load(name, kind));
  }

  // Releases one loaded asset: its data is freed and it reads as missing; the next Load of its name
  // reads it again. Templates and scenes cannot be released this way (an error is logged).
  static void UnloadAsset(const std::shared_ptr<Asset>& asset);

  // Releases the loaded assets that nothing references any more (AssetMemory). The work happens
  // on the next main-thread drain, never inside this call; the operation completes after it.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  // The archive file: builtinResourcesPath() + "/builtin.bundle"; the path may also name the file
  // itself. An empty path means the folder of the running program.
  static std::string ArchivePath();

  // Forgets the opened archive so that the next Load reads it again (tests, content reload).
  static void Reset();
};

}  // namespace engine
