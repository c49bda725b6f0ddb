/*
 * Keeps one callback chain per minimum frame and fires the due ones as playback advances. The map
 * finds an entry by frame, while firing walks the deque and the frame list side by side, so both
 * must grow together.
 */
#include "core/frame_callbacks.h"

void FrameCallbacks::FrameCallbackDesc::AddCallBack(const CallBack& callBack) {
  _callBack -= callBack;
  _callBack += callBack;
}

void FrameCallbacks::FrameCallbackDesc::RemoveCallBack(const CallBack& action) { _callBack -= action; }

void FrameCallbacks::FrameCallbackDesc::Call() {
  // An empty entry stays unmarked, so a callback added to it later in the same loop can still
  // fire.
  if (_callBack.empty()) return;
  Called = true;
  // Runs a copy, because a callback may add to or remove from this entry while the chain is
  // running.
  CallBack chain = _callBack;
  chain();
}

void FrameCallbacks::AddCallback(int minFrame, const CallBack& callBack) {
  auto it = _callbacks.find(minFrame);
  if (it == _callbacks.end()) {
    _descs.emplace_back();
    _minFrames.push_back(minFrame);
    it = _callbacks.emplace(minFrame, &_descs.back()).first;
  }
  it->second->AddCallBack(callBack);
}

void FrameCallbacks::RemoveCallback(const CallBack& callBack) {
  for (FrameCallbackDesc& desc : _descs) desc.RemoveCallBack(callBack);
}

void FrameCallbacks::NewLoop() {
  for (FrameCallbackDesc& desc : _descs) desc.Called = false;
}

void FrameCallbacks::TryCall(int currentFrame) {
  // By index, re-reading the size: a callback may add entries (the deque keeps addresses).
  for (std::size_t i = 0; i < _descs.size(); ++i) {
    FrameCallbackDesc& desc = _descs[i];
    if (_minFrames[i] <= currentFrame && !desc.Called) desc.Call();
  }
}

const FrameCallbacks::FrameCallbackDesc* FrameCallbacks::Find(int minFrame) const {
  auto it = _callbacks.find(minFrame);
  return it == _callbacks.end() ? nullptr : it->second;
}
