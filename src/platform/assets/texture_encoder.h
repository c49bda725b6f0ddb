#pragma once
// Texture pixels to file bytes (the scripts save pictures, such as a chosen avatar, as JPEG).
#include <optional>
#include <string>

namespace engine {

class Texture2D;

// The quality the engine uses when a caller gives none.
inline constexpr int kDefaultJpegQuality = 75;

// JPEG bytes of an rgba32 texture (alpha dropped); none for another format, an empty texture or
// pixels that do not fill its size.
std::optional<std::string> EncodeToJPG(const Texture2D& texture, int quality = kDefaultJpegQuality);

}  // namespace engine
