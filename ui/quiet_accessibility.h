// For changes Qt reports that leave nothing changed an assistive technology could show.
#pragma once

#include <QAccessible>

namespace kolvaran::ui {

// While it lives, the process's accessibility updates go nowhere: not to the platform's bridge
// (AT-SPI, UI Automation), nor to a handler installed before it, which it puts back.
class QuietAccessibility {
 public:
  QuietAccessibility() : previous_(QAccessible::installUpdateHandler(Drop)) {}
  ~QuietAccessibility() { QAccessible::installUpdateHandler(previous_); }
  QuietAccessibility(const QuietAccessibility&) = delete;
  QuietAccessibility& operator=(const QuietAccessibility&) = delete;

 private:
  static void Drop(QAccessibleEvent*) {}
  QAccessible::UpdateHandler previous_;
};

}  // namespace kolvaran::ui
