// Whom the screen reader's extras reach on Linux (the result as a tab stop that takes the focus
// after a calculation), as the accessibility bus tells: a launcher and a registry of the test's
// own, on a private session bus (dbus-run-session), changed while the window is open.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <utility>

#include "ui/tests/window_test.h"

namespace {

// One client's interest in one kind of event, as the registry lists it.
struct Listener {
  QString client;
  QString event;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Listener& listener) {
  argument.beginStructure();
  argument << listener.client << listener.event;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Listener& listener) {
  argument.beginStructure();
  argument >> listener.client >> listener.event;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Listener)
Q_DECLARE_METATYPE(QList<Listener>)

namespace {

// What the desktop says: the two switches of the launcher's status, and whether a client of
// the registry listens for announcements.
struct Desktop {
  bool enabled = false;
  bool screenReaderEnabled = false;
  bool announcements = false;
};

class StatusAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
  Q_PROPERTY(bool IsEnabled READ IsEnabled)
  Q_PROPERTY(bool ScreenReaderEnabled READ ScreenReaderEnabled)

 public:
  StatusAdaptor(QObject* parent, const Desktop& desktop)
      : QDBusAbstractAdaptor(parent), desktop_(desktop) {}
  bool IsEnabled() const { return desktop_.enabled; }
  bool ScreenReaderEnabled() const { return desktop_.screenReaderEnabled; }

 private:
  const Desktop& desktop_;
};

// The accessibility bus is the session bus itself here: the registry sits beside the launcher.
class LauncherAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

 public:
  explicit LauncherAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

 public slots:
  QString GetAddress() const { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }
};

class RegistryAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.Registry")

 public:
  RegistryAdaptor(QObject* parent, const Desktop& desktop)
      : QDBusAbstractAdaptor(parent), desktop_(desktop) {}

 public slots:
  // The events Orca 48 and Orca 43 alike listen for, and Orca 48's announcements.
  QList<Listener> GetRegisteredEvents() const {
    const QString client = QStringLiteral(":1.99");
    QList<Listener> listeners = {{client, QStringLiteral("Object:StateChanged:Focused")},
                                 {client, QStringLiteral("Object:TextCaretMoved:")}};
    if (desktop_.announcements) listeners.append({client, QStringLiteral("Object:Announcement:")});
    return listeners;
  }

 private:
  const Desktop& desktop_;
};

// The launcher and the registry, on a connection of their own, as other processes would be.
class FakeBus {
 public:
  FakeBus() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {
    new StatusAdaptor(&launcher_, desktop_);
    new LauncherAdaptor(&launcher_);
    new RegistryAdaptor(&registry_, desktop_);
    if (!connection_.registerObject(QStringLiteral("/org/a11y/bus"), &launcher_) ||
        !connection_.registerObject(QStringLiteral("/org/a11y/atspi/registry"), &registry_) ||
        !connection_.registerService(QStringLiteral("org.a11y.Bus")) ||
        !connection_.registerService(QStringLiteral("org.a11y.atspi.Registry"))) {
      qFatal("the test's launcher did not start: is there a session bus (dbus-run-session)?");
    }
  }
  ~FakeBus() { QDBusConnection::disconnectFromBus(kName); }
  FakeBus(const FakeBus&) = delete;
  FakeBus& operator=(const FakeBus&) = delete;

  // Says what changed, as the launcher and the registry do.
  void Set(const Desktop& desktop) {
    const Desktop before = std::exchange(desktop_, desktop);
    QVariantMap changed;
    if (before.enabled != desktop.enabled) changed[QStringLiteral("IsEnabled")] = desktop.enabled;
    if (before.screenReaderEnabled != desktop.screenReaderEnabled) {
      changed[QStringLiteral("ScreenReaderEnabled")] = desktop.screenReaderEnabled;
    }
    if (!changed.isEmpty()) {
      QDBusMessage signal = QDBusMessage::createSignal(
          QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
          QStringLiteral("PropertiesChanged"));
      signal << QStringLiteral("org.a11y.Status") << changed << QStringList();
      connection_.send(signal);
    }
    if (before.announcements != desktop.announcements) {
      QDBusMessage signal = QDBusMessage::createSignal(
          QStringLiteral("/org/a11y/atspi/registry"), QStringLiteral("org.a11y.atspi.Registry"),
          desktop.announcements ? QStringLiteral("EventListenerRegistered")
                                : QStringLiteral("EventListenerDeregistered"));
      signal << QStringLiteral(":1.99") << QStringLiteral("Object:Announcement:");
      connection_.send(signal);
    }
  }

 private:
  static inline const QString kName = QStringLiteral("kolvaran-test-launcher");
  Desktop desktop_;
  QObject launcher_;
  QObject registry_;
  QDBusConnection connection_;
};

