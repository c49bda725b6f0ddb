#pragma once
// A video clip: nothing is decoded headless; a clip is its frame count, frame rate and number of
// audio tracks. Built-in clips are text resources holding that record as JSON:
//
//   {"videoClip": {"frameCount": 120, "frameRate": 30, "audioTracks": 1}}
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class VideoClip {
 public:
  VideoClip(std::string name, std::uint64_t frameCount, double frameRate, int audioTrackCount)
      : name_(std::move(name)),
        frameCount_(frameCount),
        frameRate_(frameRate),
        audioTracks_(audioTrackCount) {}

  const std::string& name() const { return name_; }
  std::uint64_t frameCount() const { return frameCount_; }
  double frameRate() const { return frameRate_; }
  int audioTrackCount() const { return audioTracks_; }

  // The built-in clip of that name (a resource name without extension), or null when there is none
  // or the resource is not a clip record.
  static std::shared_ptr<VideoClip> LoadBuiltin(std::string_view name);
  // The clip a record text describes, or null (not JSON, no "videoClip", a negative or missing count,
  // a frame rate that is not positive).
  static std::shared_ptr<VideoClip> FromRecord(std::string name, std::string_view text);

 private:
  std::string name_;
  std::uint64_t frameCount_;
  double frameRate_;
  int audioTracks_;
};

}  // namespace engine
