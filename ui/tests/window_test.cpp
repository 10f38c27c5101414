#include "ui/tests/window_test.h"

#include <QGuiApplication>
#include <QtTest>

namespace kolvaran::ui::testing {

void WindowTest::OpenWindow() {
  form_.reset();
  form_ = std::make_unique<Form1>();
  form_->show();
  // Wayland lets no client activate its own window: there, shown is all a test can wait for.
  if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    return;
  }
  // An X server without a window manager gives a new window no focus by itself.
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void WindowTest::AddLongBoxRows() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"Text1", "Combo1"}) QTest::newRow(name) << name;
}

}  // namespace kolvaran::ui::testing
