#pragma once
// What the frame would have drawn, in order: camera renders, blits, immediate quads, command
// buffer draws, pixel reads and texture uploads. Nothing is drawn; the log is emptied as each
// frame starts (frame_loop.h), so after a Step it holds that frame's work, end-of-frame tasks
// included, and work done outside a frame adds to it until the next one.
//
//   engine::FrameLoop::Step(dt);
//   for (const auto& e : engine::RenderLog::Events())
//     if (e.kind == engine::RenderEventKind::Blit) ... e.material->... e.values.GetFloat("_Parameter") ...
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shader_properties.h"
#include "platform/scene/object.h"

namespace engine {

class Camera;
class Material;
class Renderer;
class RenderTexture;
class Shader;
class Texture;

enum class RenderEventKind { CameraRender, Blit, Quad, CommandDraw, ReadPixels, Upload };

struct QuadVertex {
  Vector3 uv0;       // texture coordinate set 0
  Vector3 uv1;       // texture coordinate set 1
  Vector3 position;  // as given to the vertex call
};

struct RenderEvent {
  RenderEventKind kind = RenderEventKind::Blit;
  // Where it draws (or reads from, for pixel reads); null is the screen.
  std::shared_ptr<RenderTexture> target;
  std::shared_ptr<Texture> source;  // blits: what is copied; uploads: the texture
  std::shared_ptr<Material> material;
  int pass = -1;                     // -1: every pass of the material
  ShaderProperties values;           // the material's values at that moment
  std::vector<QuadVertex> vertices;  // quads
  bool orthographic = false;         // quads: drawn under LoadOrtho
  Ref<Camera> camera;                // camera renders and command draws
  int cullingMask = -1;              // camera renders: the mask it rendered with
  std::shared_ptr<Shader> replacementShader;
  std::string replacementTag;
  bool onDemand = false;   // camera renders: Camera::Render, not the frame's own pass
  Ref<Renderer> renderer;  // command draws
  Rect rect;               // pixel reads: the part read, clipped
  // A pool image already given back was read or drawn into (a fault of the caller).
  bool usesReturnedImage = false;
};

class RenderLog {
 public:
  static const std::vector<RenderEvent>& Events();
  static void Add(RenderEvent event);
  static std::size_t Count(RenderEventKind kind);
  static void Clear();
};

}  // namespace engine
