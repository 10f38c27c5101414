// The window tests reach every control by the object name the window gives it.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace kolvaran::ui::testing {

// A missing control ends the test run: every later check would only repeat the failure.
template <typename T>
T* FindControl(const QWidget& window, const QString& name) {
  T* widget = window.findChild<T*>(name);
  if (widget == nullptr) qFatal("no control named %s", qPrintable(name));
  return widget;
}

}  // namespace kolvaran::ui::testing
