#pragma once
// Assets loaded from bundles and from the built-in resources. Every asset has a kind and an object
// name; concrete classes hold what readers of that kind need. Assets are shared: a bundle unloaded
// with unloadAllLoadedObjects=false leaves them usable, one unloaded with true destroys them.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

namespace engine {

class ObjectGraph;

// Stored in bundle files as one byte: never renumber.
enum class AssetKind : std::uint8_t {
  Object = 0,  // the most general type: matches every stored kind on load
  Text = 1,
  Bytes = 2,
  Prefab = 3,
  Scene = 4,
  Texture = 5,
  AudioClip = 6,
  Material = 7,
  Shader = 8,
  Mesh = 9,   // a mesh file (JSON channels)
  Data = 10,  // a typed data record (JSON fields through its reader)
};

const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);
// A kind a bundle entry may carry (everything but Object).
bool IsStoredAssetKind(std::uint8_t value);
// Whether an entry stored as `stored` is returned for a load that asks for `requested`.
bool AssetKindMatches(AssetKind requested, AssetKind stored);

// Assets are always made shared (make_shared): a plain pointer handed back by scripts turns into a
// shared one again through shared_from_this.
class Asset : public Object, public std::enable_shared_from_this<Asset> {
 public:
  Asset(AssetKind kind, std::string name) : kind_(kind) { set_name(std::move(name)); }

  AssetKind kind() const { return kind_; }
  std::string typeName() const override;
  // False once destroyed (its bundle unloaded with unloadAllLoadedObjects=true): reads as missing.
  bool alive() const { return life()->object != nullptr; }
  // Frees the data at once; every handle then reads as missing.
  void Destroy() { Object::DestroyImmediate(this); }

 protected:
  virtual void ReleaseData() {}
  void DestroyNow() override {
    ReleaseData();
    MarkDead();
  }

 private:
  AssetKind kind_;
};

// Text and binary data assets: the exact stored bytes (a byte-order mark is kept).
class TextAsset : public Asset {
 public:
  TextAsset(AssetKind kind, std::string name, std::string bytes)
      : Asset(kind, std::move(name)), bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }
  const std::string& text() const { return bytes_; }

 protected:
  void ReleaseData() override { std::string().swap(bytes_); }

 private:
  std::string bytes_;
};

// Object templates and scenes: JSON object graphs that the scene layer instantiates.
class JsonAsset : public Asset {
 public:
  JsonAsset(AssetKind kind, std::string name, std::string json)
      : Asset(kind, std::move(name)), json_(std::move(json)) {}
  const std::string& json() const { return json_; }
  // The parsed graph for instantiation, made on first use; null (logged) when the text is not a graph.
  std::shared_ptr<ObjectGraph> graph();

 protected:
  void ReleaseData() override {
    std::string().swap(json_);
    graph_.reset();
  }

 private:
  std::string json_;
  std::shared_ptr<ObjectGraph> graph_;
};

// Anything a material or a camera can sample or draw into: a decoded image or a render image.
class Texture : public Asset {
 public:
  using Asset::Asset;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// PNG files are decoded to 8-bit RGBA; other image files keep their bytes (format "raw").
class Texture2D : public Texture {
 public:
  Texture2D(std::string name, int width, int height, std::string format, std::vector<std::uint8_t> pixels)
      : Texture(AssetKind::Texture, std::move(name)),
        width_(width),
        height_(height),
        format_(std::move(format)),
        pixels_(std::move(pixels)) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  const std::string& format() const { return format_; }  // "rgba32" or "raw"
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool hasAlpha() const;  // any pixel below full opacity (rgba32 only)
  // New size and pixel data in the same format (rescaling in place).
  void Reinitialize(int width, int height, std::vector<std::uint8_t> pixels) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
  }

 protected:
  void ReleaseData() override { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  int width_, height_;
  std::string format_;
  std::vector<std::uint8_t> pixels_;
};

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };
const char* AudioDataLoadStateName(AudioDataLoadState state);

