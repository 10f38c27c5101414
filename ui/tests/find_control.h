// The window tests reach every control by the object name the window gives it.
#pragma once

#include <QComboBox>
#include <QLineEdit>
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

// The text box a box's name stands for: for the diameter list, the list's own box.
inline QLineEdit* FindTextBox(const QWidget& window, const QString& name) {
  if (name == QStringLiteral("Combo1")) return FindControl<QComboBox>(window, name)->lineEdit();
  return FindControl<QLineEdit>(window, name);
}

// Where the keys for that box go: the diameter list takes them itself and hands them on.
inline QWidget* FindKeyTarget(const QWidget& window, const QString& name) {
  if (name == QStringLiteral("Combo1")) return FindControl<QComboBox>(window, name);
  return FindControl<QLineEdit>(window, name);
}

}  // namespace kolvaran::ui::testing
