/*
 * Fills in dialogs and toasts and keeps the dialog stack in order. A new dialog gets its texts and
 * buttons first, then takes the current z and camera depth, and is pushed; Recount then works out
 * the place for the next one. Removal cuts the stack at the dialog and recounts. Toasts are only
 * filled in and printed, never stacked.
 */
#include "presentation/ui_common.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/headless_print.h"
#include "platform/ui/ui_grid.h"
#include "platform/ui/ui_tools.h"

namespace {

// Picks the first enabled camera in the order the search returns them, or null when the dialog has
// none.
engine::UICamera* FirstActiveCamera(engine::GameObject* root) {
  auto cameras = root->GetComponentsInChildren<engine::UICamera>();
  for (engine::UICamera* c : cameras)
    if (c->enabled()) return c;
  return nullptr;
}

}  // namespace

// The stack and both counters are function statics, built on first use, so they are ready
// whichever code asks first.
std::vector<engine::Ref<MessageBox>>& UICommon::stack() {
  static std::vector<engine::Ref<MessageBox>> s;
  return s;
}
int& UICommon::currentZ() {
  static int z = MessageBoxStartZ;
  return z;
}
int& UICommon::currentDepth() {
  static int d = MessageBoxStartDepth;
  return d;
}

// Derives both values from the stack size, so they cannot drift after removals. With two dialogs
// stacked, the next gets z 400 and depth 102.
void UICommon::Recount() {
  const int count = static_cast<int>(stack().size());
  currentZ() = count * MessageBoxMargin;
  currentDepth() = MessageBoxStartDepth + count;
}

MessageBox* UICommon::SetUpMessageBox(MessageBox* box, const std::string& title,
                                      const std::string& button1Text, MessageBoxCallback callBack1,
                                      std::optional<std::string> button2Text, MessageBoxCallback callBack2,
                                      int timeDuration, bool showContactOfficial) {
  // A template that could not be made arrives as null and is passed on, leaving the stack
  // untouched.
  if (!box) return nullptr;
  if (box->titleLabel) box->titleLabel->text = title;
  if (box->button1) box->button1->SetData(button1Text, std::move(callBack1));
  // Tests whether a text was given, not whether it is empty. With one, the buttons sit left and
  // right; without, the first is centred and the second hidden.
  if (button2Text) {
    if (box->button2) box->button2->SetData(*button2Text, std::move(callBack2));
    if (box->button1) box->button1->transform()->set_localPosition(LeftButtonPosition);
    if (box->button2) box->button2->transform()->set_localPosition(RightButtonPosition);
  } else {
    if (box->button1) box->button1->transform()->set_localPosition(CenterButtonPosition);
    if (box->button2) box->button2->gameObject()->SetActive(false);
  }
  if (showContactOfficial && box->officalButton) {
    box->officalButton->gameObject()->SetActive(true);
    box->InitAIHelp();
    // The callback holds a Ref rather than the bare pointer, so a press after the dialog is
    // destroyed does nothing.
    engine::Ref<MessageBox> self(box);
    box->officalButton->SetData(Localized("Contact_Official"),
                                MessageBoxCallback::FromFunction([self](MessageBox*) {
                                  if (self) self->OpenAIHelp();
                                }));
  }
  // Zero or a negative duration leaves the dialog's own timeLeft as it was.
  if (timeDuration > 0) box->timeLeft = timeDuration;
  AddMessageBox(box);

  std::string line = "[box] " + title + " | " + button1Text;
  if (button2Text) line += " | " + *button2Text;
  if (timeDuration > 0) line += " | " + MessageBox::FormatDuration(timeDuration);
  engine::ui::Print(line);
  return box;
}

void UICommon::AddMessageBox(MessageBox* box) {
  engine::GameObject* go = box->gameObject();
  // Uses the counters as the previous Recount left them, so they must be read before the push: the
  // first dialog gets z 0 and depth 100, the second z 200 and depth 101.
  go->transform()->set_position({0, 0, static_cast<float>(currentZ())});
  if (engine::UICamera* camera = FirstActiveCamera(go)) camera->depth = static_cast<float>(currentDepth());
  stack().emplace_back(box);
  Recount();
  // Switched off and on only after placing and stacking, so whatever runs on activation finds the
  // final position and depth.
  engine::UITools::SetActive(go, false);
  engine::UITools::SetActive(go, true);
}

void UICommon::RemoveMessageBox(MessageBox* box) {
  auto& s = stack();
  auto it = std::find_if(s.begin(), s.end(), [box](const engine::Ref<MessageBox>& e) {
    // Compares game objects and skips entries whose dialog is gone. A null box matches nothing,
    // which leaves the stack as it is.
    return e && box && e->gameObject() == box->gameObject();
  });
  if (it != s.end()) {
    const std::size_t i = static_cast<std::size_t>(it - s.begin());
    s.erase(it);
    // Erasing at i moves the next dialog into that slot, so i stays fixed. Removing B from A, B, C
    // leaves A and destroys C. Each entry leaves the stack before its object is destroyed.
    while (s.size() > i) {
      engine::Ref<MessageBox> above = s[i];
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
      // A dialog destroyed with its scene is already gone: nothing left to destroy.
      if (above) engine::Object::Destroy(above->gameObject());
    }
  }
  Recount();
}

ToastUI* UICommon::SetUpToast(ToastUI* toast, const std::string& message) {
  if (!toast) return nullptr;
  if (toast->label) toast->label->text = message;
  engine::ui::Print("[toast] " + message);
  return toast;
}

void UICommon::AddToParent(engine::Transform* transform, engine::Transform* parent) {
  engine::UITools::AddToParent(transform, parent);
}

void UICommon::RemoveGridChildren(engine::UIGrid* grid) {
  if (!grid) return;
  for (engine::Transform* child : grid->GetChildList()) engine::Object::Destroy(child->gameObject());
  // Copied first because SetParent(nullptr) changes the children list, which must not happen while
  // looping over it. This covers all children, including those absent from the grid's child list.
  std::vector<engine::Ref<engine::Transform>> all(grid->transform()->children().begin(),
                                                  grid->transform()->children().end());
  for (const auto& child : all)
    if (child) child->SetParent(nullptr);
}

void UICommon::ResetForTests() {
  // Only the entries are dropped; dialogs still on screen are not destroyed.
  stack().clear();
  Recount();
}
