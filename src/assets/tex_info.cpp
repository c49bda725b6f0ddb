/*
 * Converts image entries between catalogue text and TexInfo. Parse splits the list and builds one
 * object from each piece, and ToString writes the same five fields back, packing the three
 * booleans into two numbers through GetNum1 and GetNum2.
 */
#include "assets/tex_info.h"

#include "assets/catalogue_text.h"
#include "platform/core/format.h"

using TorvikHot::AssetsRes::CatalogueFormatError;

TexInfo::TexInfo(std::string_view entry) {
  std::vector<std::string_view> fields;
  TorvikHot::AssetsRes::SplitInto(entry, ',', fields);
  // Five is a minimum: further fields are accepted and ignored, and ToString does not write them
  // back.
  if (fields.size() < 5) {
    throw CatalogueFormatError(
        engine::Format("image entry \"{0}\" has {1} fields, 5 needed", entry, fields.size()));
  }
  auto number = [&](std::string_view text, const char* what) {
    auto value = TorvikHot::AssetsRes::ParseInt32(text);
    if (!value) {
      throw CatalogueFormatError(
          engine::Format("image entry \"{0}\": {1} \"{2}\" is not a decimal integer", entry, what, text));
    }
    return *value;
  };
  resName.assign(fields[0]);
  width = number(fields[1], "width");
  height = number(fields[2], "height");
  std::int32_t flags = number(fields[3], "flag number");
  std::int32_t atlas = number(fields[4], "atlas number");
  // For "icon,64,32,3,1" the 3 has bits 0 and 1 set and the 1 has bit 0, so all three booleans are
  // true. Other bits are dropped: flags 5 sets isTransparent alone and is written back as 1.
  isTransparent = HasBit(flags, 0);
  isResInside = HasBit(flags, 1);
  isAtlas = HasBit(atlas, 0);
}

TexInfo::TexInfo(std::string name, std::int32_t w, std::int32_t h, bool transparent)
    : resName(std::move(name)), width(w), height(h), isTransparent(transparent) {}

std::vector<TexInfo> TexInfo::Parse(std::string_view text) {
  std::vector<std::string_view> pieces;
  TorvikHot::AssetsRes::SplitInto(text, '|', pieces);
  std::vector<TexInfo> images;
  images.reserve(pieces.size());
  for (auto piece : pieces) images.emplace_back(piece);
  return images;
}

std::string TexInfo::ToString(const std::vector<TexInfo>& images) {
  std::string out;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (i) out += '|';
    out += images[i].ToString();
  }
  return out;
}

std::string TexInfo::ToString() const {
  return resName + "," + std::to_string(width) + "," + std::to_string(height) + "," +
         std::to_string(GetNum1()) + "," + std::to_string(GetNum2());
}

bool TexInfo::HasBit(std::int32_t number, int position) {
  // Keeps the shift within the width of the type and off the sign bit. Within range, HasBit(2, 1)
  // shifts 2 down to 1 and reads true.
  if (position < 0 || position > 30) return false;
  return (number >> position & 1) != 0;
}
