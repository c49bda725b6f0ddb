/*
 * Turns legacy clips into textures of vertex positions. SetAnimData must accept a model first;
 * Bake then poses, skins and packs it clip by clip, appending one result for each clip that
 * succeeds. The first frame of a clip fixes the merged vertex list and the map size, and the later
 * frames reuse both. The poses are written into the caller's model, which is left at the last
 * sampled one.
 */
#include "movement/anim_map_baker.h"

#include <cmath>

#include "core/logger.h"
#include "platform/codec/half.h"

void AnimData::AnimationPlay(TorvikBake::AnimationState& state) {
  if (_animation == nullptr || _model == nullptr) {
    Logger::LogError("animation is null!!");
    return;
  }
  if (state.clip) TorvikBake::SampleClip(*_model, *state.clip, state.time);
}

void AnimData::BakeMesh(TorvikBake::MeshData& into) {
  if (_skin == nullptr || _model == nullptr) {
    Logger::LogError("skin is null!!");
    return;
  }
  TorvikBake::BakeSkin(*_model, into);
}

void AnimMapBaker::SetAnimData(TorvikBake::BakeModel& model) {
  // Cleared first so that a rejected model cannot be baked; Bake then returns the earlier results
  // unchanged.
  prepared_ = false;
  if (!model.animation || !model.skin) {
    Logger::LogError("anim or smr is null : " + model.name);
    return;
  }
  _bakedMesh = {};
  // These are raw pointers into the caller's model, so it must outlive every Bake call and keep
  // its animation and skin in place.
  _animData = AnimData{static_cast<int>(model.skin->sharedMesh.vertices.size()),
                       &model.animation->states,
                       model.name,
                       &*model.animation,
                       &*model.skin,
                       &model};
  _bakedDataList.clear();
  prepared_ = true;
}

std::vector<BakedData>& AnimMapBaker::Bake() {
  if (!prepared_) return _bakedDataList;
  // Results are appended and only SetAnimData clears the list, so a second Bake adds the clips
  // again.
  for (TorvikBake::AnimationState& state : *_animData._animClips)
    if (state.clip && state.clip->legacy) BakePerAnimClip(state);
  return _bakedDataList;
}

// Restarts at 32 x 32 and doubles width and height in turn until the area holds size entries. For
// 5000 it goes through 64 x 32 and 64 x 64 to 128 x 64. The product is taken in 64 bits so that it
// cannot overflow int.
void AnimMapBaker::UpdateMapSize(int size) {
  mapWidth = 32;
  mapHeight = 32;
  bool widthNext = true;
  while (static_cast<long long>(mapWidth) * mapHeight < size) {
    if (widthNext) mapWidth *= 2;
    else mapHeight *= 2;
    widthNext = !widthNext;
  }
}

float AnimMapBaker::ClampFloat2HalfRange(float value) {
  // The largest finite half is 65504, so the limit keeps packed values clear of infinity.
  if (value > 60000 || value < -60000) {
    Logger::LogWarning("float value to half overflowed, value will be clamped!");
    return value > 0 ? 60000.0f : -60000.0f;
  }
  return value;
}

std::array<std::uint8_t, 4> AnimMapBaker::Pack2Float2Color(float a, float b) {
  // For example, 1.0 has the half pattern 0x3C00 and is stored as the bytes 60 and 0.
  const std::uint16_t ha = engine::FloatToHalf(ClampFloat2HalfRange(a));
  const std::uint16_t hb = engine::FloatToHalf(ClampFloat2HalfRange(b));
  return {static_cast<std::uint8_t>(ha >> 8), static_cast<std::uint8_t>(ha & 255),
          static_cast<std::uint8_t>(hb >> 8), static_cast<std::uint8_t>(hb & 255)};
}

std::vector<std::uint8_t> AnimMapBaker::WithMips(const std::vector<std::uint8_t>& level0, int width,
                                                 int height) {
  std::vector<std::uint8_t> out = level0;
  std::vector<std::uint8_t> previous = level0;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    // A side that has reached 1 stays there while the other goes on halving, so a non-square map
    // still ends at 1 x 1.
    const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0, n = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // The clamp matters once a side is 1: the same texel is then read twice, which
              // leaves the average correct instead of reading outside the level.
              const int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
              sum += previous[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(sx)) *
                                  4 +
                              static_cast<std::size_t>(c)];
              ++n;
            }
          // Adding half the count rounds to nearest: a sum of 6 over 4 texels gives 2, where plain
          // division would give 1.
          next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) *
                   4 +
               static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + n / 2) / n);
        }
    out.insert(out.end(), next.begin(), next.end());
    previous = std::move(next);
    w = nw;
    h = nh;
  }
  return out;
}

