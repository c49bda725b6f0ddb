#pragma once
// A text input field. Headless there is no keyboard: text arrives through Insert (typed text) and
// Submit (the return key). The value is checked per character by `validation` and cut at
// `characterLimit`; each change runs `onChange`, a submit `onSubmit` (with `current` set to the
// field). The label on `label` shows the value, or `defaultText` while the value is empty.
#include <string>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/scene/object.h"
#include "platform/ui/event_delegate.h"

namespace engine {

class UILabel;

class UIInput : public MonoBehaviour {
 public:
  enum class InputType { Standard, AutoCorrect, Password };
  enum class Validation { None, Integer, Float, Alphanumeric, Username, Name, Filename };
  enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress
  };

  static inline UIInput* current = nullptr;

  Ref<UILabel> label;
  std::string defaultText;
  InputType inputType = InputType::Standard;
  Validation validation = Validation::None;
  KeyboardType keyboardType = KeyboardType::Default;
  int characterLimit = 0;  // 0: no limit
  std::vector<EventDelegate> onChange;
  std::vector<EventDelegate> onSubmit;

  const std::string& value() const { return value_; }
  // Replaces the value (validated and cut); notifies when it changed.
  void set_value(const std::string& text);
  // Typed text appended to the value, character by character through the validation.
  void Insert(const std::string& text);
  void Submit();
  // Whether one more character passes the validation after `text`.
  static bool Accepts(Validation validation, const std::string& text, char ch);

 private:
  std::string value_;
  std::string Validate(const std::string& text) const;
  void UpdateLabel();
};

}  // namespace engine
