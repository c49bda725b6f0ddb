#pragma once
// The geometry of one march route, built once per path id and shared for the rest of the process
// by every drawer of that id: own marches run in straight lines with curved corners and extra
// points on slope cells; other players' and scout marches are one straight line.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "movement/path_line.h"
#include "platform/core/math.h"

namespace MarchSimulator {

enum class PathKind { Mine, Others, Spy };

class PathData {
 public:
  static constexpr float DEFAULT_W = 0.2f;  // own line width
  static constexpr float DLINE_W = 0.11f;   // others' and scout line width
  static constexpr float TURNING_OFFSET = 0.45f;
  static constexpr float HALF = 0.5f;
  static constexpr std::int32_t BEZIER_COUNT = 3;
  static constexpr float BEZIER_FACTOR = 1.0f / (2 * BEZIER_COUNT - 1);

  std::uint64_t ID = 0;
  Vector3 StartPos, EndPos;
  std::vector<Vector3> AllPoses;
  bool IsSelfArmy = false;
  bool IsSpy = false;

  virtual ~PathData() = default;
  virtual bool IsEmpty() const = 0;
  virtual PathKind kind() const = 0;
  void AddPoseColor(Color) {}

  // The 64-bit id of a route: kind, end data and first and last cell added into their fields
  // (a value wider than its field carries into the next). Needs at least 2 cells and 2 end values.
  static std::uint64_t PathId(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas,
                              bool isSelfArmy, bool isSpy);
  // Why the tile list is not a route (an empty string when it is one): an odd count, a repeated
  // cell, or a step that is neither straight nor diagonal.
  static std::string RouteFault(std::span<const std::int32_t> pt);

  // The cached data of the id, or new data of the kind (scout, else own, else others) built and
  // cached. None for fewer than 4 values. Throws for a list that is not a route or ground that
  // cannot be read; nothing is cached then. Safe on any thread: one lock covers lookup and build.
  static std::shared_ptr<PathData> CreatePathData(std::uint64_t id, std::span<const std::int32_t> pt,
                                                  std::span<const std::int32_t> endDatas, bool isSelfArmy,
                                                  bool isSpy);
  // The cached entry of the id, none when there is none.
  static std::shared_ptr<PathData> Find(std::uint64_t id);
  static std::size_t CacheSize();
  // Empties the cache (tests and a world reset; the process otherwise keeps every entry).
  static void ClearCache();

  void SetData(std::uint64_t id, std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas,
               bool isSelfArmy, bool isSpy);

 protected:
  virtual void DoSetData(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas) = 0;
};

class PathDataMine : public PathData {
 public:
  std::vector<PathLine> _lines;  // one per straight run, over consecutive point ranges
  bool IsEmpty() const override { return _lines.empty(); }
  PathKind kind() const override { return PathKind::Mine; }

 protected:
  void DoSetData(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas) override;
};

class PathDataOthers : public PathData {
 public:
  // The route's start to the march position, and the march position to the end. Both are the
  // whole line until a position splits them; LineTo then covers no points.
  std::optional<PathLineDirect> LineFrom, LineTo;
  bool IsEmpty() const override { return !LineFrom || !LineTo; }
  PathKind kind() const override { return PathKind::Others; }

 protected:
  void DoSetData(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas) override;
};

class PathDataSpy : public PathData {
 public:
  std::optional<PathLineDirect> SpyLine;
  bool IsEmpty() const override { return !SpyLine; }
  PathKind kind() const override { return PathKind::Spy; }

 protected:
  void DoSetData(std::span<const std::int32_t> pt, std::span<const std::int32_t> endDatas) override;
};

}  // namespace MarchSimulator
