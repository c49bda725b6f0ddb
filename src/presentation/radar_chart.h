#pragma once
// Radar (spider) charts drawn as meshes in the widget's local x-y plane: one spoke per value, the
// value the distance of the polygon's corner along its spoke. Angles are degrees, 0 along +x and
// counted anticlockwise; spokes are laid out clockwise from the start angle.
//
// RadarChart draws a filled polygon with an inner band of constant width along its edges, mitred
// at the corners. It either makes its own triangles and texture coordinates or takes them from an
// authored template mesh that holds five vertices per edge (outer end, outer start, inner start,
// inner end, centre), which leaves room for five spokes at most. The band offset is computed as if
// neighbouring spokes were 72 degrees apart, whatever the spoke count: authored charts are
// pentagons, and their art was drawn to that rule.
//
// RadarChartV1 draws a fan polygon plus an outline band of constant width, drawn by a child
// "outLine". It draws only when a value is set.
//
// Values: spoke k reads the list's entry k, or entry 0 beyond the list (so with as many values as
// spokes the polygon closes on spoke 0). No spokes or no values draw nothing.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/scene/mono_behaviour.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

// The direction of spoke k of `sides` spokes starting at `startDegrees`.
engine::Vector3 RadarSpoke(float startDegrees, int k, int sides);

class RadarChart : public engine::MonoBehaviour {
 public:
  static constexpr int kTemplateSpokes = 5;

  // Authored.
  engine::Ref<engine::MeshFilter> m_MeshFilter;  // receives the chart; without it nothing is drawn
  float m_Roatation = 90;                        // angle of spoke 0 (90: straight up)
  int m_Sides = 3;
  std::vector<float> m_DistanceList;
  engine::Vector3 m_Origin;
  float m_lineWidth = 1;
  float m_linePercent = 0;                       // inset of the band's texture coordinates
  bool m_needNewMesh = false;                    // true: own triangles and texture coordinates
  engine::Ref<engine::MeshFilter> m_sharedMesh;  // holds the template mesh

  // Script operations. An index outside the list, or a list of another length, changes nothing.
  void SetDistanceByIndex(int index, float value);
  void SetDistance(const std::vector<float>& values);
  int GetSides() const { return m_Sides; }
  // The tip of that spoke before mitring (x and y).
  engine::Vector2 GetPointByIndex(int index) const;

  // Draws again. Template mode throws std::out_of_range with more than five spokes and
  // std::runtime_error without a template mesh (authoring errors); the mesh is then unchanged.
  void Draw();

  const std::shared_ptr<engine::Mesh>& mesh() const { return m_Mesh; }
  const std::vector<engine::Vector3>& vertices() const { return m_vertices; }
  const std::vector<engine::Vector2>& uv() const { return m_uv; }
  const std::vector<int>& triangles() const { return m_triangles; }

 protected:
  void Awake() override { Draw(); }

 private:
  float Value(int k) const;
  // Vertex index n wrapped over 1 ... N - 1 (the centre is never addressed).
  int Wrap(int n) const;
  void Mitre();
  void SetUV();
  void FromTemplate();

  std::shared_ptr<engine::Mesh> m_Mesh;
  std::vector<engine::Vector3> m_vertices;
  std::vector<engine::Vector2> m_uv;
  std::vector<int> m_triangles;
};

class RadarChartV1 : public engine::MonoBehaviour {
 public:
  static constexpr const char* kOutlineName = "outLine";

  // Authored.
  engine::Ref<engine::MeshFilter> m_MeshFilter;
  float m_Rotation = 90;
  int m_Sides = 4;
  std::vector<float> m_DistanceList;
  engine::Vector3 m_Origin;
  float m_OutLine = 5;  // width of the outline band, never below 0
  std::shared_ptr<engine::Material> m_OutLineMaterial;

  void SetDistanceByIndex(int index, float value);
  void SetDistance(const std::vector<float>& values);
  int GetSides() const { return m_Sides; }

  // Draws again (nothing while the object is inactive). Neighbouring edges that are parallel give
  // no outline corner: the outline is then refused with std::out_of_range, the fill stays drawn.
  void Draw();

  const std::shared_ptr<engine::Mesh>& mesh() const { return m_Mesh; }
  const std::shared_ptr<engine::Mesh>& outlineMesh() const { return outlineMesh_; }
  engine::Renderer* outlineRenderer() const { return m_outLineMeshRender.get(); }

 private:
  float Value(int k) const;
  void DrawOutline(const std::vector<engine::Vector3>& fill);

  std::shared_ptr<engine::Mesh> m_Mesh;
  engine::Ref<engine::Renderer> m_outLineMeshRender;
  std::shared_ptr<engine::Mesh> outlineMesh_;  // one mesh, refilled on every draw
};
