#pragma once
// Drawing calls of effects, recorded in the render log (render_log.h) with the material's values
// as they stand at the call: full-screen copies (Blit), immediate-mode quads (GL), reading screen
// pixels into a texture and uploading a texture.
//
//   engine::Graphics::Blit(source, target, material, 1);   // null target: the screen
//   engine::GL::PushMatrix(); engine::GL::LoadOrtho(); engine::GL::SetPass(material, 0);
//   engine::GL::Begin(engine::GL::QUADS); engine::GL::MultiTexCoord(0, uv); engine::GL::Vertex3(0, 0, 0); ...
//   engine::GL::End(); engine::GL::PopMatrix();
#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/math.h"

namespace engine {

class Material;
class RenderTexture;

class Graphics {
 public:
  // Copies the source into the target (null: the screen) through one pass of the material, every
  // pass with -1, or plainly without a material. Sets the material's "_MainTex" to the source and
  // makes the target the active one, as a device does.
  static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target,
                   const std::shared_ptr<Material>& material = nullptr, int pass = -1);

  // Reads the rectangle of the active target (the screen when none; other targets hold no pixels
  // and read black) into the texture at (destX, destY). The part read is clipped to both the
  // source and the texture, so a rectangle partly off either copies only what lies on both.
  // Returns the part read, in source pixels (empty when nothing overlaps). Formats "rgba32" and
  // "rgb24"; other formats are left unchanged.
  static Rect ReadPixels(Texture2D& texture, Rect source, int destX, int destY);
  // Sends the texture's pixels to the device (recorded).
  static void Upload(const std::shared_ptr<Texture2D>& texture);
};

class GL {
 public:
  static constexpr int QUADS = 7;

  static void PushMatrix();
  static void PopMatrix();
  // An orthographic projection over 0..1 in x and y until the matrices are popped.
  static void LoadOrtho();
  static void Begin(int mode);
  static void MultiTexCoord(int unit, Vector3 uv);
  static void Vertex3(float x, float y, float z);
  // Records the vertices given since Begin as one quad with the active material and pass.
  static void End();

  // Activates a pass of the material: later quads draw with it.
  static void SetPass(const std::shared_ptr<Material>& material, int pass);
  // Forgets matrices, pass and vertices (tests).
  static void Reset();
};

}  // namespace engine
