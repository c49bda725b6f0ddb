#pragma once
// The built-in scene "GuideDemo" (torvik-client --scene GuideDemo): its script starts a forced
// guide of a story step and three click steps on the scene's buttons; the component below plays
// the player (it closes the story and clicks each target through the UI camera) and prints what
// happens: each step left, the arrow's size, the result and the unlock. A recorder then records
// one click and prints its step JSON, and the scene quits (exit code 0).
namespace demo {

// Registers the scene's component type with the engine (the host calls it before loading).
void RegisterGuideDemo();

}  // namespace demo
