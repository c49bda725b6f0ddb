#pragma once
// A text widget. The text layer reads the emoji and right-to-left switches: `supportEmoji` sends a
// label's text through the emoji text model, `isArabic` asks for right-to-left conversion of this
// label, and the process-wide `Arabic` switch asks it for every label.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/text_layout.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_widget.h"

namespace engine {

class UILabel : public UIWidget {
 public:
  // What a text too long for the rectangle does: shrink, clip, grow the rectangle, or grow its
  // height only.
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
  enum class Effect { None, Shadow, Outline, Outline8 };

  // Process-wide right-to-left switch; false at start.
  static inline bool Arabic = false;

  std::string text;
  Overflow overflowMethod = Overflow::ShrinkContent;
  Effect effectStyle = Effect::None;
  Color effectColor = Color::black();
  int fontSize = 16;
  std::string fontName;                // a bitmap font's name ("bmpFont"); empty for the dynamic font
  std::shared_ptr<Font> trueTypeFont;  // the dynamic font (null: the toolkit's default)
  std::shared_ptr<Material> material;  // an explicitly assigned material (null: none)

  // What the text layer made of `text` in the last layout pass: the processed text and its quads.
  std::string processedText;
  std::vector<TextQuad> quads;
  // The text processor's own state for this label (its reusable models).
  std::shared_ptr<void> textModel;
  bool supportEmoji = false;
  bool isArabic = false;

  bool usesBitmapFont() const { return !fontName.empty(); }
  // Whether the text layer converts this label's right-to-left runs now.
  bool convertsRightToLeft() const { return Arabic || isArabic; }

  // The fixed metrics every label lays out with.
  static inline TextMetrics metrics;
  // One layout pass of a label's text; without one the text is shown as it stands.
  static inline std::function<void(UILabel& label)> textProcessor;
  // The material of a label with emoji on and a dynamic font.
  static inline std::function<std::shared_ptr<Material>(UILabel& label)> emojiMaterialMaker;

  // A layout pass now (a label also lays out in its frame step when its text or switches changed).
  void ProcessText();
  // What the label draws with: its assigned material; else, with emoji on and a dynamic font, the
  // emoji label material; else its font's material.
  std::shared_ptr<Material> drawMaterial();

  // Called by every label when it wakes, after the widget's own wake-up, with its dynamic font.
  static inline std::function<void(UILabel& label, Font* font)> onAwake;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct LaidOut {
    std::string text;
    bool emoji = false, rightToLeft = false;
    int width = 0;
    bool operator==(const LaidOut&) const = default;
  };
  std::optional<LaidOut> laidOut_;
};

}  // namespace engine
