#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <utility>

#include "ui/screen_reader.h"

namespace kolvaran::ui {
namespace {

// Qt's accessibility turns active for any UI Automation or MSAA client, and many that are not
// screen readers stay connected; NVDA, JAWS and Narrator set Windows' own flag instead.
bool FlagSet() {
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) != FALSE && on != FALSE;
}

class FlagWatch : public ScreenReaderWatch, private QAbstractNativeEventFilter {
 public:
  explicit FlagWatch(std::function<void(bool)> changed)
      : changed_(std::move(changed)), running_(FlagSet()) {
    changed_(running_);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~FlagWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

 private:
  // Every top-level window gets the change, and not every sender names the setting it changed:
  // any change is read again, and only a new state is passed on.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    if (static_cast<const MSG*>(message)->message != WM_SETTINGCHANGE) return false;
    const bool running = FlagSet();
    if (running != running_) {
      running_ = running;
      changed_(running_);
    }
    return false;
  }

  std::function<void(bool)> changed_;
  bool running_;
};

}  // namespace

bool InnerBoxTakesFieldName() {
  return true;
}

std::unique_ptr<ScreenReaderWatch> WatchScreenReader(std::function<void(bool)> changed) {
  return std::make_unique<FlagWatch>(std::move(changed));
}

}  // namespace kolvaran::ui
