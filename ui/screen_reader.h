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
// caption through the label relation, and reads an empty box's own name as its text. Where it
// does not (AT-SPI), the list itself has an interface of our own, named by its text alone, and
// marks no entry that its box does not show: Orca reads the list's name, or its marked entry,
// as the list's value. Where it does (Windows), the list keeps Qt's interface and marking.
bool InnerBoxTakesFieldName();

}  // namespace kolvaran::ui
