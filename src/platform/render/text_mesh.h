#pragma once
// The 3D text component: a text shown in the scene. Nothing is drawn, so it only holds its text
// (authored as the field "text", readable and writable by code).
#include <string>

#include "platform/scene/component.h"

namespace engine {

class TextMesh : public Component {
 public:
  std::string typeName() const override { return "TextMesh"; }
  const std::string& text() const { return text_; }
  void set_text(std::string value) { text_ = std::move(value); }

  std::string text_;
};

}  // namespace engine
