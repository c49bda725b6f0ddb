#pragma once
// A text widget. The text layer reads the emoji and right-to-left switches: `supportEmoji` sends a
// label's text through the emoji text model, `isArabic` asks for right-to-left conversion of this
// label, and the process-wide `Arabic` switch asks it for every label.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ui_font.h"
#include "platform/ui/ui_widget.h"

namespace engine {

class UILabel : public UIWidget {
 public:
  // Process-wide right-to-left switch; false at start.
  static inline bool Arabic = false;

  std::string text;
  std::string fontName;                // a bitmap font's name ("bmpFont"); empty for the dynamic font
  std::shared_ptr<Font> trueTypeFont;  // the dynamic font (null: the toolkit's default)
  bool supportEmoji = false;
  bool isArabic = false;

  bool usesBitmapFont() const { return !fontName.empty(); }
  // Whether the text layer converts this label's right-to-left runs now.
  bool convertsRightToLeft() const { return Arabic || isArabic; }

  // Called by every label when it wakes, after the widget's own wake-up, with its dynamic font.
  static inline std::function<void(UILabel& label, Font* font)> onAwake;

 protected:
  void Awake() override;
};

}  // namespace engine
