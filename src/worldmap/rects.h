#pragma once
// Items of a strip-mesh group: a strip of quads (N segments over N + 1 vertex pairs, two
// triangles per segment) that takes a contiguous run of vertex slots in its group, writes its own
// slots when asked and leaves again. Sprites, ribbons and plain rectangles are items.
//
// An item knows the group that lists it, so a group can tell in O(1) whether an item is its own.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"

class RectsGroup;

class IRects : public std::enable_shared_from_this<IRects> {
 public:
  virtual ~IRects() = default;
  // Quads of the strip; the item needs Segments() * 2 + 2 vertex slots.
  virtual int Segments() const = 0;
  // First vertex slot in the group, -1 when in no group. Written by the group only.
  virtual int StartIndex() const = 0;
  virtual void SetStartIndex(int value) = 0;
  virtual void FillVertices(std::vector<engine::Vector3>& vertices) = 0;
  virtual void FillUVs(std::vector<engine::Vector2>& uv) = 0;
  virtual void FillUV2s(std::vector<engine::Vector2>& uv2) = 0;
  virtual void FillColor(std::vector<engine::Color>& colors) = 0;
  virtual void AddTriangles(std::vector<int>& triangles) = 0;

  // The group that lists this item; null once that group is gone.
  RectsGroup* listedIn() const;

 private:
  friend class RectsGroup;
  engine::Ref<engine::Object> listedIn_;
  std::size_t listIndex_ = 0;  // position in the group's item list
};

// The common item: a start index and the strip's triangles; channels written by subclasses.
class Rects : public IRects {
 public:
  int StartIndex() const override { return startIndex; }
  void SetStartIndex(int value) override { startIndex = value; }
  void FillVertices(std::vector<engine::Vector3>&) override {}
  void FillUVs(std::vector<engine::Vector2>&) override {}
  void FillColor(std::vector<engine::Color>&) override {}
  void FillUV2s(std::vector<engine::Vector2>&) override {}
  // Per segment k, with t = start + 2k: (t, t + 2, t + 1) and (t + 1, t + 2, t + 3).
  void AddTriangles(std::vector<int>& triangles) override;

  bool IsActive() const { return startIndex >= 0; }
  // Joins (Add) or leaves (Remove) the group, only when the value differs from IsActive.
  void SetActive(bool value, RectsGroup* group);

  int startIndex = -1;
};
