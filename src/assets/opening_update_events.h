#pragma once
// What the opening update tells the progress screen (and anyone else who listens), raised on the
// main thread: its phase steps, the size progress of the required downloads and the count
// progress of the required tasks. The updater owns one of these; listeners add and remove their
// handlers.
#include <string>

#include "core/callbacks.h"

enum class OpeningUpdatePhase {
  Unknown = 0,
  ManifestSuccess = 1,
  ManifestFail = 2,
  DownloadSuccess = 3,
  Exception = 4
};

struct OpeningUpdateEvents {
  // (phase, info): info is the failure text for ManifestFail and Exception.
  TorvikHot::Callback2<OpeningUpdatePhase, std::string> PhaseStep;
  // (downloaded KB, total KB, bundle name).
  TorvikHot::Callback<float, float, std::string> DownloadingProcess;
  // (tasks done, tasks required, bundle name).
  TorvikHot::Callback<int, int, std::string> Downloading;
};
