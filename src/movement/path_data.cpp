/*
 * Turns a march's tile list into the points and lines that are drawn, and keeps each result in a
 * process-wide cache under its path id. CreatePathData looks the id up, checks the route, picks
 * the class for the kind and calls SetData, which fills the shared fields before the kind's own
 * DoSetData builds its geometry from them. Cached objects are shared between their holders, and
 * the cache functions take the same mutex.
 */
#include "movement/path_data.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "movement/directions.h"
#include "movement/map_path_util.h"
#include "movement/path_ground.h"

namespace MarchSimulator {

namespace {

// The mutex guards the map only; the PathData objects are handed out by shared pointer and used
// after the lock is released.
struct Cache {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<PathData>> datas;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Sign extension makes a negative value subtract from the id modulo 2^64: -1 shifted by 6 takes 64
// away.
std::uint64_t Signed(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); }

struct Run {
  std::int32_t dir;
  std::int64_t blocks;  // two long steps of one run may pass 32 bits together
};

// Point B(t) of the quadratic curve through a corner, all three coordinates interpolated.
Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  // The weights sum to 1, so the curve starts on p0 and ends on p2; at t = 0.2 they are 0.64, 0.32
  // and 0.04.
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

Vector3 Lifted(float x, float z) {
  Vector3 p(x, 0, z);
  MapPathUtil::CalY(p);
  return p;
}

}  // namespace

std::uint64_t PathData::PathId(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas,
                               bool isSelfArmy, bool isSpy) {
  const std::size_t n = pt.size();
  if (n < 4 || endDatas.size() < 2) throw std::invalid_argument("a path id needs 2 cells and 2 end values");
  // An own march from (1, 2) to (1, 5) with end values {0, 1} gets 2 + 4 + (5 << 6) = 326 in its
  // low bits, then 1 << 18, 2 << 30, 1 << 42 and the value count 4 << 54. The arithmetic is
  // unsigned, so overflow wraps.
  std::uint64_t id = isSpy ? 1 : 0;
  id += isSelfArmy ? 2 : 0;
  id += Signed(endDatas[1]) * 4;
  id += Signed(endDatas[0]) * 16;
  id += Signed(pt[n - 1]) << 6;
  id += Signed(pt[n - 2]) << 18;
  id += Signed(pt[1]) << 30;
  id += static_cast<std::uint64_t>(static_cast<std::uint32_t>(pt[0])) << 42;
  id += static_cast<std::uint64_t>(n % 1024) << 54;
  return id;
}

std::string PathData::RouteFault(std::span<const std::int32_t> pt) {
  if (pt.size() % 2 != 0)
    return "the tile list has an odd number of values (" + std::to_string(pt.size()) + ")";
  for (std::size_t i = 2; i + 1 < pt.size(); i += 2) {
    // Widened before subtracting, so that cells at opposite ends of the 32-bit range cannot
    // overflow here.
    const std::int64_t dx = std::int64_t{pt[i]} - pt[i - 2];
    const std::int64_t dz = std::int64_t{pt[i + 1]} - pt[i - 1];
    const std::string at = " at cell " + std::to_string(i / 2) + " (" + std::to_string(pt[i]) + ", " +
                           std::to_string(pt[i + 1]) + ")";
    // This test has to come first, because a step of (0, 0) would pass as straight below.
    if (dx == 0 && dz == 0) return "the route repeats a cell" + at;
    // Steps wider than 32 bits cannot be walked either.
    const bool straight = dx == 0 || dz == 0 || dx == dz || dx == -dz;
    // A step of (3, -3) passes and (3, 1) does not. The range limit also lets PathDataMine
    // subtract neighbouring cells in plain 32-bit arithmetic.
    if (!straight || dx > INT32_MAX || dx < -INT32_MAX || dz > INT32_MAX || dz < -INT32_MAX)
      return "the route takes a step that is neither straight nor diagonal" + at;
  }
  return {};
}

std::shared_ptr<PathData> PathData::CreatePathData(std::uint64_t id, std::span<const std::int32_t> pt,
                                                   std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                                   bool isSpy) {
  if (pt.size() < 4) return nullptr;
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  // A hit returns the entry as it was built, whatever kind the flags ask for; PathDrawer::SetData
  // compares the kinds afterwards.
  if (auto it = cache.datas.find(id); it != cache.datas.end()) return it->second;
  if (std::string fault = RouteFault(pt); !fault.empty()) throw std::invalid_argument(fault);
  std::shared_ptr<PathData> data;
  // The scout flag wins over the own flag, so an own scout march becomes a PathDataSpy with
  // IsSelfArmy set.
  if (isSpy) data = std::make_shared<PathDataSpy>();
  else if (isSelfArmy) data = std::make_shared<PathDataMine>();
  else data = std::make_shared<PathDataOthers>();
  data->SetData(id, pt, endDatas, isSelfArmy, isSpy);
  cache.datas.emplace(id, data);
  return data;
}

std::shared_ptr<PathData> PathData::Find(std::uint64_t id) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  auto it = cache.datas.find(id);
  return it == cache.datas.end() ? nullptr : it->second;
}

