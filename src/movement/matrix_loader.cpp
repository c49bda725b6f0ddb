/*
 * Fills a three-dimensional grid with copies of template prefabs and starts an animation on those
 * that have a frame player. Expand builds the grid and records the figures by cell code; Clear
 * destroys the recorded figures and empties the record. That record also decides what the button
 * shows and what Click does. Changing a count does not touch figures already placed; the new size
 * takes effect at the next Expand.
 */
#include "movement/matrix_loader.h"

#include <algorithm>

#include "core/logger.h"
#include "core/math_utils.h"
#include "movement/mesh_frame_player.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"

ENGINE_REGISTER_TYPE(MatrixLoader, "MatrixLoader", engine::MonoBehaviour,
                     .Field("_prefabs", &MatrixLoader::_prefabs)
                         .Field("_posStart", &MatrixLoader::_posStart)
                         .Field("_unitSpace", &MatrixLoader::_unitSpace)
                         .Field("_xCount", &MatrixLoader::_xCount)
                         .Field("_yCount", &MatrixLoader::_yCount)
                         .Field("_zCount", &MatrixLoader::_zCount)
                         .Field("_anim", &MatrixLoader::_anim)
                         .Field("_randomStart", &MatrixLoader::_randomStart))

const char* MatrixLoader::AnimationName(AnimationType type) {
  // A value outside the enum falls through to the empty name after the switch.
  switch (type) {
    case AnimationType::idle: return "idle";
    case AnimationType::attack: return "attack";
    case AnimationType::run: return "run";
    case AnimationType::die: return "die";
  }
  return "";
}

namespace {
void KeepPrevious(int& count, int& previous, int value) {
  // Setting the same value again must not overwrite the previous one: going from 3 to 5 keeps 3 as
  // previous, and a second 5 leaves that 3 in place.
  if (value == count) return;
  previous = count;
  count = value;
}
}  // namespace

void MatrixLoader::set_XCount(int value) { KeepPrevious(_xCount, _previousX, value); }
void MatrixLoader::set_YCount(int value) { KeepPrevious(_yCount, _previousY, value); }
void MatrixLoader::set_ZCount(int value) { KeepPrevious(_zCount, _previousZ, value); }

void MatrixLoader::Expand() {
  // Without this, a repeated Expand would overwrite the recorded figures and leave the old ones in
  // the scene with nothing to clear them.
  Clear();
  // Unusable templates are removed from the list for good, since the loop below dereferences the
  // graph of whichever one it picks.
  _prefabs.erase(std::remove_if(_prefabs.begin(), _prefabs.end(),
                                [](const auto& p) { return !p || !p->alive() || !p->graph(); }),
                 _prefabs.end());
  if (_prefabs.empty()) return;
  // Limits each side, not the total number of figures. The old grid is already cleared here, so a
  // refused size leaves the grid empty. A count of zero or less passes and creates nothing.
  if (std::max({_xCount, _yCount, _zCount}) > MAX_COUNT + 1) {
    Logger::LogError("MatrixLoader: a grid of " + std::to_string(_xCount) + " x " + std::to_string(_yCount) +
                     " x " + std::to_string(_zCount) + " is larger than " + std::to_string(MAX_COUNT + 1) +
                     " a side");
    return;
  }
  const int templates = static_cast<int>(_prefabs.size());
  for (int x = 0; x < _xCount; ++x) {
    for (int y = 0; y < _yCount; ++y) {
      for (int z = 0; z < _zCount; ++z) {
        // The random result is used directly as an index, so it must stay below the number of
        // templates; a single template needs no draw.
        const auto& prefab =
            _prefabs[static_cast<std::size_t>(templates >= 2 ? MathUtils::Random(templates) : 0)];
        engine::InstantiateOptions options;
        // With a start of (0, 0, 0) and a spacing of (2, 0, 3), cell (1, 0, 2) lands at (2, 0, 6).
        options.position = _posStart + engine::Vector3(x * _unitSpace.x, y * _unitSpace.y, z * _unitSpace.z);
        options.rotation = engine::Quaternion::identity();
        options.parent = transform();
        options.resolver = &engine::BundleAssetResolver::Shared();
        engine::GameObject* figure = engine::Instantiate(*prefab->graph(), options);
        if (!figure) continue;
        if (auto* player = figure->GetComponent<MeshFramePlayer>()) {
          // Caught per figure, so one failing animation does not stop the rest of the grid; the
          // figure is still recorded below and Clear will find it.
          try {
            player->Play(AnimationName(_anim), _randomStart);
            player->SetLoop(true);
          } catch (const std::exception& e) {
            Logger::LogException(e);  // a figure without a model stays still
          }
        }
        _dictObj[Code(x, y, z)] = figure;
      }
    }
  }
  // Reached only after a full pass; the early returns above leave the previous counts alone.
  _previousX = _xCount;
  _previousY = _yCount;
  _previousZ = _zCount;
}

void MatrixLoader::Clear() {
  for (auto& [code, figure] : _dictObj)
    if (engine::GameObject* go = figure.get()) engine::Object::Destroy(go);
  _dictObj.clear();
}

MatrixLoader::Button MatrixLoader::CurrentButton() const {
  return {engine::Rect(0, 0, 100, 30), _dictObj.empty() ? "Expand" : "Clear"};
}

void MatrixLoader::Click() {
  // If Expand placed no figure, the record is still empty, so the next click tries to expand
  // again.
  if (_dictObj.empty()) {
    Expand();
  } else {
    Clear();
  }
}
