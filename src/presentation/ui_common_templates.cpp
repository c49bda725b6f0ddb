// How UICommon makes dialogs and toasts from their bundle templates and finds its texts.
#include "assets/bundle_manager.h"
#include "core/localization_manager.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "presentation/ui_common.h"

namespace {

// A copy of the template at the scene root, with its component; null (logged) when the template
// or its component is missing.
template <class T>
T* MakeFromTemplate(const char* name) {
  // Looks the template up by name as a prefab. A missing asset and one without an object graph
  // both end in the same error below.
  auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>(name, engine::AssetKind::Prefab);
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph) {
    engine::Debug::LogError(std::string("UI template not found: ") + name);
    return nullptr;
  }
  engine::InstantiateOptions options;
  // The resolver supplies the bundle assets that the template's objects refer to, so it has to be
  // set before instantiating.
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* go = engine::Instantiate(*graph, options);
  if (!go) return nullptr;
  // The component must be on the root object of the template, as its children are not searched.
  if (T* c = go->GetComponent<T>()) return c;
  engine::Debug::LogError(std::string("UI template without its component: ") + name);
  // Without this, the copy lacking its component would stay in the scene with no one holding it.
  engine::Object::DestroyImmediate(go);
  return nullptr;
}

}  // namespace

std::string UICommon::Localized(const std::string& key) { return LocalizationManager::GetString(key); }

MessageBox* UICommon::ShowMessageBox(const std::string& title, const std::string& button1Text,
                                     MessageBoxCallback callBack1, std::optional<std::string> button2Text,
                                     MessageBoxCallback callBack2, int timeDuration,
                                     bool showContactOfficial) {
  // A failed template goes on as null and comes back as null, so callers must test the result. The
  // callbacks and second text are moved, as they are not needed here again.
  return SetUpMessageBox(MakeFromTemplate<MessageBox>(kMessageBoxTemplate), title, button1Text,
                         std::move(callBack1), std::move(button2Text), std::move(callBack2), timeDuration,
                         showContactOfficial);
}

ToastUI* UICommon::ShowToast(const std::string& message) {
  // The returned toast may be null as well. Nothing here closes it; its own tween does that.
  return SetUpToast(MakeFromTemplate<ToastUI>(kToastTemplate), message);
}