std::size_t PathData::CacheSize() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  return cache.datas.size();
}

void PathData::ClearCache() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  // Holders of an entry keep it alive; the next CreatePathData for its id builds a separate
  // object.
  cache.datas.clear();
}

void PathData::SetData(std::uint64_t id, std::span<const std::int32_t> pt,
                       std::span<const std::int32_t> endDatas, bool isSelfArmy, bool isSpy) {
  const std::size_t n = pt.size();
  if (n < 4) return;
  const PathGround& ground = PathGround::Current();
  // Routes run through cell centres: cell (3, 7) gives (3.5, 7.5).
  const float sx = pt[0] + HALF, sz = pt[1] + HALF;
  const float ex = pt[n - 2] + HALF, ez = pt[n - 1] + HALF;
  StartPos = Vector3(sx, ground.calY(sx, sz), sz);
  EndPos = Vector3(ex, ground.calY(ex, ez), ez);
  ID = id;
  IsSelfArmy = isSelfArmy;
  IsSpy = isSpy;
  // Comes last because the DoSetData versions read StartPos and EndPos.
  DoSetData(pt, endDatas);
}

// Merges steps of equal direction into runs, then walks the runs cell by cell, collecting points.
// Each corner's curve is split between the runs it joins. The route (0, 0), (3, 0), (5, 0), (5, 4)
// makes two runs of 5 and 4 blocks; without slopes the first line covers points 0 to 4 (start and
// half a curve) and the second 4 to 8, the upper bound exclusive.
void PathDataMine::DoSetData(std::span<const std::int32_t> pt, std::span<const std::int32_t>) {
  const std::size_t cells = pt.size() / 2;
  std::vector<Run> runs;
  for (std::size_t i = 1; i < cells; ++i) {
    const auto [dir, blocks] =
        Directions::GetDirAndBlocks(pt[2 * i] - pt[2 * i - 2], pt[2 * i + 1] - pt[2 * i - 1]);
    if (dir < 0) throw std::invalid_argument("the route repeats a cell");
    if (!runs.empty() && runs.back().dir == dir) runs.back().blocks += blocks;
    else runs.push_back({dir, blocks});
  }
  const PathGround& ground = PathGround::Current();
  std::vector<Vector3> points;
  std::vector<PathLine> lines;
  std::int32_t x = pt[0], z = pt[1];
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::int32_t sx = Directions::XStep(runs[r].dir), sz = Directions::ZStep(runs[r].dir);
    const std::int32_t x0 = x, z0 = z;
    const auto start = static_cast<std::int32_t>(points.size());
    // Three curve points through corner cell (x, z), from direction (ax, az) into (bx, bz).
    auto corner = [&](std::int32_t ax, std::int32_t az, std::int32_t bx, std::int32_t bz, int firstStep) {
      const float cx = x + HALF, cz = z + HALF;
      const Vector3 p0 = Lifted(cx - TURNING_OFFSET * ax, cz - TURNING_OFFSET * az);
      const Vector3 p1 = Lifted(cx, cz);
      const Vector3 p2 = Lifted(cx + TURNING_OFFSET * bx, cz + TURNING_OFFSET * bz);
      // BEZIER_FACTOR is 1/5, so firstStep 0 gives t = 0, 0.2, 0.4 for the incoming run and
      // firstStep 3 gives 0.6, 0.8, 1 for the outgoing one; no point is doubled.
      for (int i = firstStep; i < firstStep + BEZIER_COUNT; ++i)
        points.push_back(Bezier(p0, p1, p2, BEZIER_FACTOR * i));
    };
    if (r == 0) {
      points.push_back(StartPos);
    } else {
      const std::int32_t px = Directions::XStep(runs[r - 1].dir), pz = Directions::ZStep(runs[r - 1].dir);
      // x and z still name the corner cell where the previous run stopped.
      corner(px, pz, sx, sz, BEZIER_COUNT);
    }
    // Visits just the cells strictly inside the run; the last block belongs to the corner or the
    // end point handled below.
    for (std::int64_t k = 1; k < runs[r].blocks; ++k) {
      x += sx;
      z += sz;
      if (ground.terrainType(x, z) != PathGround::kSlope) continue;
      float px = x + HALF, pz = z + HALF;
      if (ground.autoData(x, z) == 3) {
        // A ramp's point sits on the edge towards the run's end when the ramp already began on the
        // previous cell, else on the edge it is entered by.
        const float side = ground.terrainType(x - sx, z - sz) == PathGround::kSlope ? HALF : -HALF;
        // With sx = 1 in cell 4, px moves from 4.5 to 5 or to 4; an axis with step 0 stays
        // centred.
        px += side * sx;
        pz += side * sz;
      }
      points.push_back(Lifted(px, pz));
    }
    std::int32_t xEnd, zEnd;
    if (r + 1 == runs.size()) {
      points.push_back(EndPos);
      xEnd = pt[pt.size() - 2];
      zEnd = pt[pt.size() - 1];
    } else {
      // The loop stopped one block short, so this last step reaches the corner cell before its
      // curve is computed.
      x += sx;
      z += sz;
      const std::int32_t nx = Directions::XStep(runs[r + 1].dir), nz = Directions::ZStep(runs[r + 1].dir);
      corner(sx, sz, nx, nz, 0);
      xEnd = x;
      zEnd = z;
    }
    lines.emplace_back(x0 + HALF, z0 + HALF, xEnd + HALF, zEnd + HALF, start,
                       static_cast<std::int32_t>(points.size()));
  }
  // Stored only after the whole walk, so an exception on the way leaves both members as they were.
  _lines = std::move(lines);
  AllPoses = std::move(points);
}

void PathDataOthers::DoSetData(std::span<const std::int32_t>, std::span<const std::int32_t>) {
  AllPoses = {StartPos, EndPos};
  // The ranges index AllPoses with an exclusive end: 0 to 2 takes both points, 0 to 0 none.
  LineFrom.emplace(StartPos.x, StartPos.z, EndPos.x, EndPos.z, 0, 2);
  LineTo.emplace(StartPos.x, StartPos.z, EndPos.x, EndPos.z, 0, 0);
}

void PathDataSpy::DoSetData(std::span<const std::int32_t>, std::span<const std::int32_t>) {
  AllPoses = {StartPos, EndPos};
  SpyLine.emplace(StartPos.x, StartPos.z, EndPos.x, EndPos.z, 0, 2);
}

}  // namespace MarchSimulator
