#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>
#include <utility>

#include "ui/screen_reader.h"

namespace kolvaran::ui {
namespace {

// The accessibility bus's launcher, on the session bus: its status says whether the desktop
// asked for assistive technologies (IsEnabled: the accessibility switch, a magnifier, an
// on-screen keyboard, any client of the tree, and Orca started by hand) and whether its
// screen-reader switch is on (ScreenReaderEnabled).
const QString kLauncher = QStringLiteral("org.a11y.Bus");
const QString kLauncherPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The registry on the accessibility bus keeps which events each client listens for.
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
// An announcement is there to be spoken or shown in braille: no magnifier or keyboard asks for
// it, and Orca 48 does. Orca 43 does not, and sets only IsEnabled when started by hand.
const QString kAnnouncementEvent = QStringLiteral("Object:Announcement:");
// Qt 6.8 sends announcements, and the desktops that ship it have screen readers that listen for
// them (Debian 13, Orca 48): there, IsEnabled without a listener is not a screen reader. With an
// older Qt, a screen reader started by hand looks like a magnifier, and the blind user wins.
constexpr bool kReadersListenForAnnouncements = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
constexpr int kAskMilliseconds = 2000;

enum class Launcher {
  Absent,   // no session bus, or no launcher on it: Qt's bridge was forced on
  Waiting,  // asked, not answered yet
  Answered,
};

struct BusStatus {
  Launcher launcher = Launcher::Absent;
  bool enabled = false;
  bool screenReaderEnabled = false;
  bool announcementsHeard = false;
};

// The one question. Qt's accessibility must be active for any client to see the window at all.
bool ScreenReaderRuns(bool accessible, const BusStatus& bus) {
  if (!accessible || bus.launcher == Launcher::Waiting) return false;
  if (bus.launcher == Launcher::Absent) return true;
  if (bus.screenReaderEnabled || bus.announcementsHeard) return true;
  return bus.enabled && !kReadersListenForAnnouncements;
}

bool ListensForAnnouncements(const QDBusArgument& events) {
  bool found = false;
  events.beginArray();
  while (!events.atEnd()) {
    QString client;
    QString event;
    events.beginStructure();
    events >> client >> event;
    events.endStructure();
    if (event.compare(kAnnouncementEvent, Qt::CaseInsensitive) == 0) found = true;
  }
  events.endArray();
  return found;
}

// Asks the launcher and the registry again whenever either says something changed, without
// blocking the window: every answer comes back to the event loop.
class BusWatch : public QObject, public ScreenReaderWatch, private QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  explicit BusWatch(std::function<void(bool)> changed)
      : changed_(std::move(changed)),
        accessible_(QAccessible::isActive()),
        session_(QDBusConnection::sessionBus()),
        registryName_(QStringLiteral("kolvaran-registry-%1").arg(reinterpret_cast<quintptr>(this))),
        registry_(registryName_) {
    if (session_.isConnected()) status_.launcher = Launcher::Waiting;
    running_ = ScreenReaderRuns(accessible_, status_);
    changed_(running_);
    QAccessible::installActivationObserver(this);
    if (!session_.isConnected()) return;
    session_.connect(kLauncher, kLauncherPath, kProperties, QStringLiteral("PropertiesChanged"),
                     this, SLOT(AskStatus()));
    auto* launcher = new QDBusServiceWatcher(kLauncher, session_,
                                             QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(launcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
      DropRegistry();
      AskStatus();
    });
    AskStatus();
  }
  ~BusWatch() override {
    QAccessible::removeActivationObserver(this);
    DropRegistry();
  }

 private slots:
  void AskStatus() {
    QDBusMessage ask = QDBusMessage::createMethodCall(kLauncher, kLauncherPath, kProperties,
                                                      QStringLiteral("GetAll"));
    ask << kStatus;
    OnReply(session_.asyncCall(ask, kAskMilliseconds), [this](const QDBusMessage& reply) {
      const bool answered = reply.type() == QDBusMessage::ReplyMessage;
      const QVariantMap properties =
          answered ? qdbus_cast<QVariantMap>(reply.arguments().value(0)) : QVariantMap();
      status_.launcher = answered ? Launcher::Answered : Launcher::Absent;
      status_.enabled = properties.value(QStringLiteral("IsEnabled")).toBool();
      status_.screenReaderEnabled =
          properties.value(QStringLiteral("ScreenReaderEnabled")).toBool();
      if (!answered) status_.announcementsHeard = false;
      Decide();
      if (answered && !registry_.isConnected()) FindRegistry();
    });
  }

  void AskRegistry() {
    if (!registry_.isConnected()) return;
    QDBusMessage ask = QDBusMessage::createMethodCall(kRegistry, kRegistryPath, kRegistry,
                                                      QStringLiteral("GetRegisteredEvents"));
    OnReply(registry_.asyncCall(ask, kAskMilliseconds), [this](const QDBusMessage& reply) {
      status_.announcementsHeard =
          reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
          ListensForAnnouncements(reply.arguments().at(0).value<QDBusArgument>());
      Decide();
    });
  }

 private:
  template <typename Handle>
  void OnReply(const QDBusPendingCall& call, Handle handle) {
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [handle](QDBusPendingCallWatcher* done) {
              handle(done->reply());
              done->deleteLater();
            });
  }

  // The registry lives on the accessibility bus, whose address the launcher gives.
  void FindRegistry() {
    QDBusMessage ask = QDBusMessage::createMethodCall(kLauncher, kLauncherPath, kLauncher,
                                                      QStringLiteral("GetAddress"));
    OnReply(session_.asyncCall(ask, kAskMilliseconds), [this](const QDBusMessage& reply) {
      if (reply.type() != QDBusMessage::ReplyMessage || registry_.isConnected()) return;
      const QString address = reply.arguments().value(0).toString();
      if (address.isEmpty()) return;
      registry_ = QDBusConnection::connectToBus(address, registryName_);
      if (!registry_.isConnected()) return;
      for (const char* signal : {"EventListenerRegistered", "EventListenerDeregistered"}) {
        registry_.connect(kRegistry, kRegistryPath, kRegistry, QString::fromLatin1(signal), this,
                          SLOT(AskRegistry()));
      }
      // A client that ends without deregistering takes its listeners along.
      registry_.connect(QStringLiteral("org.freedesktop.DBus"),
                        QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                        this, SLOT(AskRegistry()));
      AskRegistry();
    });
  }

  void DropRegistry() {
    if (registry_.isConnected()) QDBusConnection::disconnectFromBus(registryName_);
    registry_ = QDBusConnection(registryName_);
    status_.announcementsHeard = false;
  }

  void accessibilityActiveChanged(bool active) override {
    accessible_ = active;
    Decide();
  }

  void Decide() {
    const bool running = ScreenReaderRuns(accessible_, status_);
    if (running == running_) return;
    running_ = running;
    changed_(running_);
  }

  std::function<void(bool)> changed_;
  bool accessible_;
  BusStatus status_;
  bool running_ = false;
  QDBusConnection session_;
  QString registryName_;
  QDBusConnection registry_;
};

}  // namespace

bool InnerBoxTakesFieldName() {
  return false;
}

std::unique_ptr<ScreenReaderWatch> WatchScreenReader(std::function<void(bool)> changed) {
  return std::make_unique<BusWatch>(std::move(changed));
}

}  // namespace kolvaran::ui

#include "screen_reader_accessibility.moc"
