// Windows' screen-reader flag changed while the window runs: the window hears of it through
// WM_SETTINGCHANGE and reads the flag again. The flag is set from this very process: Wine keeps
// every other process's system settings from its first read, so another process's change would
// reach the window but not its SPI_GETSCREENREADER.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ui/form1.h"
#include "ui/shipped_fonts.h"
#include "ui/tests/find_control.h"

using kolvaran::ui::Form1;
using kolvaran::ui::testing::FindControl;

class ScreenReaderFlagTest : public QObject {
  Q_OBJECT

 private:
  // As a screen reader sets it: kept, and every window told (without SPIF_UPDATEINIFILE Wine
  // tells none). The windows of this thread are told before the call returns.
  static bool SetFlag(bool on) {
    return SystemParametersInfoW(SPI_SETSCREENREADER, on ? TRUE : FALSE, nullptr,
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
  }

 private slots:
  // With the machine's fonts hidden, the window has only its own.
  void initTestCase() {
    kolvaran::ui::RegisterShippedFonts(QCoreApplication::applicationDirPath());
  }
  void cleanup() { QVERIFY(SetFlag(false)); }

  void resultFollowsTheFlag() {
    QVERIFY(SetFlag(false));
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* result = FindControl<QLabel>(form, QStringLiteral("Label10"));
    auto* button = FindControl<QPushButton>(form, QStringLiteral("Command1"));
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);

    QVERIFY(SetFlag(true));
    QCOMPARE(result->focusPolicy(), Qt::TabFocus);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), result);

    // The reader gone, the focus goes back to where the window without one keeps it.
    QVERIFY(SetFlag(false));
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), button);
  }
};

QTEST_MAIN(ScreenReaderFlagTest)
#include "screen_reader_flag_test.moc"
