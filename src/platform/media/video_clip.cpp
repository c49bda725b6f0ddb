/*
 * Turns a JSON record into a clip; LoadBuiltin only fetches the text and leaves its checking to
 * FromRecord.
 */
#include "platform/media/video_clip.h"

#include <nlohmann/json.hpp>

#include "platform/assets/asset.h"
#include "platform/assets/resources.h"

namespace engine {

std::shared_ptr<VideoClip> VideoClip::FromRecord(std::string name, std::string_view text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("videoClip") || !json["videoClip"].is_object()) return nullptr;
  const auto& clip = json["videoClip"];
  auto count = clip.find("frameCount");
  // The count must be written as an integer: 120 passes, 120.0 is refused.
  if (count == clip.end() || !count->is_number_integer() || count->get<std::int64_t>() < 0) return nullptr;
  double rate = clip.value("frameRate", 30.0);
  if (!(rate > 0)) return nullptr;
  int tracks = clip.value("audioTracks", 0);
  // A negative number of audio tracks counts as none and does not reject the record.
  return std::make_shared<VideoClip>(std::move(name), count->get<std::uint64_t>(), rate,
                                     tracks < 0 ? 0 : tracks);
}

std::shared_ptr<VideoClip> VideoClip::LoadBuiltin(std::string_view name) {
  auto asset = Resources::Load<TextAsset>(name, AssetKind::Object);
  if (!asset) return nullptr;
  return FromRecord(std::string(name), asset->text());
}

}  // namespace engine
