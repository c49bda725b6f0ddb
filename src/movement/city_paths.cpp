/*
 * Places objects along baked city paths by distance travelled. CityPaths maps a path and point to
 * a slot and then to a position, while the manager holds parallel tables of segment lengths and
 * facings indexed by the same slots. Awake loads the paths and publishes the component as the
 * instance that the static methods go through. Refused arguments return -1, whereas baked tables
 * that do not cover a requested path cause a logged error and an exception.
 */
#include "movement/city_paths.h"

#include <stdexcept>

#include "movement/data_asset_json.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/scene/type_registry.h"

namespace {

engine::Ref<CityPathManager>& instance() {
  // Built on first use, so it does not depend on the initialisation order of other statics.
  static engine::Ref<CityPathManager> manager;
  return manager;
}

template <class T>
bool Has(const std::vector<T>& v, long long i) {
  return i >= 0 && i < static_cast<long long>(v.size());
}

}  // namespace

ENGINE_REGISTER_TYPE(CityPathManager, "CityPathManager", engine::MonoBehaviour,
                     .Field("pathsAsset", &CityPathManager::pathsAsset)
                         .Field("_direcCollection", &CityPathManager::_direcCollection)
                         .Field("_direction", &CityPathManager::_direction)
                         .Field("_totalLength", &CityPathManager::_totalLength)
                         .Field("_distance", &CityPathManager::_distance));

