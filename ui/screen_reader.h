// Whether a screen reader runs, as the platform says it. Only then is the result a tab stop that
// takes the focus after every calculation.
#pragma once

#include <functional>
#include <memory>

namespace kolvaran::ui {

class ScreenReaderWatch {
 public:
  virtual ~ScreenReaderWatch() = default;
};

// Calls changed with the current state at once, and again whenever it changes while the watch
// lives. Needs a QApplication.
std::unique_ptr<ScreenReaderWatch> WatchScreenReader(std::function<void(bool running)> changed);

}  // namespace kolvaran::ui