// Length, channels and frequency come from a WAV header; other formats keep only their bytes.
// Audio data: a clip with a readable header starts loaded, one without starts failed. Unloading
// marks the samples gone (every source of the clip shares them); a load request takes until the
// next frame (loading meanwhile), then the clip is loaded again, or failed when its bytes hold no
// audio the engine reads. Headless nothing is decoded, so the file bytes themselves stay.
class AudioClip : public Asset {
 public:
  AudioClip(std::string name, double length, int channels, int frequency, std::string data)
      : Asset(AssetKind::AudioClip, std::move(name)),
        length_(length),
        channels_(channels),
        frequency_(frequency),
        data_(std::move(data)),
        state_(readable() ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed) {}
  double length() const { return length_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  const std::string& data() const { return data_; }

  AudioDataLoadState loadState() const;
  // Starts loading unloaded data (true); loading, loaded or failed data is left as it is.
  bool LoadAudioData();
  // Marks the data unloaded (a failed clip stays failed).
  bool UnloadAudioData();

 protected:
  void ReleaseData() override { std::string().swap(data_); }

 private:
  bool readable() const { return channels_ > 0 && frequency_ > 0; }

  double length_;
  int channels_, frequency_;
  std::string data_;
  mutable AudioDataLoadState state_;
  long loadRequestedFrame_ = 0;
};

// A shader file starts with its declaration: Shader "Custom/Name" { ... }.
class Shader : public Asset {
 public:
  Shader(std::string assetName, std::string declaredName, std::string source)
      : Asset(AssetKind::Shader, std::move(assetName)),
        declaredName_(std::move(declaredName)),
        source_(std::move(source)) {}
  // The name the shader declares, by which shaders are looked up (not the asset's file name).
  const std::string& declaredName() const { return declaredName_; }
  const std::string& source() const { return source_; }

 private:
  std::string declaredName_;
  std::string source_;
};

// What an asset refers to by full bundle path ("assets/units/walk_0.mesh") or by file name
// ("walk_0.mesh"): the asset, or null when there is none. A bundle resolves its own entries first,
// then (asset_bundle.h) its dependencies and the other loaded bundles.
using AssetRefResolver = std::function<std::shared_ptr<Asset>(const std::string& path)>;

// Readers of stored kinds whose classes live in a layer above the bundles (materials and meshes
// are rendering data): the owning layer registers its reader from a static initialiser.
// A reader resolves what the payload refers to (a material's textures) through `refs`.
using AssetReader = std::shared_ptr<Asset> (*)(const std::string& name, std::string payload,
                                               const AssetRefResolver& refs);
void SetAssetReader(AssetKind kind, AssetReader reader);

// Data records (kind Data) are one JSON object {"<TypeName>": {fields}}. Every record type
// registers its reader under its type name from a static initialiser; the reader throws
// std::runtime_error on fields it cannot use and resolves asset references through `refs`.
using DataRecordReader = std::shared_ptr<Asset> (*)(const std::string& name, const nlohmann::json& fields,
                                                    const AssetRefResolver& refs);
void RegisterDataRecordType(const std::string& typeName, DataRecordReader reader);
bool IsDataRecordType(std::string_view typeName);
// The type name of a data record payload whose type is registered; empty for anything else (not
// JSON, not exactly one key, an unknown type).
std::string DataRecordTypeOf(std::string_view payload);

// Builds the asset of a stored kind from its payload. Throws std::runtime_error on a payload that
// cannot be read as that kind (a material that is not JSON, a shader without declaration, a data
// record with a missing reference). Without a resolver, every reference fails (a material's
// missing texture is logged, not thrown).
std::shared_ptr<Asset> DecodeAsset(AssetKind kind, const std::string& name, std::string payload,
                                   const AssetRefResolver& refs = {});

// Object name of an asset file: its file name without the last extension ("game.lua.txt" ->
// "game.lua"; a leading "." is not an extension).
std::string ObjectNameOf(std::string_view path);

}  // namespace engine
