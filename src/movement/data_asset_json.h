#pragma once
// Reading the crowd and path data assets: JSON records stored under their type's name,
//
//   {"WanderArea": {"_gid": 3, "_data": [{"x": 1, "y": 0, "z": 2}, ...], ...}}
//
// with 3-vectors as {"x", "y", "z"} objects (as in scenes) or [x, y, z] arrays.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace movement {

// The record stored under `typeName`; none when the bytes are not JSON or hold no such record.
std::optional<nlohmann::json> ReadRecord(std::string_view bytes, std::string_view typeName);
// Throws nlohmann::json::exception on a value of the wrong shape.
engine::Vector3 ReadVector3(const nlohmann::json& v);
std::vector<engine::Vector3> ReadVector3s(const nlohmann::json& record, const char* key);
std::vector<int> ReadInts(const nlohmann::json& record, const char* key);

}  // namespace movement
