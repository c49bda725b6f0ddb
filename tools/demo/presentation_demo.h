#pragma once
// The built-in scene "PresentationDemo" (torvik-client --scene PresentationDemo): prints a dialog
// box and a toast, what the presentation layer does with an emoji label and an Arabic label (code
// points before and after), a touch timeline turned into gesture calls, the sound player's play,
// refusal and fade, a radar chart's vertices, and the screen effects' material values and
// render-image counts; then the scene quits (exit code 0).
namespace demo {

// Registers the scene's component type with the engine (the host calls it before loading).
void RegisterPresentationDemo();

}  // namespace demo
