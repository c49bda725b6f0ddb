#pragma once
// What the rendering data reads from a shader's source: how many passes it declares and the
// queue its "Queue" tag asks for. Nothing is compiled.
#include "platform/assets/asset.h"

namespace engine {

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// "Pass" blocks of the first sub-shader (a fallback counts as no pass of its own); at least 1, as
// a shader without explicit passes still draws once.
int ShaderPassCount(const Shader& shader);
// The "Queue" tag: Background, Geometry, AlphaTest, Transparent or Overlay, with an optional
// "+n" / "-n"; Geometry when the tag is missing or unreadable.
int ShaderRenderQueue(const Shader& shader);

}  // namespace engine
