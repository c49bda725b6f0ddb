/*
 * Turns the stored payload of an asset into an object of its kind. DecodeAsset builds text, graph,
 * texture, audio and shader assets itself and passes materials, meshes and data records to
 * functions registered in process-wide tables, so a reader must be registered before the first
 * decode that needs it. Readers get a resolver through which one asset can load another, which may
 * lead back into DecodeAsset; a depth count per thread bounds that recursion. Other functions
 * translate between kinds and names, or settle the load state of an audio clip from the frame
 * number.
 */
#include "platform/assets/asset.h"

#include <array>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/audio_decoder.h"
#include "platform/assets/texture_decoder.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/object_graph.h"

namespace engine {
namespace {

struct KindName {
  AssetKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {
    {AssetKind::Object, "object"},   {AssetKind::Text, "text"},         {AssetKind::Bytes, "bytes"},
    {AssetKind::Prefab, "prefab"},   {AssetKind::Scene, "scene"},       {AssetKind::Texture, "texture"},
    {AssetKind::AudioClip, "audio"}, {AssetKind::Material, "material"}, {AssetKind::Shader, "shader"},
    {AssetKind::Mesh, "mesh"},       {AssetKind::Data, "data"},
};

// Shader "Custom/Name" { ... }: the quoted name after the keyword, comments and blanks allowed before.
std::string DeclaredShaderName(const std::string& source) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    for (;;) {
      while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
      // At the end of the text compare sees an empty rest and reports a difference, so the loop
      // returns. The position never passes size(), where compare would throw.
      if (source.compare(i, 2, "//") == 0) {
        while (i < source.size() && source[i] != '\n') ++i;
      } else if (source.compare(i, 3, "\xEF\xBB\xBF") == 0) {
        i += 3;
      } else {
        return;
      }
    }
  };
  skipBlanks();
  if (source.compare(i, 6, "Shader") != 0)
    throw std::runtime_error("shader source does not start with Shader \"name\"");
  i += 6;
  skipBlanks();
  if (i >= source.size() || source[i] != '"')
    throw std::runtime_error("shader declaration has no quoted name");
  auto end = source.find('"', i + 1);
  if (end == std::string::npos) throw std::runtime_error("shader name is not closed");
  // For Shader "A/B" the opening quote is at 7 and the closing one at 11, so 11 - 7 - 1 = 3
  // characters are taken from 8. The next quote ends the name; there are no escapes.
  return source.substr(i + 1, end - i - 1);
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  for (const auto& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "unknown";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (const auto& k : kKindNames)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// Takes the raw byte, so a value can be checked before it is cast to AssetKind: 1 to 10 pass, 0
// and 11 upwards do not. A kind added after Data needs the upper bound moved.
bool IsStoredAssetKind(std::uint8_t value) {
  return value >= static_cast<std::uint8_t>(AssetKind::Text) &&
         value <= static_cast<std::uint8_t>(AssetKind::Data);
}

bool AssetKindMatches(AssetKind requested, AssetKind stored) {
  if (requested == AssetKind::Object || requested == stored) return true;
  // Text and binary data are one asset class: either request finds both.
  auto isData = [](AssetKind k) { return k == AssetKind::Text || k == AssetKind::Bytes; };
  return isData(requested) && isData(stored);
}

std::string Asset::typeName() const {
  switch (kind_) {
    case AssetKind::Text:
    case AssetKind::Bytes: return "TextAsset";
    case AssetKind::Prefab: return "GameObject";
    case AssetKind::Scene: return "SceneAsset";
    case AssetKind::Texture: return "Texture2D";
    case AssetKind::AudioClip: return "AudioClip";
    case AssetKind::Material: return "Material";
    case AssetKind::Shader: return "Shader";
    case AssetKind::Mesh: return "Mesh";
    case AssetKind::Data:  // record types name themselves
    case AssetKind::Object: break;
  }
  return "Object";
}

// The alive() test keeps a destroyed asset, whose text ReleaseData has emptied, from being parsed
// and logged as an error. A failed parse is not remembered: the next call parses and logs again.
std::shared_ptr<ObjectGraph> JsonAsset::graph() {
  if (!graph_ && alive()) {
    std::string error;
    graph_ = ObjectGraph::Parse(json_, name(), &error);
    if (!graph_) Debug::LogError("Cannot read object graph " + name() + ": " + error);
  }
  return graph_;
}

bool Texture2D::hasAlpha() const {
  if (format_ != "rgba32") return false;
  // Byte 3 is the alpha of the first pixel and each pixel takes 4 bytes. The result is not cached,
  // so an opaque image is scanned to its end on every call.
  for (std::size_t i = 3; i < pixels_.size(); i += 4)
    if (pixels_[i] != 255) return true;
  return false;
}

const char* AudioDataLoadStateName(AudioDataLoadState state) {
  switch (state) {
    case AudioDataLoadState::Unloaded: return "Unloaded";
    case AudioDataLoadState::Loading: return "Loading";
    case AudioDataLoadState::Loaded: return "Loaded";
    case AudioDataLoadState::Failed: return "Failed";
  }
  return "Unknown";
}

// Nothing runs in the background to finish a load; the state moves on when it is asked for in a
// later frame. A load requested in frame 50 reads Loading throughout frame 50 and Loaded from
// frame 51. state_ is mutable so that this const query can store the result.
AudioDataLoadState AudioClip::loadState() const {
  if (state_ == AudioDataLoadState::Loading && Time::frameCount() > loadRequestedFrame_)
    state_ = readable() ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
  return state_;
}

bool AudioClip::LoadAudioData() {
  if (loadState() != AudioDataLoadState::Unloaded) return false;
  state_ = AudioDataLoadState::Loading;
  loadRequestedFrame_ = Time::frameCount();
  return true;
}

bool AudioClip::UnloadAudioData() {
  if (loadState() == AudioDataLoadState::Failed) return false;
  // This also cancels a load still in progress, because loadState settles a request only while the
  // state is Loading.
  state_ = AudioDataLoadState::Unloaded;
  return true;
}

namespace {
// The table is a local static, built on first use, so static initialisers in other source files
// can register in whatever order they run. With 256 slots every value of the one-byte kind is a
// valid index, and a slot without a reader is null.
std::array<AssetReader, 256>& readers() {
  static std::array<AssetReader, 256> table{};
  return table;
}

// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, DataRecordReader, std::less<>>& recordReaders() {
  static std::map<std::string, DataRecordReader, std::less<>> table;
  return table;
}

DataRecordReader FindRecordReader(std::string_view typeName) {
  auto found = recordReaders().find(typeName);
  return found == recordReaders().end() ? nullptr : found->second;
}

// Assets that refer to assets (an animation list to its animations, a material to its textures)
// nest a few levels while they are read; one reaching itself would recurse without end.
class ReferenceNest {
 public:
  // The ninth nested guard on a thread throws, before the increment: a constructor that throws
  // gets no destructor call, so the count stays balanced. Records, materials and meshes share the
  // count, so a cycle that runs through several of these kinds is caught too.
  explicit ReferenceNest(const char* cycleError) {
    if (depth() >= kMaxNesting) throw std::runtime_error(cycleError);
    ++depth();
  }
  ~ReferenceNest() { --depth(); }
  ReferenceNest(const ReferenceNest&) = delete;
  ReferenceNest& operator=(const ReferenceNest&) = delete;

 private:
  static constexpr int kMaxNesting = 8;
  static int& depth() {
    thread_local int nesting = 0;
    return nesting;
  }
};

// Stands in for an empty resolver, so that readers can call refs without testing it; calling an
// empty std::function throws.
const AssetRefResolver& NoRefs() {
  static const AssetRefResolver none = [](const std::string&) { return std::shared_ptr<Asset>(); };
  return none;
}

std::shared_ptr<Asset> DecodeDataRecord(const std::string& name, const std::string& payload,
                                        const AssetRefResolver& refs) {
  auto doc = nlohmann::json::parse(payload);  // throws on malformed JSON
  // The size test has to come before begin() is dereferenced, since an empty object has no first
  // member. {"A": {}} passes, while {}, {"A": 1} and an object with two keys are refused.
  if (!doc.is_object() || doc.size() != 1 || !doc.begin()->is_object())
    throw std::runtime_error("a data record is one JSON object {\"<type>\": {fields}}");
  const std::string& type = doc.begin().key();
  DataRecordReader reader = FindRecordReader(type);
  if (!reader) throw std::runtime_error("no reader for data records of type " + type);
  ReferenceNest nest("data records refer to each other in a cycle");
  auto asset = reader(name, *doc.begin(), refs);
  if (!asset) throw std::runtime_error("the " + type + " record gave no asset");
  return asset;
}
}  // namespace

void SetAssetReader(AssetKind kind, AssetReader reader) {
  readers()[static_cast<std::size_t>(kind)] = reader;
}

// Registering a name again replaces its earlier reader.
void RegisterDataRecordType(const std::string& typeName, DataRecordReader reader) {
  recordReaders()[typeName] = reader;
}

bool IsDataRecordType(std::string_view typeName) { return FindRecordReader(typeName) != nullptr; }

// Parses without exceptions: malformed text gives a discarded value, which is not an object and so
// leaves by the same test as an array or a number.
std::string DataRecordTypeOf(std::string_view payload) {
  auto doc = nlohmann::json::parse(payload, nullptr, false);
  if (!doc.is_object() || doc.size() != 1 || !doc.begin()->is_object()) return {};
  std::string type = doc.begin().key();
  return IsDataRecordType(type) ? type : std::string();
}

std::shared_ptr<Asset> DecodeAsset(AssetKind kind, const std::string& name, std::string payload,
                                   const AssetRefResolver& given) {
  const AssetRefResolver& refs = given ? given : NoRefs();
  switch (kind) {
    case AssetKind::Text:
    case AssetKind::Bytes: return std::make_shared<TextAsset>(kind, name, std::move(payload));
    case AssetKind::Prefab:
    case AssetKind::Scene: return std::make_shared<JsonAsset>(kind, name, std::move(payload));
    case AssetKind::Texture: {
      auto image = DecodeImage(payload);
      // An image that is not decoded is no error: it becomes a texture of size 0 by 0 holding the
      // file bytes, for which hasAlpha is false.
      if (!image)
        return std::make_shared<Texture2D>(name, 0, 0, "raw",
                                           std::vector<std::uint8_t>(payload.begin(), payload.end()));
      return std::make_shared<Texture2D>(name, image->width, image->height, "rgba32", std::move(image->rgba));
    }
    case AssetKind::AudioClip: {
      auto info = ReadWavInfo(payload);
      // Zero channels and frequency make readable() false, so the clip starts as Failed and the
      // decode itself still succeeds.
      if (!info) return std::make_shared<AudioClip>(name, 0.0, 0, 0, std::move(payload));
      return std::make_shared<AudioClip>(name, info->length, info->channels, info->frequency,
                                         std::move(payload));
    }
    case AssetKind::Material:
    case AssetKind::Mesh: {
      AssetReader reader = readers()[static_cast<std::size_t>(kind)];
      if (!reader)
        throw std::runtime_error(std::string("no reader for ") + AssetKindName(kind) +
                                 " assets is linked in");
      ReferenceNest nest("assets refer to each other in a cycle");
      return reader(name, std::move(payload), refs);
    }
    case AssetKind::Data: return DecodeDataRecord(name, payload, refs);
    case AssetKind::Shader: {
      std::string declared = DeclaredShaderName(payload);
      return std::make_shared<Shader>(name, std::move(declared), std::move(payload));
    }
    case AssetKind::Object: break;
  }
  throw std::runtime_error("not a stored asset kind");
}

// The directory is cut off first, so a dot in it is not taken for an extension: "v1.2/readme"
// gives "readme". The test for position 0 keeps ".txt" whole instead of leaving an empty name.
std::string ObjectNameOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file);
  return std::string(file.substr(0, dot));
}

}  // namespace engine
