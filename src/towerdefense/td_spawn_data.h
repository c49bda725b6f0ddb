#pragma once
// The wave tables of the tower-defence levels: per level a list of spawn entries (wave number,
// time in hundredths of a second, values whose meaning belongs to the scripts). The library only
// reads them for the scripts, which take the asset through the asset pipeline and run the waves.
// Serialized records (platform/scene/record_registry.h); entries are shared so that a script
// holding one keeps it alive after the table is gone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Asset;
}

class TDSpawnData {
 public:
  static const int _ACCURACY;
  static const float _FACTOR;

  int _wave = 0;
  int _time = 0;  // hundredths of a second
  std::vector<int> _data;

  int Wave() const { return _wave; }
  float Time() const { return _FACTOR * static_cast<float>(_time); }
  // The stored values themselves.
  std::vector<int>& Data() { return _data; }
};

class TDLevelSpawnData {
 public:
  int _level = 0;
  std::vector<std::shared_ptr<TDSpawnData>> _datas;

  int Level() const { return _level; }
  int Count() const { return static_cast<int>(_datas.size()); }
  // Throws std::out_of_range outside the array (a script error).
  const std::shared_ptr<TDSpawnData>& GetData(int index) const;
};

class TDSpawnDatas {
 public:
  std::vector<std::shared_ptr<TDLevelSpawnData>> _levelDatas;

  int Count() const { return static_cast<int>(_levelDatas.size()); }
  // Throws std::out_of_range outside the array (a script error).
  const std::shared_ptr<TDLevelSpawnData>& GetData(int index) const;

  // Reads a wave-table asset; throws engine::RecordError on bytes that hold no valid table.
  static std::shared_ptr<TDSpawnDatas> FromBytes(std::string_view bytes);
  // The table of a loaded data asset; none (logged) when it is not one or cannot be read.
  static std::shared_ptr<TDSpawnDatas> FromAsset(const engine::Asset* asset);
  std::string ToBytes() const;
};
