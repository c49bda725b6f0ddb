#pragma once
// Sets the screen size for one test and puts the previous one back after it.
#include "platform/core/application.h"

namespace testsupport {

class ScreenSize {
 public:
  ScreenSize(int width, int height) : width_(engine::Screen::width()), height_(engine::Screen::height()) {
    engine::Screen::setResolution(width, height);
  }
  ~ScreenSize() { engine::Screen::setResolution(width_, height_); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

 private:
  int width_, height_;
};

}  // namespace testsupport
