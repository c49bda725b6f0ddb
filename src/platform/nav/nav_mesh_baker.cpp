/*
 * Turns authored rectangles or triangles into the single Detour tile that navigation data carries.
 * Geometry is read from JSON text or filled in by code, and its indices and areas are checked
 * before Recast sees them. The bake then runs Recast's stages in a fixed order, each feeding the
 * next: voxels, open spans, regions, contours, polygons and height detail. A stage that fails ends
 * the bake with no data and a reason. Area numbers are shifted up by one inside Recast and come
 * out as polygon flag bits, which area masks are tested against.
 */
#include "platform/nav/nav_mesh_baker.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Binds a Recast free function into a unique_ptr deleter, so the many early returns of the bake
// release whatever stages have been built so far.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using RecastPtr = std::unique_ptr<T, RecastDeleter<T, Free>>;

// Returns null so that a failing step can record its reason and leave in one statement; the caller
// may pass no error string.
std::shared_ptr<const NavMeshData> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

// Height goes with z: the edge at min.z lies at min.y and the edge at max.z at max.y, so different
// heights give a ramp along z. Keep min below max in both x and z, since swapping just one of them
// turns the triangles face down and Recast then marks them unwalkable.
void NavBuildSource::AddQuad(Vector3 min, Vector3 max, int area) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back({min.x, min.y, min.z});
  vertices.push_back({max.x, min.y, min.z});
  vertices.push_back({max.x, max.y, max.z});
  vertices.push_back({min.x, max.y, max.z});
  // Recast takes triangles wound clockwise seen from above in its own terms, which in ours
  // (x right, z forward) is this order.
  for (int i : {0, 2, 1, 0, 3, 2}) triangles.push_back(base + i);
  // The area list stays empty while all quads have area 0. The first other area fills in zeros for
  // the earlier triangles: after one plain quad, adding one of area 3 gives 12 / 3 - 2 = 2 zeros,
  // then 3, 3.
  if (!areas.empty() || area != 0) {
    areas.resize(triangles.size() / 3 - 2, 0);
    areas.push_back(area);
    areas.push_back(area);
  }
}

// Builds into local values and assigns the outputs only at the end, so a failure leaves the
// caller's source and settings as they were.
bool ParseNavGeometry(std::string_view text, NavBuildSource* source, NavBuildSettings* settings,
                      std::string* error) {
  // Exceptions are off for the parse: malformed text gives a discarded value, which the object
  // check below turns away.
  auto json = nlohmann::json::parse(text, nullptr, false);
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!json.is_object()) return fail("navigation geometry is not a JSON object");
  // Typed reads still throw, for a missing "quads" or a string where a number belongs; the handler
  // turns that into an ordinary failure.
  try {
    NavBuildSettings s;
    if (auto a = json.find("agent"); a != json.end()) {
      s.agent.agentTypeId = a->value("agentTypeId", 0);
      s.agent.radius = a->value("radius", s.agent.radius);
      s.agent.height = a->value("height", s.agent.height);
      s.agent.climb = a->value("climb", s.agent.climb);
      s.agent.maxSlope = a->value("maxSlope", s.agent.maxSlope);
    }
    s.cellSize = json.value("cellSize", s.cellSize);
    s.cellHeight = json.value("cellHeight", s.cellHeight);
    s.minRegionArea = json.value("minRegionArea", s.minRegionArea);
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return fail("cell sizes must be above 0");
    NavBuildSource src;
    for (const auto& q : json.at("quads")) {
      if (!q.is_array() || q.size() < 6)
        return fail("a quad is [x0, y0, z0, x1, y1, z1] with an optional area");
      src.AddQuad({q[0].get<float>(), q[1].get<float>(), q[2].get<float>()},
                  {q[3].get<float>(), q[4].get<float>(), q[5].get<float>()},
                  q.size() > 6 ? q[6].get<int>() : 0);
    }
    *source = std::move(src);
    *settings = s;
    return true;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("navigation geometry: ") + e.what();
    return false;
  }
}

