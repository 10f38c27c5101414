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

// Whether the box inside the diameter list, where the focus lands, carries the list's name. A
// Windows screen reader reads the focused object's own name; an AT-SPI one names the box by its
// caption through the label relation, and reads an empty box's own name as its text.
bool InnerBoxTakesFieldName();

}  // namespace kolvaran::ui
