#pragma once
// The process-wide owner of the map sprites' shared resources: for every pair of texture and
// shader one material group with a base material, and under it one strip-mesh group per
// render-queue offset, each with its own copy of the base material raised by the offset. It also
// makes new sprite objects for the scripts. The asset pipeline calls Clear after every scene load.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/object.h"
#include "worldmap/image_res.h"

namespace engine {
class Material;
}
class RectsGroup;
class MySprite;
class SequentialSprite;
class SequentialSpriteGroup;

class SpriteManager {
 public:
  class MaterialGroup {
   public:
    MaterialGroup(const std::string& shader, const ImageRes& resMeta);
    RectsGroup* GetGroup(int queueOffset, int layer);
    // True when no strip-mesh group of it is alive.
    bool IsDestroyed() const;
    void Destroy();
    const std::shared_ptr<engine::Material>& baseMaterial() const { return baseMaterial_; }
    // Slot per queue offset; a slot may be empty.
    const std::vector<engine::Ref<engine::Object>>& groups() const { return groups_; }

   private:
    std::shared_ptr<engine::Material> baseMaterial_;
    std::vector<engine::Ref<engine::Object>> groups_;
  };

  // (texture id, shader id): a pair, so no two images or shaders ever share a key.
  using Key = std::pair<int, int>;

  static SpriteManager& Instance();
  static std::shared_ptr<SpriteManager> Shared();
  // Replaces the instance the scripts and the sprites use (tests; scripts may swap it).
  static void SetInstance(std::shared_ptr<SpriteManager> manager);

  RectsGroup* GetGroup(const ImageResPtr& resMeta, const std::string& shaderName, int queueOffset, int layer);
  std::shared_ptr<engine::Material> GetMaterial(const ImageResPtr& resMeta, const std::string& shaderName,
                                                int queueOffset);
  // Drops every material group whose strip-mesh groups are all gone.
  void Clear();
  MySprite* CreateSprite();
  SequentialSprite* CreateSequentialSprite();
  SequentialSpriteGroup* CreateSequentialSpriteGroup();
  SequentialSpriteGroup* CreateSequentialSpriteGroup(bool asyncUpdate);

  std::size_t GroupCount() const { return materials_.size(); }
  const std::map<Key, std::unique_ptr<MaterialGroup>>& materials() const { return materials_; }
  static Key KeyOf(const ImageRes& resMeta, const std::string& shaderName);

 private:
  std::map<Key, std::unique_ptr<MaterialGroup>> materials_;
};
