/*
 * Builds three meshes that lie flat in the x-z plane: one fixed square, and two sets of quads read
 * from number texts and textured from an atlas. Both Build methods first attach a new mesh, then
 * parse into local containers, append the quads to the member lists and upload those lists last.
 * An exception on the way is logged and empties the lists, so the attached mesh stays without
 * geometry. Quad corners run lower-left, lower-right, upper-left, upper-right, the order
 * AppendQuad's indices expect.
 */
#include "worldmap/minimap_ground.h"

#include <stdexcept>
#include <string>

#include "core/logger.h"
#include "platform/assets/asset.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_atlas.h"
#include "worldmap/minimap_mesh.h"

ENGINE_REGISTER_TYPE(MiniMap_BaseGround, "MiniMap_BaseGround", engine::MonoBehaviour, )
ENGINE_REGISTER_TYPE(
    MiniMap_Block, "MiniMap_Block", engine::MonoBehaviour,
    .Field("atlas", &MiniMap_Block::atlas).Field("positionText", &MiniMap_Block::positionText))
ENGINE_REGISTER_TYPE(
    MiniMap_HighLow, "MiniMap_HighLow", engine::MonoBehaviour,
    .Field("atlas", &MiniMap_HighLow::atlas).Field("positionText", &MiniMap_HighLow::positionText))

void MiniMap_BaseGround::Start() {
  mesh = MiniMapMesh::MakeMesh(*gameObject(), meshFilter, meshRenderer);
  mesh->set_vertices({{0, 0, 0}, {1200, 0, 0}, {1200, 0, 1200}, {0, 0, 1200}});
  // The UVs run from 0 to 1 over the full 1200 units, so the texture covers the ground exactly
  // once.
  mesh->set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->set_triangles({0, 1, 2, 0, 2, 3});
}

// Every block shows the same sprite, so its UV rectangle is worked out once. Pixel rows count down
// from the top while v counts up, hence the subtraction: a sprite at y 1024 with height 1024 gets
// uvTop 0.75 and uvBottom 0.5.
void MiniMap_Block::Build() {
  mesh = MiniMapMesh::MakeMesh(*gameObject(), meshFilter, meshRenderer);
  try {
    const engine::UISpriteData* sprite = atlas ? atlas->GetSprite("decoMini_block") : nullptr;
    if (!sprite) throw std::runtime_error("no atlas sprite decoMini_block");
    if (!positionText) throw std::runtime_error("no position text");
    // The block atlas is 2048 x 4096 pixels, y counted from its top.
    spriteUV = {sprite->x / 2048.0f, (sprite->x + sprite->width) / 2048.0f,
                (4096.0f - sprite->y - sprite->height) / 4096.0f, (4096.0f - sprite->y) / 4096.0f};
    std::vector<Block> blocks;
    // Four numbers per block, in the order left, right, bottom, top: "10,20,30,40" covers x 10 to
    // 20 and z 30 to 40.
    for (const auto& g : MiniMapMesh::ReadGroups(positionText->text(), 4)) {
      Block b;
      b.left = static_cast<float>(g[0]);
      b.right = static_cast<float>(g[1]);
      b.bottom = static_cast<float>(g[2]);
      b.top = static_cast<float>(g[3]);
      b.v1 = {b.left, 0, b.bottom};
      b.v2 = {b.right, 0, b.bottom};
      b.v3 = {b.left, 0, b.top};
      b.v4 = {b.right, 0, b.top};
      b.uv1 = {spriteUV.uvLeft, spriteUV.uvBottom};
      b.uv2 = {spriteUV.uvRight, spriteUV.uvBottom};
      b.uv3 = {spriteUV.uvLeft, spriteUV.uvTop};
      b.uv4 = {spriteUV.uvRight, spriteUV.uvTop};
      blocks.push_back(b);
    }
    for (const Block& b : blocks)
      MiniMapMesh::AppendQuad(vertexList, uvList, triangleList, {b.v1, b.v2, b.v3, b.v4},
                              {b.uv1, b.uv2, b.uv3, b.uv4});
    // Stored last, so a failed build does not replace blockList.
    blockList = std::move(blocks);
  } catch (const std::exception& e) {
    Logger::LogError(std::string("MiniMap_Block: ") + e.what());
    vertexList.clear();
    uvList.clear();
    triangleList.clear();
    return;
  }
  mesh->set_vertices(vertexList);
  mesh->set_uv(uvList);
  mesh->set_triangles(triangleList);
}

