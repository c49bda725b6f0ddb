#pragma once
// Navigation data: one baked Detour tile for one agent type, with the agent settings it was
// baked for and its bounds. Stored as a binary data asset ("*.asset", kind Bytes):
//
//   "TVNAV1\0\0"  magic
//   int32         agent type id
//   float32 x 4   agent radius, height, climb, maximum slope (degrees)
//   float32 x 6   bounds: min x, y, z, max x, y, z
//   uint32        tile size, then the Detour tile bytes
//
// all little-endian. Polygon flags of the tile are area bits: area a sets bit a, so an area mask
// selects polygons by area (mask 3: areas 0 and 1).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class Asset;

struct NavAgentSettings {
  int agentTypeId = 0;
  float radius = 0.5f;
  float height = 2.0f;
  float climb = 0.4f;
  float maxSlope = 45.0f;
};

class NavMeshData {
 public:
  NavMeshData(NavAgentSettings agent, Vector3 boundsMin, Vector3 boundsMax, std::vector<std::uint8_t> tile)
      : agent_(agent), boundsMin_(boundsMin), boundsMax_(boundsMax), tile_(std::move(tile)) {}

  const NavAgentSettings& agent() const { return agent_; }
  int agentTypeId() const { return agent_.agentTypeId; }
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }
  // The Detour tile as baked (at the origin, yaw 0).
  const std::vector<std::uint8_t>& tile() const { return tile_; }

  std::string ToBytes() const;
  // None (with the reason in `error`) for bytes that are not navigation data or whose tile is not
  // a Detour tile.
  static std::shared_ptr<const NavMeshData> FromBytes(std::string_view bytes, std::string* error = nullptr);
  // Reads a text or bytes asset holding navigation data; none for anything else.
  static std::shared_ptr<const NavMeshData> FromAsset(const Asset* asset, std::string* error = nullptr);

 private:
  NavAgentSettings agent_;
  Vector3 boundsMin_, boundsMax_;
  std::vector<std::uint8_t> tile_;
};

}  // namespace engine
