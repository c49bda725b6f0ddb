/*
 * Walks the presentation layer through its features in one coroutine and prints what each one
 * produced. The stages run strictly one after another: dialog box and toast, labels, gestures,
 * sound, radar chart, screen effects, then quit. Inputs are made in code, namely a one-sprite
 * emoji atlas, a touch timeline and generated sound clips, so the sample needs no art or audio
 * files for them. Several stages wait a frame between giving input and reading the result, because
 * the components do their work in the engine's loop.
 */
#include "demo/presentation_demo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "demo/presentation_demo_effects.h"
#include "demo/presentation_widgets.h"
#include "platform/codec/utf16.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_label.h"
#include "presentation/input_manager.h"
#include "presentation/label_text.h"
#include "presentation/sound_manager.h"
#include "presentation/unicode_parser.h"
#include "presentation/unicode_text.h"

namespace demo {
namespace {

void Print(const std::string& line) { engine::ui::Print(line); }

// Lists the text's elements in hexadecimal, as UnicodeText counts them after conversion to UTF-16:
// "hi" gives "68 69". The buffer has room for a space, eight digits and the terminator.
std::string CodePoints(const std::string& utf8, bool emoji) {
  TorvikHot::Emoji::UnicodeText model(engine::Utf8ToUtf16(utf8), emoji);
  std::string out;
  char hex[16];
  for (int i = 0; i < model.Length(); ++i) {
    std::snprintf(hex, sizeof hex, "%s%x", i ? " " : "", static_cast<unsigned>(model[i]));
    out += hex;
  }
  return out;
}

// Prints each gesture as the scripts' input host would call it.
class GesturePrinter : public InputHandler {
 public:
  // The id alone decides the cast, and static_cast checks nothing, so each case must name the type
  // that belongs to its id. Coordinates are cut to whole pixels.
  void AddInputAction(InputAction& a) override {
    auto at = [](engine::Vector2 p) { return std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)); };
    switch (a.id) {
      case InputActionID::IA_ONEPOINT_PRESS:
        Print("[gesture] Press(" + at(static_cast<IA_OnePointPress&>(a).pos) + ")");
        break;
      case InputActionID::IA_ONEPOINT_CLICK:
        Print("[gesture] Click(" + at(static_cast<IA_OnePointClick&>(a).pos) + ")");
        break;
      case InputActionID::IA_ONEPOINT_DRAG:
        Print("[gesture] Drag(" + at(static_cast<IA_OnePointDrag&>(a).pos) + ")");
        break;
      case InputActionID::IA_ONEPOINT_DRAG_EXIT: Print("[gesture] DragExit()"); break;
      case InputActionID::IA_TWOPOINT_DRAG: {
        auto& d = static_cast<IA_TwoPointDrag&>(a);
        Print("[gesture] Drag2(" + at(d.pos0) + ", " + at(d.pos1) + ")");
        break;
      }
      case InputActionID::IA_TWOPOINT_DRAG_EXIT: Print("[gesture] DragExit2()"); break;
      default: break;  // double clicks and the debug action reach no script function
    }
  }
};

// Only horizontal movement can be given; the vertical delta stays 0. The finger number keeps two
// simultaneous touches apart.
engine::Touch Finger(engine::TouchPhase phase, float x, float y, float dx = 0, int finger = 0) {
  engine::Touch t;
  t.fingerId = finger;
  t.phase = phase;
  t.position = {x, y};
  t.deltaPosition = {dx, 0};
  t.deltaTime = 1.0f / 30;
  return t;
}

// Owns the gesture printer, since the input manager only gets a pointer to it.
class PresentationDemo : public engine::MonoBehaviour {
 protected:
  void Start() override { StartCoroutine(Run(this)); }

 private:
  static engine::Task Run(PresentationDemo* self);
  GesturePrinter gestures_;
};

