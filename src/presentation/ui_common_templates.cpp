// How UICommon makes dialogs and toasts from their templates and finds its texts.
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "presentation/ui_common.h"

namespace {

engine::GameObject* InstantiateTemplate(const char* name) {
  std::shared_ptr<engine::JsonAsset> asset = UICommon::templateSource ? UICommon::templateSource(name) : nullptr;
  std::shared_ptr<engine::ObjectGraph> graph = asset ? asset->graph() : nullptr;
  if (!graph) {
    engine::Debug::LogError(std::string("UI template not found: ") + name);
    return nullptr;
  }
  return engine::Instantiate(*graph);
}

template <class T>
T* ComponentOf(engine::GameObject* go, const char* templateName) {
  if (!go) return nullptr;
  if (T* c = go->GetComponent<T>()) return c;
  engine::Debug::LogError(std::string("UI template without its component: ") + templateName);
  engine::Object::Destroy(go);
  return nullptr;
}

}  // namespace

std::string UICommon::Localized(const std::string& key) { return textSource ? textSource(key) : key; }

MessageBox* UICommon::ShowMessageBox(const std::string& title, const std::string& button1Text,
                                     MessageBoxCallback callBack1, std::optional<std::string> button2Text,
                                     MessageBoxCallback callBack2, int timeDuration, bool showContactOfficial) {
  auto* box = ComponentOf<MessageBox>(InstantiateTemplate(kMessageBoxTemplate), kMessageBoxTemplate);
  return SetUpMessageBox(box, title, button1Text, std::move(callBack1), std::move(button2Text), std::move(callBack2),
                         timeDuration, showContactOfficial);
}

ToastUI* UICommon::ShowToast(const std::string& message) {
  return SetUpToast(ComponentOf<ToastUI>(InstantiateTemplate(kToastTemplate), kToastTemplate), message);
}
