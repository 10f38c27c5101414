#include <QAccessible>
#include <utility>

#include "ui/screen_reader.h"

namespace kolvaran::ui {
namespace {

// AT-SPI's bus tells Qt whether a screen reader is listening; Qt's accessibility is active only
// while one is.
class AccessibilityWatch : public ScreenReaderWatch, private QAccessible::ActivationObserver {
 public:
  explicit AccessibilityWatch(std::function<void(bool)> changed) : changed_(std::move(changed)) {
    changed_(QAccessible::isActive());
    QAccessible::installActivationObserver(this);
  }
  ~AccessibilityWatch() override { QAccessible::removeActivationObserver(this); }

 private:
  void accessibilityActiveChanged(bool active) override { changed_(active); }

  std::function<void(bool)> changed_;
};

}  // namespace

bool InnerBoxTakesFieldName() {
  return false;
}

std::unique_ptr<ScreenReaderWatch> WatchScreenReader(std::function<void(bool)> changed) {
  return std::make_unique<AccessibilityWatch>(std::move(changed));
}

}  // namespace kolvaran::ui
