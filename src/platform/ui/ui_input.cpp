/*
 * Keeps a text value that holds just the characters its validation allows. Insert and set_value
 * both pass the whole candidate text through Validate, which asks Accepts about one character at a
 * time; a changed value is stored, shown on the label and then announced through onChange. Submit
 * runs onSubmit without touching the value.
 */
#include "platform/ui/ui_input.h"

#include <cctype>

#include "platform/scene/type_registry.h"
#include "platform/ui/ui_label.h"

namespace engine {

bool UIInput::Accepts(Validation validation, const std::string& text, char ch) {
  // The cctype functions need a non-negative value, and a plain char may be negative for bytes
  // above 0x7F.
  const auto c = static_cast<unsigned char>(ch);
  switch (validation) {
    case Validation::Integer: return std::isdigit(c) || (ch == '-' && text.empty());
    case Validation::Float:
      return std::isdigit(c) || (ch == '-' && text.empty()) ||
             (ch == '.' && text.find('.') == std::string::npos);
    case Validation::Alphanumeric: return std::isalnum(c) != 0;
    case Validation::Username: return std::isalnum(c) || ch == '_';
    case Validation::Name: return std::isalpha(c) || (ch == ' ' && !text.empty() && text.back() != ' ');
    case Validation::Filename: return ch != '/' && ch != '\\' && ch != ':' && c >= 0x20;
    default: return c >= 0x20 || ch == '\n';
  }
}

std::string UIInput::Validate(const std::string& text) const {
  std::string out;
  for (char ch : text) {
    if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
    // Each character is judged against what was accepted so far, not against the raw input: as
    // Float, "1.2.3" becomes "1.23", and as Integer, "a-5" becomes "-5". Rejected characters don't
    // count towards the limit, which is measured in bytes.
    if (Accepts(validation, out, ch)) out.push_back(ch);
  }
  return out;
}

void UIInput::UpdateLabel() {
  if (UILabel* l = label.get()) {
    if (value_.empty()) l->text = defaultText;
    else l->text = inputType == InputType::Password ? std::string(value_.size(), '*') : value_;
  }
}

void UIInput::set_value(const std::string& text) {
  std::string next = Validate(text);
  // An unchanged value still refreshes the label, since its text or the settings may have changed,
  // but onChange stays silent.
  if (next == value_) {
    UpdateLabel();
    return;
  }
  // Stored before the delegates run, so they read the new value.
  value_ = std::move(next);
  UpdateLabel();
  UIInput* previous = current;
  current = this;
  EventDelegate::Execute(onChange);
  current = previous;
}

void UIInput::Insert(const std::string& text) { set_value(value_ + text); }

void UIInput::Submit() {
  UIInput* previous = current;
  current = this;
  EventDelegate::Execute(onSubmit);
  current = previous;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::UIInput, "UIInput", engine::MonoBehaviour,
                     .Field("label", &engine::UIInput::label)
                         .Field("defaultText", &engine::UIInput::defaultText)
                         .Field("inputType", &engine::UIInput::inputType)
                         .Field("validation", &engine::UIInput::validation)
                         .Field("keyboardType", &engine::UIInput::keyboardType)
                         .Field("characterLimit", &engine::UIInput::characterLimit)
                         .Field("onChange", &engine::UIInput::onChange)
                         .Field("onSubmit", &engine::UIInput::onSubmit))
