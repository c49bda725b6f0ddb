#pragma once
// The batched back end of a map sprite: an item of the strip-mesh group of its texture, shader
// and queue offset, into which it copies the sprite's world-space vertices, UVs and colours.
#include "platform/scene/object.h"
#include "worldmap/rects.h"
#include "worldmap/render_for_sprite.h"

class MySprite;

namespace TorvikHot::Sprites {

class BatchForSprite final : public IRects, public RenderForSprite {
 public:
  explicit BatchForSprite(MySprite* sprite);

  // --- strip item ---
  int Segments() const override;
  int StartIndex() const override { return startIndex_; }
  // Joining and leaving the group tell the sprite whether its step has anything to send.
  void SetStartIndex(int value) override;
  void FillVertices(std::vector<engine::Vector3>& vertices) override;
  void FillUVs(std::vector<engine::Vector2>& uv) override;
  void FillUV2s(std::vector<engine::Vector2>&) override {}
  void FillColor(std::vector<engine::Color>& colors) override;
  void AddTriangles(std::vector<int>& triangles) override;

  // --- back end ---
  void ChangeGrid() override;
  void Refresh() override;
  bool UpdateVertices() override;
  void UpdateLocalMatrix() override {}
  void UpdateMaterial() override;
  void Destroy() override { Leave(); }
  void Disable() override { Leave(); }
  std::shared_ptr<engine::Material> GetMaterial() override;

  int GetIndex(int column, int row) const;
  RectsGroup* group() const;

 private:
  void Leave();
  int startIndex_ = -1;
  MySprite* sprite_;
  engine::Ref<engine::Object> group_;
};

}  // namespace TorvikHot::Sprites
