#pragma once
// The render step of a frame (called by the frame loop after the after-frame step). Nothing is
// drawn; each camera that is enabled when its turn comes, in order of depth (ties in enabling
// order), raises on the enabled behaviours of its object, once per frame:
//   "OnPreCull"    before it culls
//   "OnPreRender"  before it renders
//   (the camera's draw point: where its draw list is recorded)
//   "OnPostRender" after it has rendered
//   then its command buffers before image effects, its image effects (image_effect.h), and its
//   command buffers after image effects and after everything
// Each step is logged in the render log (render_log.h).
// A notice reaches a behaviour through a method its type registers under that name, else through
// MonoBehaviour::ReceiveMessage (script hosts).
namespace engine {

class Camera;

class RenderPass {
 public:
  static void Run();
};

}  // namespace engine
