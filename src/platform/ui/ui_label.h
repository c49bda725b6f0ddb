#pragma once
// A text widget. The text layer reads the emoji and right-to-left switches: `supportEmoji` sends a
// label's text through the emoji text model, `isArabic` asks for right-to-left conversion of this
// label, and the process-wide `Arabic` switch asks it for every label.
#include <string>

#include "platform/ui/ui_widget.h"

namespace engine {

class UILabel : public UIWidget {
 public:
  // Process-wide right-to-left switch; false at start.
  static inline bool Arabic = false;

  std::string text;
  std::string fontName;  // a bitmap font's name ("bmpFont"); empty for the dynamic font
  bool supportEmoji = false;
  bool isArabic = false;

  bool usesBitmapFont() const { return !fontName.empty(); }
  // Whether the text layer converts this label's right-to-left runs now.
  bool convertsRightToLeft() const { return Arabic || isArabic; }
};

}  // namespace engine
