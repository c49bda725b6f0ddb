#pragma once
// The hook every label calls when it wakes: it switches the label to the asset front door's
// preferred dynamic font unless a rule keeps its font. A label with a bitmap font other than
// "bmpFont" keeps it; in the language whose table is "string_zh_CN" (40) the "bmpFont" labels and
// the labels tagged "InPack" keep theirs too. Main thread only.
namespace engine {
class Font;
class UILabel;
}  // namespace engine

class UILabelHook {
 public:
  static constexpr const char* kKeptBitmapFont = "bmpFont";
  static constexpr const char* kInPackTag = "InPack";

  static UILabelHook& Instance();
  // Makes the instance the labels' wake hook.
  static void Install();
  // The font rule. `currentFont` (the label's dynamic font as it woke) is not used.
  void OnLabelAwake(engine::UILabel& label, engine::Font* currentFont);
};
