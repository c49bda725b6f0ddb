#pragma once
// Authoring-time baker of vertex animation maps: samples every legacy clip of a skinned model
// frame by frame and writes each frame's vertex positions, as half floats, into an RGBA32
// texture with mips, beside a mesh whose duplicate vertices are merged. The map layout is the
// contract with the shader that plays it: frame f, merged vertex j give n = f * V + j; its two
// pixels are in column n % width, rows 2 * (n / width) and the one above; the first pixel holds
// x and y, the second z and 0, each half as (high byte, low byte).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "movement/bake_model.h"

struct AnimData {
  int _vertexCount = 0;
  std::vector<TorvikBake::AnimationState>* _animClips = nullptr;
  std::string _name;
  TorvikBake::Animation* _animation = nullptr;
  TorvikBake::SkinnedMesh* _skin = nullptr;
  TorvikBake::BakeModel* _model = nullptr;

  // Poses the model at the state's current time; logs "animation is null!!" without one.
  void AnimationPlay(TorvikBake::AnimationState& state);
  // Bakes the skinned mesh at the current pose; logs "skin is null!!" without one.
  void BakeMesh(TorvikBake::MeshData& into);
};

struct BakedData {
  std::string _name;
  float _animLen = 0;
  std::vector<std::uint8_t> _rawAnimMap;  // every mip level, largest first
  int _animMapWidth = 0;
  int _animMapHeight = 0;
  int _vertexCount = 0;
  int _frameCount = 0;
  TorvikBake::MeshData _simplifiedMesh;
};

class AnimMapBaker {
 public:
  // Logs "anim or smr is null : " + name and prepares nothing when either part is missing.
  void SetAnimData(TorvikBake::BakeModel& model);
  // Bakes every legacy clip. A clip shorter than one frame, or a mesh without texture
  // coordinates, is skipped with an error line.
  std::vector<BakedData>& Bake();
  void UpdateMapSize(int size);

  int mapWidth = 32;
  int mapHeight = 32;

  // Two values into one RGBA32 pixel: (a high, a low, b high, b low) of their half patterns;
  // values beyond +-60000 are clamped with a warning.
  static std::array<std::uint8_t, 4> Pack2Float2Color(float a, float b);
  static float ClampFloat2HalfRange(float value);
  // RGBA32 pixels with every mip level appended (2 x 2 box filter down to 1 x 1).
  static std::vector<std::uint8_t> WithMips(const std::vector<std::uint8_t>& level0, int width, int height);

 private:
  void BakePerAnimClip(TorvikBake::AnimationState& state);

  AnimData _animData;
  bool prepared_ = false;
  TorvikBake::MeshData _bakedMesh;
  std::vector<BakedData> _bakedDataList;
};

class AnimMapBakerVertexSimplifier {
 public:
  // The mesh with vertices of equal position and first texture coordinate merged (first one
  // kept), triangles renumbered, and normals, tangents and colours carried over; newToOld is
  // filled. Logs "TrySimplifyVertex failed: Invalid mesh" for a mesh without vertices, and fails
  // (false) for one without a texture coordinate per vertex.
  static bool SimplifyVertex(const TorvikBake::MeshData& mesh, std::map<int, int>& newToOld,
                             TorvikBake::MeshData& merged);
  template <class T>
  static std::vector<T> GetNewData(const std::vector<T>& perVertex, int mergedCount,
                                   const std::map<int, int>& newToOld) {
    std::vector<T> out;
    if (perVertex.empty()) return out;
    out.reserve(static_cast<std::size_t>(mergedCount));
    for (int k = 0; k < mergedCount; ++k) {
      const auto old = static_cast<std::size_t>(newToOld.at(k));
      if (old >= perVertex.size()) return {};  // a channel shorter than the mesh is not carried
      out.push_back(perVertex[old]);
    }
    return out;
  }
};
