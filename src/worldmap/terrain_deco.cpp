/*
 * Builds, places, fades and returns a single decoration, and gives the small quad component its
 * mesh. Initiate runs once and copies the kind's model under the object; after that each use
 * starts with SetPosData, which undoes the last fade. UpdateAlpha then lowers the opacity step by
 * step until it reports the end, and Recycle hands the object to the cache manager.
 */
#include "worldmap/terrain_deco.h"

#include "core/logger.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/color_setter.h"
#include "worldmap/terrain_cache_manager.h"
#include "worldmap/terrain_utils.h"

ENGINE_REGISTER_TYPE(TerrainDeco, "TerrainDeco", TerrainDecoBase, )
ENGINE_REGISTER_TYPE(TerrainAutoTex, "TerrainAutoTex", engine::MonoBehaviour, )

void TerrainDeco::Initiate(std::shared_ptr<TerrainDecoInfo> decoInfo, TerrainCacheManager* pools) {
  info = std::move(decoInfo);
  cacheManager = pools;
  if (info) {
    gameObject()->set_name(info->name);
    std::shared_ptr<engine::ObjectGraph> graph = info->prefab ? info->prefab->graph() : nullptr;
    if (graph) {
      engine::InstantiateOptions options;
      options.resolver = &engine::BundleAssetResolver::Shared();
      if (engine::GameObject* copy = engine::Instantiate(*graph, options)) {
        copy->SetActive(true);
        // As a child, the model moves and hides with this object, so pooling needs to handle only
        // the parent.
        TerrainUtils::AddToParent(copy->transform(), transform());
      }
    } else {
      Logger::LogError("TerrainDeco: no template for decoration " + std::to_string(info->id));
    }
  }
  colorSetter = gameObject()->AddComponent<engine::ColorSetter>();
}

// A 2 by 3 footprint at root cell (10, 20) puts the centre at x 11 and z 21.5, with the height
// taken at (10, 20). Without info the footprint counts as 1 by 1.
void TerrainDeco::SetPosData(std::int32_t x, std::int32_t z) {
  gameObject()->SetActive(true);
  alpha = 1;
  if (colorSetter) colorSetter->set_color({1, 1, 1, 1});
  gridX = x;
  gridZ = z;
  gridIndex = TerrainUtils::GridXZToIndex(x, z);
  const float xSize = info ? static_cast<float>(info->xSize) : 1.0f;
  const float zSize = info ? static_cast<float>(info->zSize) : 1.0f;
  transform()->set_localPosition({static_cast<float>(x) + xSize * 0.5f,
                                  TerrainUtils::CalY(static_cast<float>(x), static_cast<float>(z)),
                                  static_cast<float>(z) + zSize * 0.5f});
}

bool TerrainDeco::UpdateAlpha(float deltaTime) {
  alpha -= deltaTime;
  // Clamping to exactly 0 makes the equality test below reliable: 0.25 less a step of 0.5 becomes
  // 0, and the fade is reported as done.
  if (alpha <= 0) alpha = 0;
  if (colorSetter) colorSetter->set_color({1, 1, 1, alpha});
  return alpha == 0;
}

void TerrainDeco::Recycle() {
  if (cacheManager) cacheManager->RecycleDeco(this);
}

void TerrainAutoTex::Awake() {
  meshFilter = GetComponent<engine::MeshFilter>();
  meshRender = GetComponent<engine::MeshRenderer>();
  mesh = TerrainUtils::CreateSquareMesh(1);
  if (meshFilter) meshFilter->sharedMesh = mesh;
  uvs.fill({0, 0});
}

void TerrainAutoTex::OnDestroy() {
  if (!mesh) return;
  // The filter is cleared before the mesh is destroyed so that it does not keep a dead mesh; a
  // different mesh set there since is left alone.
  if (meshFilter && meshFilter->sharedMesh == mesh) meshFilter->sharedMesh.reset();
  engine::Object::DestroyImmediate(mesh.get());
  mesh.reset();
}
