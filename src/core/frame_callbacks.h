#pragma once
// Callbacks keyed by a minimum frame, each fired at most once per playback loop: a player calls
// NewLoop when playback wraps and TryCall with every new frame index. Entries fire in order of
// first registration (not of frame) and are never removed. Main thread only.
#include <deque>
#include <map>
#include <vector>

#include "core/callbacks.h"

class FrameCallbacks {
 public:
  using CallBack = TorvikHot::Delegate<void()>;

  class FrameCallbackDesc {
   public:
    bool Called = false;
    // Moves the callback to the end of this entry's chain (at most once in it).
    void AddCallBack(const CallBack& callBack);
    void RemoveCallBack(const CallBack& action);
    // Marks the entry and invokes the chain; nothing for an empty chain.
    void Call();
    const CallBack& callBack() const { return _callBack; }

   private:
    CallBack _callBack;
  };

  void AddCallback(int minFrame, const CallBack& callBack);
  // From every entry; entries stay.
  void RemoveCallback(const CallBack& callBack);
  void NewLoop();
  // Fires every entry at or below `currentFrame` not yet called in this loop and not empty.
  // Entries added by a callback during the walk are visited in the same walk.
  void TryCall(int currentFrame);

  const std::vector<int>& minFrames() const { return _minFrames; }
  const FrameCallbackDesc* Find(int minFrame) const;

 private:
  std::map<int, FrameCallbackDesc*> _callbacks;
  std::vector<int> _minFrames;
  std::deque<FrameCallbackDesc> _descs;  // stable addresses; parallel to _minFrames
};
