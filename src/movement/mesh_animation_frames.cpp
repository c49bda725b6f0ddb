/*
 * Reads baked animations and the models that group them from JSON data records, and finds a
 * model's animations by name. Two reader functions are registered with the engine during static
 * initialisation; each fills a new asset from the fields and follows asset references through the
 * resolver it is given. A malformed field or a failed reference throws, so a half-filled asset is
 * never returned. The name map is built from _framData on the first lookup, so that list must be
 * complete by then.
 */
#include "movement/mesh_animation_frames.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/logger.h"
#include "platform/render/mesh.h"

namespace {

using nlohmann::json;

// On a value that is not an object, find returns end() and does not throw, so the search may come
// before the is_object test.
std::string ReferencePath(const json& ref, const std::string& what) {
  auto path = ref.find("asset");
  if (!ref.is_object() || path == ref.end() || !path->is_string())
    throw std::runtime_error(what + " is not an asset reference {\"asset\": \"<path>\"}");
  return path->get<std::string>();
}

// A missing asset and one of the wrong type give separate errors, both naming the path; the cast
// shares ownership with the resolver's pointer.
template <class T>
std::shared_ptr<T> Resolve(const json& ref, const engine::AssetRefResolver& refs, const std::string& what,
                           const char* wanted) {
  const std::string path = ReferencePath(ref, what);
  auto asset = refs(path);
  if (!asset) throw std::runtime_error(what + " refers to " + path + ", which is not there");
  auto typed = std::dynamic_pointer_cast<T>(asset);
  if (!typed) throw std::runtime_error(what + " refers to " + path + ", which is not " + wanted);
  return typed;
}

void ReadFrames(MeshAnimationFrames& out, const json& fields, const engine::AssetRefResolver& refs) {
  if (auto id = fields.find("_id"); id != fields.end()) {
    // 4294967295 passes and 4294967296 is refused. An unsigned value too large for int64 turns
    // negative in the conversion, so the first comparison catches it. A float such as 1.0 is
    // refused too.
    if (!id->is_number_integer() || id->get<std::int64_t>() < 0 ||
        id->get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max())
      throw std::runtime_error("\"_id\" is not an unsigned 32-bit integer");
    out._id = static_cast<std::uint32_t>(id->get<std::int64_t>());
  }
  // Read before the frames because their error messages quote _name.
  if (auto name = fields.find("_name"); name != fields.end()) {
    if (!name->is_string()) throw std::runtime_error("\"_name\" is not a string");
    out._name = name->get<std::string>();
  }
  if (auto rate = fields.find("_framePerSecond"); rate != fields.end()) {
    if (!rate->is_number()) throw std::runtime_error("\"_framePerSecond\" is not a number");
    // Only the type is checked: a rate of 0 or less still loads, and MeshFramePlayer::Play refuses
    // it.
    out._framePerSecond = rate->get<float>();
  }
  if (auto frames = fields.find("_frames"); frames != fields.end()) {
    if (!frames->is_array()) throw std::runtime_error("\"_frames\" is not a list");
    out._frames.reserve(frames->size());
    for (std::size_t i = 0; i < frames->size(); ++i)
      out._frames.push_back(
          Resolve<engine::Mesh>((*frames)[i], refs, out._name + " frame " + std::to_string(i), "a mesh"));
  }
}

std::shared_ptr<engine::Asset> ReadFramesRecord(const std::string& name, const json& fields,
                                                const engine::AssetRefResolver& refs) {
  auto frames = std::make_shared<MeshAnimationFrames>(name);
  ReadFrames(*frames, fields, refs);
  return frames;
}

std::shared_ptr<engine::Asset> ReadResourceRecord(const std::string& name, const json& fields,
                                                  const engine::AssetRefResolver& refs) {
  auto model = std::make_shared<MeshAnimationFrameResource>(name);
  if (auto modelName = fields.find("_modelName"); modelName != fields.end()) {
    if (!modelName->is_string()) throw std::runtime_error("\"_modelName\" is not a string");
    model->_modelName = modelName->get<std::string>();
  }
  if (auto list = fields.find("_framData"); list != fields.end()) {
    if (!list->is_array()) throw std::runtime_error("\"_framData\" is not a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& entry = (*list)[i];
      const std::string what = "animation " + std::to_string(i);
      if (!entry.is_object()) throw std::runtime_error(what + " is not an object");
      // The key "asset" alone decides: an entry that has it is taken as a reference, and its other
      // fields are ignored.
      if (entry.contains("asset")) {
        model->_framData.push_back(Resolve<MeshAnimationFrames>(entry, refs, what, "a MeshAnimationFrames"));
      } else {
        // The second entry of a model asset called "zombie" gets the asset name "zombie/1".
        // Lookups use _name from the record instead.
        auto frames = std::make_shared<MeshAnimationFrames>(name + "/" + std::to_string(i));
        ReadFrames(*frames, entry, refs);
        model->_framData.push_back(std::move(frames));
      }
    }
  }
  return model;
}

[[maybe_unused]] const bool kRecordReaders = [] {
  engine::RegisterDataRecordType("MeshAnimationFrames", &ReadFramesRecord);
  engine::RegisterDataRecordType("MeshAnimationFrameResource", &ReadResourceRecord);
  return true;
}();

}  // namespace

MeshAnimationFrames::MeshAnimationFrames(std::string name)
    : engine::Asset(engine::AssetKind::Data, std::move(name)) {}

MeshAnimationFrameResource::MeshAnimationFrameResource(std::string name)
    : engine::Asset(engine::AssetKind::Data, std::move(name)) {}

void MeshAnimationFrameResource::Index() {
  if (indexed_) return;
  // Set once and not reset here, so entries added to _framData after the first lookup are not
  // found.
  indexed_ = true;
  for (const auto& frames : _framData) {
    if (!frames) continue;
    if (!_dictFrameData.emplace(frames->_name, frames).second)
      Logger::LogError("MeshAnimationFrameResource " + _modelName + ": repeated animation " + frames->_name +
                       ", the first is kept");
  }
}

bool MeshAnimationFrameResource::HasAnimation(const std::string& name) {
  Index();
  return _dictFrameData.count(name) != 0;
}

std::shared_ptr<MeshAnimationFrames> MeshAnimationFrameResource::operator[](const std::string& name) {
  Index();
  // The map's own operator[] would insert an empty entry for an unknown name, and HasAnimation
  // would then report it as present.
  auto found = _dictFrameData.find(name);
  return found == _dictFrameData.end() ? nullptr : found->second;
}
