#pragma once
// The simplest strip item: one flat rectangle in the horizontal plane, in a group of its own
// (positions only), that scripts can place and move.
#include <string>

#include "platform/scene/object.h"
#include "worldmap/rects.h"

class RectsMesh : public Rects {
 public:
  // Makes the group from the material name; throws when the material cannot be had.
  explicit RectsMesh(const std::string& matRes);
  // Centre and size; the first call joins the group, later calls move the four corners.
  void Add(float x, float y, float z, float width, float height);
  // Destroys the group's object and forgets the group.
  void Destroy();

  int Segments() const override { return 1; }
  void FillVertices(std::vector<engine::Vector3>& vertices) override;

  RectsGroup* group() const;

 private:
  engine::Ref<engine::Object> group_;
  float x_ = 0, y_ = 0, z_ = 0, halfWidth_ = 0, halfHeight_ = 0;
};
