// The map file: one MS-NRBF stream of a TerrainMapData with the members "_blocks" (a reference to
// a rank-2 uint32 array, rows then columns), "row" and "col". Members are matched by name and the
// array by the referenced id, never by the ids a writer happened to use.
#include <stdexcept>
#include <utility>

#include "platform/codec/nrbf.h"
#include "worldmap/terrain_map_data.h"

namespace nrbf = engine::nrbf;

namespace {

constexpr const char* kBlocks = "_blocks";
constexpr const char* kRow = "row";
constexpr const char* kCol = "col";
constexpr const char* kBlocksType = "System.UInt32[,]";

std::int32_t IntMember(const nrbf::ClassObject& root, const char* name) {
  const nrbf::Member* m = root.Find(name);
  if (m == nullptr || m->type != nrbf::BinaryType::Primitive || m->primitive != nrbf::PrimitiveType::Int32)
    throw nrbf::FormatError(std::string("no int32 member ") + name);
  return static_cast<std::int32_t>(std::get<std::int64_t>(m->value));
}

}  // namespace

std::shared_ptr<TerrainMapData> TerrainMapData::Decode(std::string_view bytes, std::string* why) {
  try {
    nrbf::Limits limits;
    limits.maxArrayLength = kMaxSide;
    limits.maxArrayRank = 2;
    nrbf::Stream stream = nrbf::Read(bytes, limits);
    const nrbf::ClassObject* root = stream.Class(stream.rootId);
    if (root == nullptr || root->name != kClassName)
      throw nrbf::FormatError("the root is not a TerrainMapData");
    const std::int32_t row = IntMember(*root, kRow);
    const std::int32_t col = IntMember(*root, kCol);
    const nrbf::Member* blocks = root->Find(kBlocks);
    const auto* ref = blocks != nullptr ? std::get_if<nrbf::Ref>(&blocks->value) : nullptr;
    nrbf::WordArray* array = ref != nullptr ? stream.Words(ref->id) : nullptr;
    if (array == nullptr) throw nrbf::FormatError("_blocks is not a reference to a word array");
    if (!array->rectangular || array->lengths.size() != 2 || array->element != nrbf::PrimitiveType::UInt32)
      throw nrbf::FormatError("_blocks is not a rank-2 uint32 array");
    // Every reader indexes by row and col, so they must be the array's own lengths.
    if (array->lengths[0] != row || array->lengths[1] != col)
      throw nrbf::FormatError("row and col differ from the lengths of _blocks");
    return std::make_shared<TerrainMapData>(row, col, std::move(array->words));
  } catch (const std::exception& e) {
    if (why != nullptr) *why = e.what();
    return nullptr;
  }
}

std::string TerrainMapData::Encode(std::string_view libraryName) const {
  constexpr std::int32_t kRootId = 1, kLibraryId = 2, kArrayId = 3;
  nrbf::Stream stream;
  stream.rootId = kRootId;
  stream.libraries[kLibraryId] = std::string(libraryName);
  nrbf::ClassObject root{kClassName, kLibraryId, {}};
  root.members.push_back({kBlocks, nrbf::BinaryType::SystemClass, nrbf::PrimitiveType::None, kBlocksType, 0,
                          nrbf::Ref{kArrayId}});
  root.members.push_back(
      {kRow, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0, std::int64_t{row_}});
  root.members.push_back(
      {kCol, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0, std::int64_t{col_}});
  stream.objects.emplace(kRootId, std::move(root));
  stream.objects.emplace(kArrayId, nrbf::WordArray{nrbf::PrimitiveType::UInt32, true, {row_, col_}, _blocks});
  return nrbf::Write(stream);
}
