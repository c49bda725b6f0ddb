#pragma once
// Tells its script host the size of the widget or panel on its object once the toolkit has
// applied the anchors for the first time: the host's module function "OnWidgetResize" receives
// (table, id, width, height). A panel's size is its clip range; a widget's its pixel size.
#include <cstdint>

#include "core/lua_behaviour_base.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class AnchorNotice;
}

class WidgetResizeNotifier : public engine::MonoBehaviour {
 public:
  static constexpr const char* kResizeFunction = "OnWidgetResize";
  enum SubType { kUndetermined = 0, kPanel = 1, kWidget = 2 };

  // Authored.
  engine::Ref<LuaBehaviourBase> _lua;
  int _id = 0;

  // The rect on this object (a panel or a widget) and its kind, found on first use and kept.
  engine::MonoBehaviour* Rect();
  int SubType();
  float W();
  float H();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::AnchorNotice* Notice();
  void OnAnchorsApplied();
  void Unsubscribe();

  engine::Ref<engine::MonoBehaviour> _rect;
  int _subType = kUndetermined;
  std::uint64_t subscription_ = 0;
};
