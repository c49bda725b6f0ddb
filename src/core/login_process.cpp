/*
 * Sizes a progress bar and moves a light along its filled part. LateUpdate measures the container
 * once, with maxWidth 0 meaning not yet measured, and then advances the light by the width that
 * SetProcess left.
 */
#include "core/login_process.h"

#include "platform/core/time.h"
#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

void LoginProcess::SetProcess(float progress) {
  if (maxWidth == 0) return;
  processWidth = static_cast<float>(maxWidth) * progress;
  if (!processUI) return;
  // With a maxWidth of 400, progress 0.2 gives 80 pixels drawn Simple, and 0.5 gives 200 drawn
  // Sliced.
  processUI->type = progress < SLICED_FROM ? engine::UISprite::Type::Simple : engine::UISprite::Type::Sliced;
  processUI->width = static_cast<int>(processWidth);
}

void LoginProcess::LateUpdate() {
  if (maxWidth == 0) {
    if (!processContainer) return;
    maxWidth = processContainer->width;
    prePosition = processContainer->transform()->localPosition() -
                  engine::Vector3{static_cast<float>(maxWidth) / 2, 0, 0};
    if (processUI) processUI->transform()->set_localPosition(prePosition);
    if (processLight) processLight->set_localPosition(prePosition);
  }
  // The last frame's process sets the speed: the factor grows from 0.02 at the start to 0.12 at
  // the end.
  time += static_cast<float>(engine::Time::deltaTime()) * (0.1f * process * process + 0.02f);
  // The divisor is 0.04 for a full bar; an empty one of width 400 gives 0.08, so the sweep takes
  // twice as long.
  process = time / (0.04f + 0.0001f * (static_cast<float>(maxWidth) - processWidth));
  if (process > 1) {
    time = 0;
    process = 0;
    return;
  }
  if (processLight)
    processLight->set_localPosition({prePosition.x + processWidth * process, prePosition.y, prePosition.z});
}

ENGINE_REGISTER_TYPE(LoginProcess, "LoginProcess", engine::MonoBehaviour,
                     .Field("processContainer", &LoginProcess::processContainer)
                         .Field("processUI", &LoginProcess::processUI)
                         .Field("processLight", &LoginProcess::processLight))