void MiniMap_HighLow::Build() {
  mesh = MiniMapMesh::MakeMesh(*gameObject(), meshFilter, meshRenderer);
  try {
    if (!atlas) throw std::runtime_error("no atlas");
    if (!positionText) throw std::runtime_error("no position text");
    // Indexes the atlas by the number after the first underscore in a sprite name, so "hill_12" is
    // found under 12. The position text refers to its images by that number.
    std::map<int, SpriteUV> byId;
    for (const engine::UISpriteData& s : atlas->spriteList) {
      // These names are skipped before the id is read, as a name without a numeric id would abort
      // the whole build.
      if (s.name.find("decoMini") != std::string::npos) continue;
      const std::size_t underscore = s.name.find('_');
      if (underscore == std::string::npos)
        throw std::invalid_argument("atlas sprite without an id: " + s.name);
      std::size_t used = 0;
      const std::string rest = s.name.substr(underscore + 1);
      const int id = std::stoi(rest, &used);
      // The high/low atlas is 2048 x 2048 pixels.
      const SpriteUV uv{s.x / 2048.0f, (s.x + s.width) / 2048.0f, (2048.0f - s.y - s.height) / 2048.0f,
                        (2048.0f - s.y) / 2048.0f, id};
      // emplace keeps the first entry and reports false for a second one. Two sprites with one id
      // would leave it open which of them a quad shows.
      if (!byId.emplace(id, uv).second)
        throw std::invalid_argument("two atlas sprites with id " + std::to_string(id));
    }
    std::vector<MiniMapGrid> grids;
    // Six numbers per quad: left, right, bottom, top, a height flag and the image id.
    // "4,8,10,12,1,7" spans x 4.5 to 8.5 and z 10.5 to 12.5 at height 0.3, with sprite 7.
    for (const auto& g : MiniMapMesh::ReadGroups(positionText->text(), 6)) {
      auto found = byId.find(g[5]);
      if (found == byId.end())
        throw std::out_of_range("no atlas sprite for image id " + std::to_string(g[5]));
      const SpriteUV& uv = found->second;
      MiniMapGrid q;
      // The numbers are cell centres.
      q.left = static_cast<float>(g[0]) + 0.5f;
      q.right = static_cast<float>(g[1]) + 0.5f;
      q.bottom = static_cast<float>(g[2]) + 0.5f;
      q.top = static_cast<float>(g[3]) + 0.5f;
      // Only the flag value 1 raises the quad; any other number leaves it at height 0.
      const float y = g[4] == 1 ? 0.3f : 0.0f;
      q.v1 = {q.left, y, q.bottom};
      q.v2 = {q.right, y, q.bottom};
      q.v3 = {q.left, y, q.top};
      q.v4 = {q.right, y, q.top};
      q.uv1 = {uv.uvLeft, uv.uvBottom};
      q.uv2 = {uv.uvRight, uv.uvBottom};
      q.uv3 = {uv.uvLeft, uv.uvTop};
      q.uv4 = {uv.uvRight, uv.uvTop};
      grids.push_back(q);
    }
    for (const MiniMapGrid& q : grids)
      MiniMapMesh::AppendQuad(vertexList, uvList, triangleList, {q.v1, q.v2, q.v3, q.v4},
                              {q.uv1, q.uv2, q.uv3, q.uv4});
    sprites = std::move(byId);
    gridList = std::move(grids);
  } catch (const std::exception& e) {
    Logger::LogError(std::string("MiniMap_HighLow: ") + e.what());
    vertexList.clear();
    uvList.clear();
    triangleList.clear();
    return;
  }
  mesh->set_vertices(vertexList);
  mesh->set_uv(uvList);
  mesh->set_triangles(triangleList);
}