std::shared_ptr<CityPaths> CityPaths::FromBytes(std::string_view bytes) {
  auto record = movement::ReadRecord(bytes, "CityPaths");
  if (!record) return nullptr;
  try {
    auto paths = std::make_shared<CityPaths>();
    paths->_data = movement::ReadVector3s(*record, "_data");
    paths->_pathData = movement::ReadInts(*record, "_pathData");
    // An absent count reads as 0, which makes the manager refuse every path; a value of the wrong
    // type throws and yields null.
    paths->_pathCount = record->value("_pathCount", 0);
    paths->_indexData = movement::ReadInts(*record, "_indexData");
    return paths;
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

int CityPaths::operator[](int pathIndex) const {
  if (!Has(_indexData, pathIndex) || !Has(_indexData, pathIndex + 1))
    throw std::out_of_range("CityPaths: no path " + std::to_string(pathIndex) + " in the index data");
  // Each entry is a path's first slot and the next entry is its end, so the table needs one more
  // entry than there are paths. With {0, 4, 9}, path 1 has 5 points in slots 4 to 8.
  return _indexData[pathIndex + 1] - _indexData[pathIndex];
}

engine::Vector3 CityPaths::operator()(int pathIndex, int pointIndex) const {
  int slot = GetPointDataIndex(pathIndex, pointIndex);
  // These checks cover the whole tables, not the path's own length, so callers must keep
  // pointIndex below the path's count.
  if (!Has(_pathData, slot) || !Has(_data, _pathData[slot]))
    throw std::out_of_range("CityPaths: point " + std::to_string(pointIndex) + " of path " +
                            std::to_string(pathIndex) + " is outside the baked points");
  return _data[_pathData[slot]];
}

int CityPaths::GetPointDataIndex(int pathIndex, int pointIndex) const {
  if (!Has(_indexData, pathIndex))
    throw std::out_of_range("CityPaths: no path " + std::to_string(pathIndex) + " in the index data");
  return _indexData[pathIndex] + pointIndex;
}

CityPathManager* CityPathManager::_INSTANCE() { return instance().get(); }

void CityPathManager::Awake() {
  // Paths that are already set are kept and the asset is not read.
  if (!_paths && pathsAsset) _paths = CityPaths::FromBytes(pathsAsset->bytes());
  instance() = this;
}

void CityPathManager::OnDestroy() { instance() = nullptr; }

float CityPathManager::GetTotalTime(int pathIndex, float speed) {
  CityPathManager* m = _INSTANCE();
  if (speed <= 0 || pathIndex < 0 || !m || !m->_paths) return -1;
  if (pathIndex >= m->_paths->_pathCount) return -1;
  if (!Has(m->_totalLength, pathIndex)) {
    engine::Debug::LogError(engine::Format("nothing do with pathIndex={0} distance={1}", pathIndex, 0));
    throw std::runtime_error("Something goes wrong!");
  }
  return m->_totalLength[pathIndex] / speed;
}

float CityPathManager::SetGameObject(engine::Transform* transform, float y, int pathIndex, float speed,
                                     float timePassed, bool isMesh) {
  CityPathManager* m = _INSTANCE();
  if (!m) return -1;
  // Constant speed turns time into distance; a negative product is refused with -1 by the member
  // overload.
  return m->SetGameObject(transform, y, pathIndex, speed * timePassed, isMesh);
}

float CityPathManager::SetGameObject(engine::Transform* transform, float y, int pathIndex, float distance,
                                     bool isMesh) {
  if (pathIndex < 0 || !transform || distance < 0 || !_paths || pathIndex >= _paths->_pathCount) return -1;
  const CityPaths& paths = *_paths;
  auto fail = [&]() -> float {
    engine::Debug::LogError(
        engine::Format("nothing do with pathIndex={0} distance={1}", pathIndex, distance));
    throw std::runtime_error("Something goes wrong!");
  };
  engine::Vector3 position;
  int facingSlot = -1;
  // Bad indexes in the path data surface as out_of_range and are turned into the logged failure.
  // The runtime_error thrown by fail is not of that type, so it passes through the catch.
  try {
    const int first = paths.GetPointDataIndex(pathIndex, 0);
    const int n = paths[pathIndex];
    if (!Has(_totalLength, pathIndex)) return fail();
    if (distance == 0) {
      position = paths(pathIndex, 0);
      facingSlot = first;
    } else if (distance >= _totalLength[pathIndex]) {
      position = paths(pathIndex, n - 1);
      facingSlot = first + n - 1;
    } else {
      float remaining = distance;
      for (int k = 0; k + 1 < n; ++k) {
        if (!Has(_distance, first + k + 1)) return fail();
        // The entry at a point's slot is the length of the segment ending there. With lengths 3, 4
        // and 5, a distance of 5 leaves 2 after the first segment and stops 2 units into the
        // second, facing by the slot of point 2.
        float s = _distance[first + k + 1];
        if (remaining <= s) {
          position = engine::Vector3::MoveTowards(paths(pathIndex, k), paths(pathIndex, k + 1), remaining);
          facingSlot = first + k + 1;
          break;
        }
        remaining -= s;
      }
    }
  } catch (const std::out_of_range&) {
    return fail();
  }
  // Also catches a walk that ran out of segments, possible when the stored total exceeds their
  // sum. All checks come before the transform is touched, so a failure leaves the object where it
  // was.
  if (facingSlot < 0 || !Has(_direction, facingSlot) || !Has(_direcCollection, _direction[facingSlot]))
    return fail();
  const engine::Vector3 facing = _direcCollection[_direction[facingSlot]];
  transform->set_position({position.x, position.y + y, position.z});
  // Without isMesh the rotation is left alone, and the caller can apply the returned y angle
  // itself.
  if (isMesh) transform->set_eulerAngles(facing);
  return facing.y;
}

namespace TorvikJobs::Path {

void PathManager::Init(const std::vector<int>&, float, float, const TorvikHot::Callback<std::int64_t>&) {}
bool PathManager::NeedCalculate(std::int64_t) { return false; }
void PathManager::Schedule(std::int64_t, const std::vector<int>&, const std::vector<int>&, bool, bool) {}
// Only success is written, so callers must test it before reading the other outputs.
void PathManager::GetPosAngleByRate(std::int64_t, float, float&, float&, float&, bool&, bool& success) {
  success = false;
}

}  // namespace TorvikJobs::Path
