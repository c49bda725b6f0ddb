/*
 * Runs fog, scanner and dialog blur in one coroutine and prints values read back from the engine
 * once some frames have passed. The world camera gets both depth effects and runs for about half a
 * second before a second camera with a blur component is laid over it. The render log and the pool
 * counters are read next, and the blur is closed ahead of the cameras to show what it gives back.
 * Each print depends on the steps just above it, so their order matters.
 */
#include "demo/presentation_demo_effects.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_log.h"
#include "platform/render/render_texture_pool.h"
#include "platform/scene/game_object.h"
#include "platform/ui/headless_print.h"
#include "presentation/pre_blur_once.h"
#include "presentation/terrain_screen_effects.h"

namespace demo {
namespace {

// Three significant digits: 0.02 stays 0.02 and 1234 becomes 1.23e+03, well within the buffer.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

std::string PoolCounts() {
  return std::to_string(engine::RenderTexturePool::inUse()) + " in use, " +
         std::to_string(engine::RenderTexturePool::made()) + " made, " +
         std::to_string(engine::RenderTexturePool::takes()) + " taken";
}

}  // namespace

engine::Task ShowScreenEffects() {
  auto print = [](const std::string& line) { engine::ui::Print(line); };
  // The world camera carries the fog and the scanner, each with its own material.
  auto* world = engine::GameObject::Create("WorldCamera")->AddComponent<engine::Camera>();
  auto* fog = world->gameObject()->AddComponent<TerrainScreen_Fog>();
  fog->mat = std::make_shared<engine::Material>(nullptr);
  auto* scanner = world->gameObject()->AddComponent<TerrainScreen_Scanner>();
  scanner->mat = std::make_shared<engine::Material>(nullptr);
  fog->SetFogRange(30);
  fog->SetFogDesity(0.02f);
  scanner->Show();
  scanner->SetScanData(3, 10, 20);
  // The wait ends on the first frame at or past 0.5 s, so the scanner line prints the time that
  // really elapsed.
  const double start = engine::Time::time();
  while (engine::Time::time() - start < 0.5) co_await engine::NextFrame{};
  print("[effects] fog _FogRange " + Number(fog->mat->GetFloat("_FogRange")) + ", _FogDensity " +
        Number(fog->mat->GetFloat("_FogDensity")));
  print("[effects] scanner speed " + Number(scanner->scanSpeed) + ", _ScanRange " +
        Number(scanner->mat->GetFloat("_ScanRange")) + " after " + Number(engine::Time::time() - start) +
        " s, centre (" + Number(scanner->mat->GetFloat("_ScanX")) + ", " +
        Number(scanner->mat->GetFloat("_ScanZ")) + ")");

  // A dialog camera over it blurs what lies beneath once and then only draws the backdrop.
  auto* dialog = engine::GameObject::Create("DialogCamera")->AddComponent<engine::Camera>();
  dialog->depth = 10;
  auto* blur = dialog->gameObject()->AddComponent<PreBlurOnce>();
  co_await engine::WaitForEndOfFrame{};  // the frame's render log holds the blur's draws
  std::string spreads;
  // Blits with another material, and those in pass 0, are left out; the separator goes in only
  // once a value is already there.
  for (const auto& e : engine::RenderLog::Events())
    if (e.kind == engine::RenderEventKind::Blit && e.material == blur->blurMaterial && e.pass != 0)
      spreads += (spreads.empty() ? "" : " ") + Number(e.values.GetFloat("_Parameter"));
  print("[effects] blur at width " + std::to_string(engine::Screen::width()) + ": blurSize " +
        Number(blur->blurSize) + ", _Parameter " + spreads + ", world camera " +
        (world->enabled() ? "on" : "off"));
  print("[effects] render images after the first blurred frame: " + PoolCounts());
  // A snapshot, so that the difference printed below covers just the two frames awaited next.
  std::size_t takes = engine::RenderTexturePool::takes();
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  print("[effects] render images taken by two later frames: " +
        std::to_string(engine::RenderTexturePool::takes() - takes));
  // No frame is awaited before the next print, so the blur has to be gone at once for that line to
  // show the camera and the pool without it.
  engine::Object::DestroyImmediate(blur);
  print("[effects] dialog closed: world camera " + std::string(world->enabled() ? "on" : "off") + ", " +
        PoolCounts());
  engine::Object::Destroy(world->gameObject());
  engine::Object::Destroy(dialog->gameObject());
}

}  // namespace demo