// The settings are in world units, while most of Recast's configuration counts cells, so they are
// converted first.
std::shared_ptr<const NavMeshData> BakeNavMesh(const NavBuildSource& source, const NavBuildSettings& s,
                                               std::string* error) {
  const int nverts = static_cast<int>(source.vertices.size());
  const int ntris = static_cast<int>(source.triangles.size() / 3);
  if (nverts == 0 || ntris == 0) return Fail(error, "no geometry to bake");
  if (!source.areas.empty() && static_cast<int>(source.areas.size()) != ntris)
    return Fail(error, "one area per triangle is needed");
  // Recast indexes the vertex array without checking, so a bad index has to be caught here.
  for (int i : source.triangles)
    if (i < 0 || i >= nverts) return Fail(error, "a triangle names a vertex that does not exist");
  for (int a : source.areas)
    if (a < 0 || a > 30) return Fail(error, "areas are 0 to 30");

  std::vector<float> verts(static_cast<std::size_t>(nverts) * 3);
  for (int i = 0; i < nverts; ++i) {
    verts[i * 3] = source.vertices[i].x;
    verts[i * 3 + 1] = source.vertices[i].y;
    verts[i * 3 + 2] = source.vertices[i].z;
  }
  const NavAgentSettings& agent = s.agent;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = agent.maxSlope;
  // Rounding favours clearance: height and radius round up, climb rounds down. With cells of 0.2 a
  // radius of 0.3 is 1.5 cells and becomes 2; with a cell height of 0.1 a climb of 0.35 becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(agent.climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // The setting is the side of a square and Recast wants its area: 8 gives 64 cells.
  cfg.minRegionArea = s.minRegionArea * s.minRegionArea;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's own limit per polygon; dtCreateNavMeshData refuses a larger value.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = 1 * cfg.ch;
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += agent.height;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RecastPtr<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "could not make the height field");
  // Recast area ids start at 1 (0 is "not walkable"): authored area a is Recast area a + 1.
  std::vector<unsigned char> triAreas(ntris, 0);
  // Writes only the entries of triangles within the slope limit, so steep ones keep the 0 they
  // were filled with and the loop below passes over them.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, source.triangles.data(), ntris,
                          triAreas.data());
  for (int t = 0; t < ntris; ++t)
    if (triAreas[t] != RC_NULL_AREA)
      triAreas[t] = static_cast<unsigned char>((source.areas.empty() ? 0 : source.areas[t]) + 1);
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, source.triangles.data(), triAreas.data(), ntris, *hf,
                            cfg.walkableClimb))
    return Fail(error, "could not rasterize the geometry");
  // This filter must run first: it makes low steps walkable again, and run later it could restore
  // spans that the other two had ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return Fail(error, "could not build the compact height field");
  // Pulls the walkable area in by the agent's radius, so that path finding can treat the agent as
  // a point. It comes before the regions so that they are grown from the shrunken area.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Fail(error, "could not erode the walkable area");
  // The region builder grows its regions from this distance field, so it must be built first.
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "could not build regions");
  RecastPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(error, "could not build contours");
  RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(error, "could not build polygons");
  // Geometry that is all too steep or too small gets this far without an error; Detour would
  // refuse it with no reason given.
  if (pmesh->npolys == 0) return Fail(error, "the geometry has no walkable polygon");
  RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(error, "could not build the detail mesh");
  // A polygon whose flags are 0 passes no Detour filter, so the flags must be set here. Authored
  // area 3 is Recast area 4 and gets 1 << 3 = 8.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = static_cast<unsigned short>(1u << (pmesh->areas[i] - 1));

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // World units here, unlike the cell counts in cfg.
  params.walkableHeight = agent.height;
  params.walkableRadius = agent.radius;
  params.walkableClimb = agent.climb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // Lets Detour's box queries descend a tree instead of testing the polygons one after another.
  params.buildBvTree = true;
  unsigned char* navData = nullptr;
  int navSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navSize)) return Fail(error, "could not make the Detour tile");
  // Detour allocated the tile with its own allocator, so it is copied into a vector and released
  // with dtFree.
  std::vector<std::uint8_t> tile(navData, navData + navSize);
  dtFree(navData);
  // The bounds are those of the polygon mesh, so their top includes the headroom added above the
  // highest floor.
  return std::make_shared<const NavMeshData>(agent, Vector3{pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]},
                                             Vector3{pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]},
                                             std::move(tile));
}

}  // namespace engine