void AnimMapBaker::BakePerAnimClip(TorvikBake::AnimationState& state) {
  const TorvikBake::AnimationClip& clip = *state.clip;
  // The fraction is cut off and the step stretched to fit: 0.99 s at 30 frames per second gives 29
  // frames about 0.0341 s apart. Sampling starts at 0 and stops one step before the end, so the
  // closing pose is not stored.
  const int frames = static_cast<int>(clip.frameRate * state.length);
  if (frames < 1) {
    Logger::LogError("clip shorter than one frame, not baked: " + state.name);
    return;
  }
  const float step = state.length / static_cast<float>(frames);
  std::map<int, int> newToOld;
  TorvikBake::MeshData merged;
  std::vector<std::uint8_t> pixels;
  int vertexCount = 0;
  float t = 0;
  for (int f = 0; f < frames; ++f) {
    state.time = t;
    _animData.AnimationPlay(state);
    _animData.BakeMesh(_bakedMesh);
    // Merging is decided once, on the first pose, so that index j means the same vertex in every
    // frame. The size also depends on the merged count, so the pixels cannot be allocated earlier.
    if (f == 0) {
      if (!AnimMapBakerVertexSimplifier::SimplifyVertex(_bakedMesh, newToOld, merged)) {
        Logger::LogError("mesh without texture coordinates, not baked: " + state.name);
        return;
      }
      vertexCount = static_cast<int>(merged.vertices.size());
      UpdateMapSize(frames * vertexCount);
      // Two pixels of four bytes for each entry; places beyond the last frame stay zero.
      pixels.assign(static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight) * 2 * 4, 0);
    }
    for (int j = 0; j < vertexCount; ++j) {
      const engine::Vector3 p = _bakedMesh.vertices[static_cast<std::size_t>(newToOld.at(j))];
      // With 100 vertices and a width of 64, vertex 30 of frame 1 gives n = 130: column 2, with x
      // and y in row 4 and z in row 5.
      const long long n = static_cast<long long>(f) * vertexCount + j;
      const auto column = static_cast<std::size_t>(n % mapWidth);
      const auto row = static_cast<std::size_t>(2 * (n / mapWidth));
      const auto xy = Pack2Float2Color(p.x, p.y), z0 = Pack2Float2Color(p.z, 0);
      std::copy(xy.begin(), xy.end(),
                pixels.begin() +
                    static_cast<std::ptrdiff_t>((row * static_cast<std::size_t>(mapWidth) + column) * 4));
      std::copy(z0.begin(), z0.end(),
                pixels.begin() + static_cast<std::ptrdiff_t>(
                                     ((row + 1) * static_cast<std::size_t>(mapWidth) + column) * 4));
    }
    t += step;
  }
  BakedData baked;
  baked._name = _animData._name + state.name + ".animMap";
  baked._animLen = clip.length;
  baked._rawAnimMap = WithMips(pixels, mapWidth, mapHeight * 2);
  baked._animMapWidth = mapWidth;
  baked._animMapHeight = mapHeight * 2;
  baked._vertexCount = vertexCount;
  baked._frameCount = frames;
  baked._simplifiedMesh = std::move(merged);
  _bakedDataList.push_back(std::move(baked));
}

bool AnimMapBakerVertexSimplifier::SimplifyVertex(const TorvikBake::MeshData& mesh,
                                                  std::map<int, int>& newToOld,
                                                  TorvikBake::MeshData& merged) {
  if (mesh.vertices.empty()) {
    Logger::LogError("TrySimplifyVertex failed: Invalid mesh");
    return false;
  }
  if (mesh.uv.size() < mesh.vertices.size()) return false;
  newToOld.clear();
  std::map<int, int> oldToNew;
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector2> uvs;
  for (int old = 0; old < static_cast<int>(mesh.vertices.size()); ++old) {
    const engine::Vector3 p = mesh.vertices[static_cast<std::size_t>(old)];
    const engine::Vector2 t = mesh.uv[static_cast<std::size_t>(old)];
    int found = -1;
    // A linear search, so the cost grows with the square of the distinct vertices. Position k in
    // these lists is also the merged index.
    for (int k = 0; k < static_cast<int>(positions.size()); ++k) {
      const engine::Vector3 q = positions[static_cast<std::size_t>(k)];
      const engine::Vector2 s = uvs[static_cast<std::size_t>(k)];
      // Exactly the same, not within the engine's tolerance.
      if (p.x == q.x && p.y == q.y && p.z == q.z && t.x == s.x && t.y == s.y) {
        found = k;
        break;
      }
    }
    if (found >= 0) {
      oldToNew[old] = found;
      continue;
    }
    const int added = static_cast<int>(positions.size());
    positions.push_back(p);
    uvs.push_back(t);
    oldToNew[old] = added;
    // Only the first vertex of a group is recorded here, so it supplies the group's normal,
    // tangent and colours; oldToNew covers every old vertex because the triangles need it.
    newToOld[added] = old;
  }
  merged = {};
  merged.name = mesh.name;
  merged.vertices = std::move(positions);
  merged.uv = std::move(uvs);
  merged.triangles.reserve(mesh.triangles.size());
  // An index outside the mesh's vertices makes at() throw.
  for (int index : mesh.triangles) merged.triangles.push_back(oldToNew.at(index));
  const int count = static_cast<int>(merged.vertices.size());
  merged.normals = GetNewData(mesh.normals, count, newToOld);
  merged.tangents = GetNewData(mesh.tangents, count, newToOld);
  merged.colors = GetNewData(mesh.colors, count, newToOld);
  merged.colors32 = GetNewData(mesh.colors32, count, newToOld);
  return true;
}
