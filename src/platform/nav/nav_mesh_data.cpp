/*
 * Writes navigation data to a flat byte string and reads it back. The header fields are stored one
 * by one in a fixed byte order, while the Detour tile follows as a raw block. Reading first checks
 * the header and the exact length, then compares the tile's own counts with its size before an
 * object is made. Loading from an asset goes through the same checks.
 */
#include "platform/nav/nav_mesh_data.h"

#include <DetourNavMesh.h>

#include <cstring>

#include "platform/assets/asset.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'T', 'V', 'N', 'A', 'V', '1', 0, 0};
// Magic, type id, four agent floats, six bounds floats and the tile size: 8 + 4 + 16 + 24 + 4 = 56
// bytes. It must change together with ToBytes and FromBytes.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 * 4 + 6 * 4 + 4;

// Lowest byte first whatever the machine's order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Stores the float's bit pattern, so the value comes back exactly.
void PutF32(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
// The bytes must be unsigned and widened before the shift; a signed byte of 0x80 or more would
// spread its sign over the higher bits.
std::uint32_t GetU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
float GetF32(const unsigned char* p) {
  std::uint32_t v = GetU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

std::shared_ptr<const NavMeshData> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

std::string NavMeshData::ToBytes() const {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, static_cast<std::uint32_t>(agent_.agentTypeId));
  for (float f : {agent_.radius, agent_.height, agent_.climb, agent_.maxSlope}) PutF32(out, f);
  for (float f : {boundsMin_.x, boundsMin_.y, boundsMin_.z, boundsMax_.x, boundsMax_.y, boundsMax_.z})
    PutF32(out, f);
  PutU32(out, static_cast<std::uint32_t>(tile_.size()));
  out.append(reinterpret_cast<const char*>(tile_.data()), tile_.size());
  return out;
}

std::shared_ptr<const NavMeshData> NavMeshData::FromBytes(std::string_view bytes, std::string* error) {
  // The size test comes first, so the comparison and the fixed field reads below stay inside the
  // bytes.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return Fail(error, "not navigation data");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + sizeof kMagic;
  NavAgentSettings agent;
  agent.agentTypeId = static_cast<std::int32_t>(GetU32(p));
  agent.radius = GetF32(p + 4);
  agent.height = GetF32(p + 8);
  agent.climb = GetF32(p + 12);
  agent.maxSlope = GetF32(p + 16);
  p += 20;
  Vector3 bmin{GetF32(p), GetF32(p + 4), GetF32(p + 8)};
  Vector3 bmax{GetF32(p + 12), GetF32(p + 16), GetF32(p + 20)};
  p += 24;
  std::uint32_t size = GetU32(p);
  p += 4;
  // The length must match exactly, so trailing bytes are refused as well as missing ones. The
  // subtraction cannot wrap, as the size was tested above.
  if (size != bytes.size() - kHeaderSize) return Fail(error, "navigation data of the wrong length");
  if (size < sizeof(dtMeshHeader)) return Fail(error, "navigation tile too short");
  // Copied out because the tile may start at an address not aligned for the struct.
  dtMeshHeader header;
  std::memcpy(&header, p, sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
    return Fail(error, "navigation tile of another format");
  // A negative count would become a huge size_t in the sum below and could wrap it to a small
  // number.
  if (header.vertCount < 0 || header.polyCount < 0 || header.maxLinkCount < 0 || header.detailMeshCount < 0 ||
      header.detailVertCount < 0 || header.detailTriCount < 0 || header.bvNodeCount < 0 ||
      header.offMeshConCount < 0)
    return Fail(error, "navigation tile with negative counts");
  // Detour pads each section of a tile to 4 bytes: 5 becomes 8, and 8 stays 8.
  auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
  // Adds up the sections a Detour tile holds for these counts; 4 vertices, for example, take 4 *
  // 12 = 48 bytes. A tile longer than the sum is accepted, a shorter one is not.
  std::size_t need = align4(sizeof(dtMeshHeader)) +
                     align4(sizeof(float) * 3 * std::size_t(header.vertCount)) +
                     align4(sizeof(dtPoly) * std::size_t(header.polyCount)) +
                     align4(sizeof(dtLink) * std::size_t(header.maxLinkCount)) +
                     align4(sizeof(dtPolyDetail) * std::size_t(header.detailMeshCount)) +
                     align4(sizeof(float) * 3 * std::size_t(header.detailVertCount)) +
                     align4(4 * std::size_t(header.detailTriCount)) +
                     align4(sizeof(dtBVNode) * std::size_t(header.bvNodeCount)) +
                     align4(sizeof(dtOffMeshConnection) * std::size_t(header.offMeshConCount));
  if (need > size) return Fail(error, "navigation tile shorter than its counts");
  return std::make_shared<const NavMeshData>(agent, bmin, bmax, std::vector<std::uint8_t>(p, p + size));
}

std::shared_ptr<const NavMeshData> NavMeshData::FromAsset(const Asset* asset, std::string* error) {
  // The cast gives null both for a null asset and for one of another kind, so one test covers
  // them.
  const auto* text = dynamic_cast<const TextAsset*>(asset);
  if (!text || !text->alive()) return Fail(error, "no navigation data asset");
  return FromBytes(text->bytes(), error);
}

}  // namespace engine
