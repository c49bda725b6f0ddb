#pragma once
// Wander areas: data assets of points among which crowd figures stroll, with a limit on how many
// are born there, grouped in collections. Stored as JSON records "WanderArea" and
// "WanderAreaCollection" (the collection holds its areas' records in "_areas").
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {
class Object;
}

enum class WanderAreaType { Wild = 0, Human = 1, Zombie = 2 };

// Always made shared (the figures and scripts holding one keep it).
class WanderArea : public std::enable_shared_from_this<WanderArea> {
 public:
  int _gid = 0;
  WanderAreaType _type = WanderAreaType::Wild;
  int _bornPosCount = 0;
  std::vector<engine::Vector3> _data;
  int _maxBorn = 0;
  std::vector<int> _bornList;

  static std::shared_ptr<WanderArea> FromBytes(std::string_view bytes);

  int GID() const { return _gid; }
  int MaxBorn() const { return _maxBorn; }
  // Drawn on first request (distinct point indices, min(_maxBorn, points) of them, in drawing
  // order) and kept; the live list.
  std::vector<int>& BornList();
  // Throws std::out_of_range for an index the points lack.
  engine::Vector3 Item(int index) const;
  // Any point index but exceptIndex, each equally likely; -1 when the area has fewer than two
  // points (there is no other point to go to).
  int RollIndex(int exceptIndex) const;
};

class WanderAreaCollection {
 public:
  std::vector<std::shared_ptr<WanderArea>> _areas;

  static std::shared_ptr<WanderAreaCollection> FromBytes(std::string_view bytes);
  // A data asset loaded through the asset pipeline, as its collection; none (the reason logged)
  // when the object is no data asset or holds no collection.
  static std::shared_ptr<WanderAreaCollection> FromAsset(const engine::Object* asset);

  int Count() const { return static_cast<int>(_areas.size()); }
  // Throws std::out_of_range for an index past the areas.
  const std::shared_ptr<WanderArea>& Get(int areaIndex) const;
};