engine::Task PresentationDemo::Run(PresentationDemo* self) {
  engine::GameObject* root = self->gameObject();
  co_await ShowBoxAndToast(self);
  // Labels: the emoji atlas holds one sprite, the grinning face.
  LabelText::Install();
  auto* atlas = engine::GameObject::Create("EmojiAtlas")->AddComponent<engine::UIAtlas>();
  atlas->textureWidth = atlas->textureHeight = 64;
  // The sprite is named after its code point in hexadecimal, U+1F600, the same character that the
  // label below spells as UTF-8 bytes.
  atlas->spriteList = {{"1f600", 0, 0, 32, 32}};
  TorvikHot::Emoji::UnicodeParser::Initiate(atlas);
  auto* emoji = root->AddComponent<engine::UILabel>();
  // The escape ends at "!" because that is no hex digit; a digit or a letter from a to f there
  // would be read as part of \x80.
  emoji->text = "hi \xF0\x9F\x98\x80!";
  emoji->width = 400;
  emoji->supportEmoji = true;
  auto* arabic = engine::GameObject::Create("ArabicLabel")->AddComponent<engine::UILabel>();
  arabic->text = "[ffcc00]\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85[-] 12";  // a tagged Arabic word and digits
  arabic->width = 400;
  arabic->isArabic = true;
  // Gives both labels a frame to build their processed text and quads before these are read.
  co_await engine::NextFrame{};
  Print("[label] emoji in:  " + CodePoints(emoji->text, true));
  // The face is the fourth character, after h, i and the space, hence quads[3]. With fewer than
  // four quads 0 is printed instead of reading past the end.
  Print("[label] emoji out: " + CodePoints(emoji->processedText, true) + " (" +
        std::to_string(emoji->quads.size()) + " quads, emoji quad u0 " +
        std::to_string(emoji->quads.size() > 3 ? emoji->quads[3].uv.x : 0.0f) + ")");
  Print("[label] arabic in:  " + CodePoints(arabic->text, false));
  Print("[label] arabic out: " + CodePoints(arabic->processedText, false));

  // Gestures: a tap, a drag, then a second finger joins and both lift.
  auto* input = root->AddComponent<InputManager>();
  input->inputHandler = &self->gestures_;
  using P = engine::TouchPhase;
  // Each inner list is the full set of touches for one frame, so a resting finger is listed as
  // Stationary while the other one moves or lifts. Deltas are written by hand and must match the
  // positions: 260 to 270 is 10, 400 to 420 is 20.
  const std::vector<std::vector<engine::Touch>> timeline = {
      {Finger(P::Began, 100, 100)},
      {Finger(P::Ended, 102, 101)},
      {Finger(P::Began, 200, 200)},
      {Finger(P::Moved, 260, 200, 60)},
      {Finger(P::Stationary, 260, 200), Finger(P::Began, 400, 200, 0, 1)},
      {Finger(P::Moved, 270, 200, 10), Finger(P::Moved, 420, 200, 20, 1)},
      {Finger(P::Stationary, 270, 200), Finger(P::Ended, 420, 200, 0, 1)},
      {Finger(P::Ended, 270, 200)},
  };
  // One frame passes per list, so the input manager meets the touches in order and none is
  // replaced by the next.
  for (const auto& frame : timeline) {
    engine::Input::InjectTouches(frame);
    co_await engine::NextFrame{};
  }
  // Detaches the printer, so later input prints no gesture lines.
  input->inputHandler = nullptr;

  // Sound: clips made here stand for the bundles' clips.
  SoundManager::SetServices(
      {[](const std::string& name) -> std::shared_ptr<engine::AudioClip> {
         // Names with a slash get no clip here, which sends "../secret.wav" on to the sound pack
         // lookup. Any other name gets a new clip.
         if (name.find('/') != std::string::npos) return nullptr;  // not in the bundles
         return std::make_shared<engine::AudioClip>(name, 5.0, 1, 22050, "");
       },
       [] { return std::optional<std::string>(engine::Application::persistentDataPath()); }});
  // Added after the services are set, so the component finds them from its first frame.
  auto* sound = root->AddComponent<SoundManager>();
  co_await engine::NextFrame{};
  Print(std::string("[sound] play click: ") +
        (sound->PlayInternal("click.wav", false, 1, false) ? "playing" : "none"));
  // No frame passes since the first call, so this one falls within the repeat limit. The reason in
  // the printed text is fixed here; the player itself only returns false.
  Print(std::string("[sound] play click again at once: ") +
        (sound->PlayInternal("click.wav", false, 1, false) ? "playing" : "refused (within 0.1 s)"));
  Print(std::string("[sound] play ../secret.wav: ") +
        (sound->PlayInternal("../secret.wav", false, 1, false)
             ? "playing"
             : "none (not in the bundles; outside the sound pack: refused)"));
  sound->PlayBkMusic("theme.wav", 1);
  // Read straight after the call, which relies on the first music starting at once. The second has
  // to wait for the fade, so it is polled for below.
  Print("[sound] music theme.wav at volume " + std::to_string(sound->GetSound("theme.wav")->volume));
  sound->PlayBkMusic("battle.wav", 1);
  const double fadeStart = engine::Time::time();
  while (!sound->GetSound("battle.wav")) co_await engine::NextFrame{};
  // Rounds to tenths and keeps three characters: 1.27 becomes 13 tenths and prints as "1.3". This
  // fits times below ten seconds.
  Print("[sound] theme faded out, battle.wav started after " +
        std::to_string(static_cast<int>((engine::Time::time() - fadeStart) * 10 + 0.5) / 10.0).substr(0, 3) +
        " s");
  // The services belong to the class, not to the component, so they are emptied by hand when the
  // sound stage ends.
  SoundManager::SetServices({});
  PrintRadarChart();
  // Awaited so that the effects finish before the application is told to quit.
  co_await ShowScreenEffects();
  engine::Application::Quit();
}

}  // namespace

// Makes the component known to the engine under the name "PresentationDemo".
void RegisterPresentationDemo() {
  engine::TypeBuilder<PresentationDemo>("PresentationDemo").BaseType<engine::MonoBehaviour>().Done();
}

}  // namespace demo
