#pragma once
// One reset of every process-wide singleton of the client and of the engine layer, so that a test
// starts, and leaves the next test, as a fresh process would: the managers and their statics
// (sign-on, script state, bundles and the front door, dialogs, analytics and support, settings,
// texts, the file log and the debug switch), the platform's programmable services, preferences,
// resources, resident assets, device facts and application paths.
//
// A fixture holds a SingletonReset as a member declared right after its temporary folder: the
// reset runs before the fixture's own setup and after its teardown, and before the folder goes.
// Anything that calls back into the fixture (a print sink, a link) is unhooked in the teardown
// when the fixture's members go first. The scene world itself (objects, scenes, frame tasks,
// clocks) is the FrameDriver's to reset.
//
// A new process-wide singleton (a static instance, a static table, hooks that tests replace) adds
// its reset to ResetSingletons() and nowhere else; fixtures do not list resets by hand.
namespace testsupport {

// Resets everything listed above, higher layers first (their resets may still use the lower ones).
void ResetSingletons();

class SingletonReset {
 public:
  SingletonReset() { ResetSingletons(); }
  ~SingletonReset() { ResetSingletons(); }
  SingletonReset(const SingletonReset&) = delete;
  SingletonReset& operator=(const SingletonReset&) = delete;
};

}  // namespace testsupport
