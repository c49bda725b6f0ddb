#pragma once
// The tower-defence level set and its records. Every level comes from one data asset,
// "td_map_data.asset": one map record per level with its name, size in cells, camera start, the
// decorations that make it up and its monster paths. Positions, rotations and scales are stored
// as integers in thousandths and read back as floats (1500 reads 1.5); the camera start is stored
// as plain floats. Records are serialized records (platform/scene/record_registry.h) with their
// fields in the order below; the library never changes them.
//
// TDDecorateMap and TDMapDataHolder carry the same map records for authoring; nothing in the
// library reads them. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/scene/mono_behaviour.h"

class TDDecorate {
 public:
  static const float ACC_FACTOR;  // 1 / TDDecorateMap::ACCURACY

  int _posX = 0, _posZ = 0, _posY = 0;  // y is stored after z
  int _angleX = 0, _angleY = 0, _angleZ = 0;
  int _scaleX = 1000, _scaleY = 1000, _scaleZ = 1000;
  std::string _decoName;

  float PosX() const { return ACC_FACTOR * static_cast<float>(_posX); }
  float PosY() const { return ACC_FACTOR * static_cast<float>(_posY); }
  float PosZ() const { return ACC_FACTOR * static_cast<float>(_posZ); }
  float AngleX() const { return ACC_FACTOR * static_cast<float>(_angleX); }
  float AngleY() const { return ACC_FACTOR * static_cast<float>(_angleY); }
  float AngleZ() const { return ACC_FACTOR * static_cast<float>(_angleZ); }
  float ScaleX() const { return ACC_FACTOR * static_cast<float>(_scaleX); }
  float ScaleY() const { return ACC_FACTOR * static_cast<float>(_scaleY); }
  float ScaleZ() const { return ACC_FACTOR * static_cast<float>(_scaleZ); }
  const std::string& Name() const { return _decoName; }
};

class TDPathPoint {
 public:
  static const float ACC_FACTOR;

  int _posX = 0, _posZ = 0;

  float PosX() const { return ACC_FACTOR * static_cast<float>(_posX); }
  float PosZ() const { return ACC_FACTOR * static_cast<float>(_posZ); }
};

class TDPath {
 public:
  std::vector<TDPathPoint> _points;  // in walking order
  int _index = 0;                    // order of the path among the level's paths
};

class TDDecorateMapData {
 public:
  static const int ACCURACY;

  std::string _name;
  int _mapSizeX = 0, _mapSizeZ = 0;
  float _cameraX = 0, _cameraZ = 0;
  std::vector<TDDecorate> _data;
  int _theme = 0;
  std::vector<TDPath> _paths;  // empty when the level has none

  const std::string& Name() const { return _name; }
  int MapSizeX() const { return _mapSizeX; }
  int MapSizeZ() const { return _mapSizeZ; }
  float CameraX() const { return _cameraX; }
  float CameraZ() const { return _cameraZ; }
  int Theme() const { return _theme; }
  int Count() const { return static_cast<int>(_data.size()); }
  // The decoration at `index`; none outside [0, Count).
  const TDDecorate* operator[](int index) const;
};

// An authoring map without a name.
class TDDecorateMap {
 public:
  static const int ACCURACY;

  int _mapSizeX = 0, _mapSizeZ = 0;
  float _cameraX = 0, _cameraZ = 0;
  std::vector<TDDecorate> _data;
  int _theme = 0;
  std::vector<TDPath> _paths;

  int MapSizeX() const { return _mapSizeX; }
  int MapSizeZ() const { return _mapSizeZ; }
  float CameraX() const { return _cameraX; }
  float CameraZ() const { return _cameraZ; }
  int Theme() const { return _theme; }
  int Count() const { return static_cast<int>(_data.size()); }
  const std::vector<TDDecorate>& Data() const { return _data; }
  const TDDecorate* operator[](int index) const;
};

// The authoring component that holds maps in a scene.
class TDMapDataHolder : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<TDDecorateMap>> _datas;
};

class TDDecorateFullMap {
 public:
  static constexpr const char* kAssetName = "td_map_data.asset";

  std::vector<TDDecorateMapData> _datas;  // one per level, in authoring order

  // The level set: loaded from "td_map_data.asset" through the bundle loader when none is held or
  // the held one's asset was destroyed; none (logged) when it cannot be loaded or read, and the
  // next read tries again.
  static std::shared_ptr<TDDecorateFullMap> Instance();
  // Throws std::runtime_error when no level set can be loaded.
  static int Length();
  // The level at `index`; throws std::out_of_range outside the array (a script error).
  const TDDecorateMapData& operator[](int index) const;
  static const TDDecorateMapData& GetData(int index);
  // The first level whose name equals `name` exactly (case-sensitive); none when no level matches.
  static const TDDecorateMapData* GetData(const std::string& name);

  // Reads a level-set asset; throws engine::RecordError on bytes that hold no valid level set.
  static std::shared_ptr<TDDecorateFullMap> FromBytes(std::string_view bytes);
  std::string ToBytes() const;
  // Forgets the held level set (tests, and a catalogue that changed under it).
  static void Reset();

 private:
  static const TDDecorateFullMap& Require();
};
