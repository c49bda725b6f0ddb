/*
 * Copies a serialized Detour tile into a fresh block and edits the copy in place, leaving the
 * input untouched. Size checks come first, then the index checks, then the moved vertices, and
 * last the header and the tree, whose boxes are measured from the new bounds. The section offsets
 * are worked out twice, once with the tile's own tree node count to find the input sections and
 * once with the rebuilt count to size the output, so only the off-mesh section can start
 * elsewhere.
 */
#include "platform/nav/nav_tile_transform.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::nav {
namespace {

// Rounds up to a multiple of four, the padding between tile sections: 5 gives 8, and 8 stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Byte offsets from the start of the tile; `end` is the total size.
struct Layout {
  std::size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMesh, end;
};

// Adds the sections up in the order in which dtNavMesh::addTile walks them, so the order must not
// change. The tree's node count is a parameter because input and output may differ in it. The
// counts must be known to be non-negative: a negative one would become a huge size_t.
Layout LayoutOf(const dtMeshHeader& h, int bvNodes) {
  Layout l{};
  std::size_t at = Align4(sizeof(dtMeshHeader));
  l.verts = at;
  at += Align4(sizeof(float) * 3 * std::size_t(h.vertCount));
  l.polys = at;
  at += Align4(sizeof(dtPoly) * std::size_t(h.polyCount));
  l.links = at;
  at += Align4(sizeof(dtLink) * std::size_t(h.maxLinkCount));
  l.detailMeshes = at;
  at += Align4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount));
  l.detailVerts = at;
  at += Align4(sizeof(float) * 3 * std::size_t(h.detailVertCount));
  l.detailTris = at;
  at += Align4(4 * std::size_t(h.detailTriCount));
  l.bvTree = at;
  at += Align4(sizeof(dtBVNode) * std::size_t(bvNodes));
  l.offMesh = at;
  at += Align4(sizeof(dtOffMeshConnection) * std::size_t(h.offMeshConCount));
  l.end = at;
  return l;
}

// The quantized box of one ground polygon, relative to the tile's minimum corner; `i` is the
// polygon's index.
struct BvItem {
  unsigned short bmin[3], bmax[3];
  int i;
};

// Median split along the longest axis, the same tree shape Detour's own builder makes: a leaf per
// polygon, an inner node's index the negative count of its subtree's nodes (the escape jump).
void Subdivide(std::vector<BvItem>& items, int imin, int imax, int& cur, dtBVNode* nodes) {
  // The range [imin, imax) must not be empty: with no items the leaf case is never reached and the
  // recursion would not end.
  int inum = imax - imin;
  int icur = cur;
  // Nodes are taken in pre-order, so a node's whole subtree follows it directly in the array; the
  // escape jump relies on that.
  dtBVNode& node = nodes[cur++];
  if (inum == 1) {
    std::memcpy(node.bmin, items[imin].bmin, sizeof node.bmin);
    std::memcpy(node.bmax, items[imin].bmax, sizeof node.bmax);
    node.i = items[imin].i;
    return;
  }
  unsigned short lo[3] = {0xffff, 0xffff, 0xffff}, hi[3] = {0, 0, 0};
  for (int k = imin; k < imax; ++k)
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], items[k].bmin[a]);
      hi[a] = std::max(hi[a], items[k].bmax[a]);
    }
  std::memcpy(node.bmin, lo, sizeof lo);
  std::memcpy(node.bmax, hi, sizeof hi);
  int axis = 0;
  int ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  if (ext[1] > ext[axis]) axis = 1;
  if (ext[2] > ext[axis]) axis = 2;
  std::sort(items.begin() + imin, items.begin() + imax,
            [axis](const BvItem& a, const BvItem& b) { return a.bmin[axis] < b.bmin[axis]; });
  // At least two items are left here, so both halves get something: three items split into one and
  // two.
  int split = imin + inum / 2;
  Subdivide(items, imin, split, cur, nodes);
  Subdivide(items, split, imax, cur, nodes);
  // Three leaves under a root at index 0 take five nodes, so the root gets -5 and a query that
  // misses its box goes on at index 5.
  node.i = -(cur - icur);
}

unsigned char* Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

