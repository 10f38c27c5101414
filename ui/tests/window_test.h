// What every window test starts from: a window of its own for each test function, shown and
// active, closed after it, and the window's controls found by name.
#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>

#include "ui/form1.h"
#include "ui/tests/find_control.h"

namespace kolvaran::ui::testing {

// A test that needs more around each function has its own init or cleanup slot, which Qt Test
// calls instead of these, and calls these from it.
class WindowTest : public QObject {
  Q_OBJECT

 protected:
  // A new window in place of the current one, shown; a test that fails here ends.
  void OpenWindow();

  template <typename T>
  T* Find(const QString& name) const {
    return FindControl<T>(*form_, name);
  }
  // The text box a box's name stands for, and where its keys go (ui/tests/find_control.h).
  QLineEdit* Box(const QString& name) const { return FindTextBox(*form_, name); }
  QWidget* Keys(const QString& name) const { return FindKeyTarget(*form_, name); }
  // A "name" column, and a row for each box without a length limit: the straight length and the
  // diameter list's box.
  static void AddLongBoxRows();

  std::unique_ptr<Form1> form_;

 protected slots:
  void init() { OpenWindow(); }
  void cleanup() { form_.reset(); }
};

// Qt's interface for a widget as such, which the window's own ones start from: what a widget
// answers where ours leave the question to Qt.
class PlainWidgetAccessible : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  ~PlainWidgetAccessible() override = default;
};

}  // namespace kolvaran::ui::testing