// Qt's accessibility as its AT-SPI bridge turns it on: for any client of the bus.
void SetPlatformAccessibility(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

constexpr bool kAnnouncingQt = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

}  // namespace

Q_DECLARE_METATYPE(Desktop)

class ScreenReaderModeTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  std::unique_ptr<FakeBus> bus_;

  QLabel* Result() const { return Find<QLabel>(QStringLiteral("Label10")); }
  QPushButton* Command1() const { return Find<QPushButton>(QStringLiteral("Command1")); }
  bool Extras() const { return Result()->focusPolicy() != Qt::NoFocus; }

  // The stops from the straight length round to it again.
  QStringList TabWalk() const {
    Find<QLineEdit>(QStringLiteral("Text1"))->setFocus();
    QStringList names;
    for (int step = 0; step < 14; ++step) {
      names << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget()->objectName() == QStringLiteral("Text1")) break;
    }
    return names;
  }
  static QStringList Stops(bool extras) {
    QStringList stops = {"Text1", "Combo1", "Command1", "Text2", "Text3", "Text4",
                         "Text5", "Text6",  "Text7",    "Text8", "Text9"};
    if (extras) stops.insert(3, QStringLiteral("Label10"));
    return stops;
  }
  // Where the focus is after Hesapla, pressed with Space as a keyboard user does.
  QWidget* FocusAfterCalculation() const {
    Command1()->setFocus();
    QTest::keyClick(Command1(), Qt::Key_Space);
    return QApplication::focusWidget();
  }
  // Waits until the window has heard the desktop's change; the mode it leaves is the other one.
  bool Change(const Desktop& desktop, bool extras) {
    bus_->Set(desktop);
    return QTest::qWaitFor([&] { return Extras() == extras; }, 5000);
  }

 private slots:
  void initTestCase() {
    qDBusRegisterMetaType<Listener>();
    qDBusRegisterMetaType<QList<Listener>>();
  }
  void init() {
    bus_ = std::make_unique<FakeBus>();
    SetPlatformAccessibility(true);
    OpenWindow();
  }
  void cleanup() {
    WindowTest::cleanup();
    bus_.reset();
    SetPlatformAccessibility(false);
  }

  // Each desktop is reached from one that gives the other mode, while the window is open, and
  // left again: the tab stops and the focus after a calculation follow both ways.
  void extrasFollowTheDesktop_data() {
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("extras");
    QTest::newRow("nothing asked for") << Desktop{} << false;
    // The accessibility switch, a magnifier, Orca 43 or 48 started by hand: where Orca 48 is the
    // desktop's screen reader it would listen for announcements, and a sighted user keeps the
    // seed's window; with an older Qt the two cannot be told apart and the blind user wins.
    QTest::newRow("accessibility switch alone") << Desktop{true, false, false} << !kAnnouncingQt;
    QTest::newRow("screen-reader switch") << Desktop{true, true, false} << true;
    QTest::newRow("screen-reader switch, launcher's IsEnabled off")
        << Desktop{false, true, false} << true;
    QTest::newRow("a client listens for announcements (Orca 48 by hand)")
        << Desktop{true, false, true} << true;
  }
  void extrasFollowTheDesktop() {
    QFETCH(Desktop, desktop);
    QFETCH(bool, extras);
    const Desktop other = extras ? Desktop{} : Desktop{true, true, true};
    QVERIFY2(Change(other, !extras), "the window did not take the other mode first");
    QVERIFY2(Change(desktop, extras), "the window did not follow the desktop's change");
    QCOMPARE(TabWalk(), Stops(extras));
    QCOMPARE(FocusAfterCalculation(), extras ? static_cast<QWidget*>(Result()) : Command1());
    QVERIFY2(Change(other, !extras), "the window did not follow the change back");
    QCOMPARE(TabWalk(), Stops(!extras));
    QCOMPARE(FocusAfterCalculation(), extras ? Command1() : static_cast<QWidget*>(Result()));
  }

  // A screen reader that quits while the result has the focus gives it back to the button.
  void readerLeavingGivesTheFocusBack() {
    QVERIFY(Change({true, true, true}, true));
    QCOMPARE(FocusAfterCalculation(), Result());
    QVERIFY(Change({}, false));
    QCOMPARE(QApplication::focusWidget(), Command1());
  }

  // Without Qt's accessibility no client sees the window, whatever the desktop says.
  void nothingWithoutQtsAccessibility() {
    QVERIFY(Change({true, true, true}, true));
    SetPlatformAccessibility(false);
    QVERIFY(!Extras());
    SetPlatformAccessibility(true);
    QVERIFY(Extras());
  }
};

QTEST_MAIN(ScreenReaderModeTest)
#include "screen_reader_mode_test.moc"