unsigned char* PlaceTile(const std::vector<std::uint8_t>& tile, const TilePlacement& placement, int* outSize,
                         std::string* error) {
  if (tile.size() < sizeof(dtMeshHeader)) return Refuse(error, "navigation tile too short");
  // This copy keeps the baked counts for the rest of the function, while the header in the output
  // gets a new tree node count.
  dtMeshHeader h;
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return Refuse(error, "not a Detour tile");
  // Has to come before the layout, which turns the counts into sizes. The later loops also lean on
  // it: a detail mesh index is used as a polygon index, and offMeshBase as the number of ground
  // polygons.
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 ||
      h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.detailMeshCount > h.polyCount ||
      h.bvQuantFactor <= 0)
    return Refuse(error, "navigation tile with bad counts");
  Layout in = LayoutOf(h, h.bvNodeCount);
  // Keeps both copies below inside the input. Extra bytes after the last section are accepted and
  // ignored.
  if (in.end > tile.size()) return Refuse(error, "navigation tile shorter than its counts");
  const int groundPolys = h.offMeshBase;
  // One leaf per ground polygon and one inner node fewer than that: 4 polygons need 7 nodes.
  // Off-mesh connection polygons start at offMeshBase and stay out of the tree.
  const int bvNodes = groundPolys > 0 ? groundPolys * 2 - 1 : 0;
  Layout out = LayoutOf(h, bvNodes);

  unsigned char* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(out.end), DT_ALLOC_PERM));
  if (!data) return Refuse(error, "out of memory for a navigation tile");
  // Zeroes the tree section, which neither copy below fills.
  std::memset(data, 0, out.end);
  std::memcpy(data, tile.data(), in.bvTree);  // header up to the detail triangles, unchanged layout
  // Copied on its own because a different node count shifts this section; its length is the same
  // in both layouts.
  std::memcpy(data + out.offMesh, tile.data() + in.offMesh, in.end - in.offMesh);
  auto* header = reinterpret_cast<dtMeshHeader*>(data);
  auto* verts = reinterpret_cast<float*>(data + out.verts);
  auto* polys = reinterpret_cast<dtPoly*>(data + out.polys);
  auto* details = reinterpret_cast<dtPolyDetail*>(data + out.detailMeshes);
  auto* dverts = reinterpret_cast<float*>(data + out.detailVerts);
  auto* dtris = data + out.detailTris;
  auto* bv = reinterpret_cast<dtBVNode*>(data + out.bvTree);
  auto* offMesh = reinterpret_cast<dtOffMeshConnection*>(data + out.offMesh);

  auto refuse = [&](const char* why) {
    dtFree(data);
    return Refuse(error, why);
  };
  // Every index the queries will follow.
  for (int p = 0; p < h.polyCount; ++p) {
    // An off-mesh connection is a segment between two points, so two corners are enough for it.
    const dtPoly& poly = polys[p];
    if (poly.vertCount < (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION ? 2 : 3) ||
        poly.vertCount > DT_VERTS_PER_POLYGON)
      return refuse("navigation polygon with a bad corner count");
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return refuse("navigation polygon corner outside the vertices");
      // Neighbours are numbered from one, with 0 for none, so a value equal to polyCount is valid:
      // of 8 polygons, 8 names the one at index 7. The border flag is tested first because it
      // would fail that range check.
      unsigned short nei = poly.neis[k];
      if (nei & DT_EXT_LINK) polys[p].neis[k] = 0;  // the border link leads to no tile here
      else if (nei != 0 && nei > h.polyCount) return refuse("navigation polygon neighbour outside the tile");
    }
    // Links are built when the tile is added to a mesh, so a baked index into the link array means
    // nothing here.
    polys[p].firstLink = DT_NULL_LINK;
  }
  for (int d = 0; d < h.detailMeshCount; ++d) {
    const dtPolyDetail& pd = details[d];
    // Summed as size_t, so that where it has 64 bits a base near the 32-bit limit cannot wrap
    // round to a small sum.
    if (std::size_t(pd.vertBase) + pd.vertCount > std::size_t(h.detailVertCount) ||
        std::size_t(pd.triBase) + pd.triCount > std::size_t(h.detailTriCount))
      return refuse("navigation detail mesh outside its arrays");
    // Indices below the polygon's corner count name its corners, the following ones its own detail
    // vertices: with 5 corners and 2 detail vertices, 0 to 6 are valid. The fourth byte of a
    // triangle is no vertex index and is skipped.
    for (int t = 0; t < pd.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (dtris[(pd.triBase + t) * 4 + k] >= polys[d].vertCount + pd.vertCount)
          return refuse("navigation detail triangle outside its polygon");
  }
  for (int c = 0; c < h.offMeshConCount; ++c)
    if (offMesh[c].poly >= unsigned(h.polyCount)) return refuse("off-mesh link outside the tile");

  const float rad = placement.yawDegrees * Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // At 90 degrees cs is 0 and sn is 1, so (0, 0, 1) turns to (1, 0, 0) before the offset is added.
  // x and z are saved first because v[0] is overwritten before v[2] is worked out.
  auto place = [&](float* v) {
    float x = v[0], z = v[2];
    v[0] = x * cs + z * sn + placement.position.x;
    v[1] = v[1] + placement.position.y;
    v[2] = -x * sn + z * cs + placement.position.z;
  };
  // Starts inside out, so that the first vertex sets both ends.
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  auto grow = [&](const float* v) {
    for (int a = 0; a < 3; ++a) {
      bmin[a] = std::min(bmin[a], v[a]);
      bmax[a] = std::max(bmax[a], v[a]);
    }
  };
  for (int i = 0; i < h.vertCount; ++i) {
    place(verts + i * 3);
    grow(verts + i * 3);
  }
  for (int i = 0; i < h.detailVertCount; ++i) {
    place(dverts + i * 3);
    grow(dverts + i * 3);
  }
  // `pos` holds both end points, three floats each.
  for (int c = 0; c < h.offMeshConCount; ++c) {
    place(offMesh[c].pos);
    place(offMesh[c].pos + 3);
  }
  // Without vertices no polygon passed the corner check, so there is nothing to bound and no tree
  // to build; zeros replace the inside-out start values.
  if (h.vertCount == 0) {
    for (int a = 0; a < 3; ++a) bmin[a] = bmax[a] = 0;
  }
  std::memcpy(header->bmin, bmin, sizeof bmin);
  std::memcpy(header->bmax, bmax, sizeof bmax);
  // A mesh refuses a second tile at the same x, y and layer, so tiles placed in one mesh need
  // different triples.
  header->x = placement.tileX;
  header->y = placement.tileY;
  header->layer = placement.layer;
  // Must match the count the output layout was made with, since addTile derives the section
  // offsets from it.
  header->bvNodeCount = bvNodes;

  if (groundPolys > 0) {
    const float q = h.bvQuantFactor;
    std::vector<BvItem> items(groundPolys);
    for (int p = 0; p < groundPolys; ++p) {
      float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
      auto add = [&](const float* v) {
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], v[a]);
          hi[a] = std::max(hi[a], v[a]);
        }
      };
      for (int k = 0; k < polys[p].vertCount; ++k) add(verts + polys[p].verts[k] * 3);
      // There may be fewer detail meshes than polygons; the remaining polygons are bounded by
      // their corners alone.
      if (p < h.detailMeshCount)
        for (int k = 0; k < details[p].vertCount; ++k) add(dverts + (details[p].vertBase + k) * 3);
      for (int a = 0; a < 3; ++a) {
        // Minimum down, maximum up, so that rounding does not shrink the box: with q = 4, offsets
        // 1.1 to 1.3 become 4 to 6. The clamp keeps the conversion within unsigned short.
        items[p].bmin[a] =
            static_cast<unsigned short>(std::clamp(std::floor((lo[a] - bmin[a]) * q), 0.0f, 65535.0f));
        items[p].bmax[a] =
            static_cast<unsigned short>(std::clamp(std::ceil((hi[a] - bmin[a]) * q), 0.0f, 65535.0f));
      }
      items[p].i = p;
    }
    int cur = 0;
    Subdivide(items, 0, groundPolys, cur, bv);
  }
  *outSize = static_cast<int>(out.end);
  return data;
}

}  // namespace engine::nav
