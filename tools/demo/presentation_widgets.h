#pragma once
// The dialog, toast and radar-chart lines of the "PresentationDemo" scene.
#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

namespace demo {

// Takes the dialog and toast templates out of the package's "global_p" bundle, shows a two-button
// box, presses its first button, then shows a toast and waits until it has gone.
engine::Task ShowBoxAndToast(engine::MonoBehaviour* host);
// Draws a five-spoke radar chart and prints its vertices and index count.
void PrintRadarChart();

}  // namespace demo
