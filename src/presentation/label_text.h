#pragma once
// Every label's text processing on the text model: the label's source model is re-parsed with its
// text and emoji switch, wrapped to the label's width into its processed model (a builder, then
// ToUnicodeText), converted to right-to-left after wrapping when the global or the label's switch
// asks, and printed: emoji symbols from UnicodeParser while the label's emoji switch is on. A
// label with emoji on and a dynamic font draws with a material of its own ("Unlit/Text" with the
// emoji atlas as "_MainTex2"). Main thread only.
#include <memory>

namespace engine {
class Material;
class UILabel;
}  // namespace engine

class LabelText {
 public:
  static constexpr const char* kShaderName = "Unlit/Text";
  static constexpr const char* kEmojiTextureProperty = "_MainTex2";
  static constexpr const char* kEmojiAtlasName = "EmojiAtlas.png";

  // Makes this the labels' text processor and emoji material maker.
  static void Install();
  // One layout pass of the label.
  static void Process(engine::UILabel& label);
  // The label's emoji material, made once per label; its main texture follows the font's material.
  static std::shared_ptr<engine::Material> EmojiMaterial(engine::UILabel& label);
};
