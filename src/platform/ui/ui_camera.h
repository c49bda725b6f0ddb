#pragma once
// The UI event camera: turns screen points into hits on box colliders and sends the touched
// object its notices ("OnClick", "OnDrop" with the dragged object).
//
// A camera looks along its object's forward axis from its position; a screen point (pixels from
// the bottom-left corner) maps to the camera's local plane with the screen centre at the origin,
// one pixel per unit. It sees colliders on the layers of `eventReceiverMask` whose entry lies
// between its near and far clip distances. Cameras are asked from the highest `depth` down; the
// first camera that sees anything decides, and among its hits the widget drawn on top (highest
// widget depth, then nearest) is taken.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/ui/ui_hook.h"

namespace engine {

class BoxCollider;

class UICamera : public MonoBehaviour {
 public:
  // What the camera's events hit: UI or world objects, with 3D or 2D colliders.
  enum class EventType { World3D, UI3D, World2D, UI2D };

  struct Hit {
    GameObject* gameObject = nullptr;
    BoxCollider* collider = nullptr;
    UICamera* camera = nullptr;
    Vector3 point;
    float distance = 0;
  };

  EventType eventType = EventType::UI3D;
  float depth = 0;  // draw and event order among cameras
  std::int64_t eventReceiverMask = -1;
  float nearClipPlane = -10;
  float farClipPlane = 10;

  // Global notices, raised before the object's own notice.
  static inline UIHook<GameObject*> onClick;
  static inline UIHook<GameObject*> onDragStart;
  static inline UIHook<GameObject*, Vector2> onDrag;
  static inline UIHook<GameObject*, GameObject*> onDragOver;
  static inline UIHook<GameObject*, GameObject*> onDragOut;
  static inline UIHook<GameObject*> onDragEnd;
  static inline UIHook<GameObject*, GameObject*> onDrop;

  // Enabled cameras, highest depth first.
  static std::vector<UICamera*> Cameras();
  // The first camera (by depth) whose event mask holds the layer; null when none.
  static UICamera* FindCameraForLayer(int layer);
  // The camera that draws the layer: UI cameras draw the layers they take events for. Unlike
  // FindCameraForLayer it also finds a disabled camera (on an active object), so that callers can
  // tell "nothing draws this" from "what draws this is switched off".
  static UICamera* FindCameraDrawingLayer(int layer);
  static bool Raycast(Vector2 screenPos, Hit& hit);
  static bool IsOverUI(Vector2 screenPos);
  // A tap at the point: the hooks, then "OnClick" to the touched object. Returns it (or null).
  static GameObject* Click(Vector2 screenPos);
  // `dragged` released over the point: the hooks, then "OnDrop" (argument: dragged) to the object
  // under it. Returns that object (or null).
  static GameObject* Drop(Vector2 screenPos, GameObject* dragged);
  // Forgets every hook handler (tests and restarts).
  static void ResetHooks();

  // The screen point of the last press, drag or release the cameras handled.
  static inline Vector2 lastEventPosition{0, 0};
  // Pixels a press must move before it becomes a drag.
  static inline float dragThreshold = 5;
  // The frame's pointer (the first touch, else the left mouse button) turned into notices of the
  // touched object: "OnPress" (true, then false), "OnDragStart", "OnDrag" (delta) and
  // "OnDragEnd" with the drag hooks and a drop where it ends, or a click (Click) when the release
  // is over the pressed object. The first camera runs it once per frame in its frame step.
  static void ProcessPointer();

  // Screen point (pixels, z = distance along the view) <-> world point, as the rays map them.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The world corners of the screen at a distance along the view: bottom-left, top-left,
  // top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners(float depth) const;

  // This camera's ray through a screen point.
  void ScreenPointToRay(Vector2 screenPos, Vector3& origin, Vector3& direction) const;
  bool RaycastThis(Vector2 screenPos, Hit& hit) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace engine
