#pragma once
// A textured ribbon through a list of points, flat in the horizontal plane with mitred joints;
// its texture runs along it and can scroll. All ribbons of one material are items of one shared
// strip-mesh group, so any number of them draws in one call.
//
//   auto line = PathLine::Create("march.mat", 1, 1, 1);  // width, repeats per width, v size
//   line->Initiate(from, to);                            // a straight line (long ones get inner points)
//   line->set_Speed(2);                                  // scroll speed, in the second UVs
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"
#include "worldmap/rects.h"

namespace engine {
class Material;
}

class PathLine : public Rects {
 public:
  // A straight line gets at most this many inner points.
  static constexpr int kMaxInnerPoints = 65535;

  static std::shared_ptr<PathLine> Create(const std::string& matRes, float width, float uScale, float vSize);
  static std::shared_ptr<PathLine> Create(RectsGroup* group, float width, float uScale, float vSize);
  static std::shared_ptr<engine::Material> GetMaterial(const std::string& matRes);

  // The points of a straight line from `from` to `to`, inner points every width * 2048 / uScale.
  void Initiate(engine::Vector3 from, engine::Vector3 to);
  // Rebuilds the ribbon; a list of one point is refused (std::invalid_argument) and leaves the
  // ribbon out of its group without vertices.
  void Initiate(const std::vector<engine::Vector3>& points, float startU);
  // The scripts' shared point buffer.
  static void InitiatePrepare();
  static void InitiateAdd(float x, float y, float z);
  void InitiatePush();
  void InitiateByBytes(std::string_view bytes, float startU);

  bool active() const { return IsActive(); }
  void set_active(bool value);
  engine::Color Color() const { return color_; }
  void set_Color(engine::Color value);
  float Speed() const { return speed_; }
  void set_Speed(float value);
  RectsGroup* Group() const;

  int Segments() const override { return static_cast<int>(vertices_.size()) / 2 - 1; }
  void FillVertices(std::vector<engine::Vector3>& vertices) override;
  void FillUVs(std::vector<engine::Vector2>& uv) override;
  void FillColor(std::vector<engine::Color>& colors) override;
  void FillUV2s(std::vector<engine::Vector2>& uv2) override;
  // Applied to every vertex as it is made; the plain ribbon keeps it.
  virtual engine::Vector3 GetVertice(engine::Vector3 v) { return v; }

  const std::vector<engine::Vector3>& vertices() const { return vertices_; }
  const std::vector<engine::Vector2>& uv() const { return uv_; }
  float startU() const { return startU_; }
  static std::vector<engine::Vector3>& tempList();

 protected:
  PathLine(RectsGroup* group, float width, float uScale, float vSize);

 private:
  void Build(const std::vector<engine::Vector3>& points);
  std::shared_ptr<PathLine> self() { return std::static_pointer_cast<PathLine>(shared_from_this()); }

  float speed_ = 1;
  std::vector<engine::Vector3> vertices_;
  std::vector<engine::Vector2> uv_;
  engine::Color color_ = engine::Color::white();
  float startU_ = 0;
  float width_;
  float uScale_;
  float vSize_;
  engine::Ref<engine::Object> group_;
};
