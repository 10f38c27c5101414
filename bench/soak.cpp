// kolvaran_soak [CALCULATIONS [PASTES [PASTE-KIB]]]: drives the real window as a user does, with
// key and mouse events, and watches its memory. First CALCULATIONS calculations (a check of the
// worked example every 50), with resident and private memory every 1 000 and the growth per
// 1 000 after the first 1 000; then PASTES pastes of a random text of PASTE-KIB KiB into the
// straight length and the diameter in turn, each calculated and then replaced by a short text,
// with the memory at each step. Prints the slowest calculation of each phase. Runs on any Qt
// platform (offscreen, or xcb with the accessibility bridge on; see bench/soak.sh).
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form1.h"
#include "ui/shipped_fonts.h"
#include "ui/tests/find_control.h"

namespace {

using kolvaran::ui::testing::FindControl;

struct Memory {
  long residentKib = 0;
  long privateKib = 0;
  long dirtyKib = 0;
  long peakKib = 0;
};

// The kernel's own counts: resident set and peak from status, private pages from smaps_rollup.
// All private pages (clean, dirty, huge) include the libraries' clean pages, which turn shared
// and back whenever another program maps the same Qt; the dirty ones are the process's own.
long Field(const char* path, std::string_view name) {
  std::ifstream file(path);
  long total = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.compare(0, name.size(), name) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const char* first = line.data() + colon + 1;
    while (*first == ' ' || *first == '\t') ++first;
    long value = 0;
    std::from_chars(first, line.data() + line.size(), value);
    total += value;
  }
  return total;
}

Memory Measure() {
  QCoreApplication::processEvents();
  return {Field("/proc/self/status", "VmRSS"), Field("/proc/self/smaps_rollup", "Private_"),
          Field("/proc/self/smaps_rollup", "Private_Dirty"), Field("/proc/self/status", "VmHWM")};
}

// Least-squares growth in KiB per 1 000 calculations.
double Slope(const std::vector<double>& at, const std::vector<double>& kib) {
  const double n = static_cast<double>(at.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < at.size(); ++i) {
    sx += at[i];
    sy += kib[i];
    sxx += at[i] * at[i];
    sxy += at[i] * kib[i];
  }
  const double denominator = n * sxx - sx * sx;
  return denominator == 0 ? 0 : 1000 * (n * sxy - sx * sy) / denominator;
}

long Argument(int argc, char* argv[], int index, long fallback) {
  if (argc <= index) return fallback;
  long value = 0;
  const char* end = argv[index] + std::strlen(argv[index]);
  if (std::from_chars(argv[index], end, value).ptr != end || value < 0) {
    std::fprintf(stderr, "not a count: %s\n", argv[index]);
    std::exit(2);
  }
  return value;
}

class Driver {
 public:
  explicit Driver(kolvaran::ui::Form1& form) : form_(form) {}

  QLineEdit* Edit(const char* name) const {
    return FindControl<QLineEdit>(form_, QString::fromLatin1(name));
  }
  QComboBox* Combo() const { return FindControl<QComboBox>(form_, QStringLiteral("Combo1")); }
  QString Result() const { return FindControl<QLabel>(form_, QStringLiteral("Label10"))->text(); }

  void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
  }
  void Type(QLineEdit* box, const QString& text) {
    Click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    WaitFor([&] { return box->text() == text; }, "typing");
  }
  // Qt's accessibility bridge first offers every key to the assistive technologies over the bus
  // and hands it to the window when they answer, as it does for a screen reader's keys.
  template <typename Condition>
  static void WaitFor(Condition done, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 20000) {
        std::fprintf(stderr, "%s did not reach the window within 20 s\n", what);
        std::exit(1);
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
  }
  void Choose(int entry) {
    QComboBox* combo = Combo();
    combo->setFocus(Qt::TabFocusReason);
    while (combo->currentIndex() != entry) {
      const int from = combo->currentIndex();
      QTest::keyClick(combo, from < entry ? Qt::Key_Down : Qt::Key_Up);
      WaitFor([&] { return combo->currentIndex() != from; }, "an arrow key");
    }
  }
  // The button's click until the result is shown and every event it caused is handled.
  double Press() {
    QElapsedTimer timer;
    timer.start();
    Click(FindControl<QPushButton>(form_, QStringLiteral("Command1")));
    QCoreApplication::processEvents();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (ms > slowestMs_) slowestMs_ = ms;
    return ms;
  }
  double TakeSlowest() {
    const double slowest = slowestMs_;
    slowestMs_ = 0;
    return slowest;
  }

  // The worked example: DN 50, 25.5 m, one fitting of each kind.
  bool Check() {
    Choose(2);
    Type(Edit("Text1"), QStringLiteral("25.5"));
    for (const char* box : kCountBoxes) Type(Edit(box), QStringLiteral("1"));
    Press();
    return Result() == QStringLiteral(" 53.6");
  }
  // An everyday calculation: a new length, another diameter, one count changed.
  void Calculate(long i) {
    Type(Edit("Text1"), QString::number(i % 1000) + QStringLiteral(".5"));
    Choose(static_cast<int>(i % 7));
    Type(Edit(kCountBoxes[i % 8]), QString::number(i % 10));
    Press();
  }

  static constexpr const char* kCountBoxes[] = {"Text2", "Text3", "Text4", "Text5",
                                                "Text6", "Text7", "Text8", "Text9"};

 private:
  kolvaran::ui::Form1& form_;
  double slowestMs_ = 0;
};

QString RandomText(std::mt19937& random, long kib) {
  static const char16_t kAlphabet[] = u"0123456789.  eE-+abcxyz,ğüşıöçĞÜŞİÖÇ";
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 2);
  QString text;
  text.reserve(kib * 1024);
  long bytes = 0;
  while (bytes < kib * 1024) {
    const QChar c(kAlphabet[pick(random)]);
    text.append(c);
    bytes += c.unicode() < 128 ? 1 : 2;
  }
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  const long calculations = Argument(argc, argv, 1, 20000);
  const long pastes = Argument(argc, argv, 2, 8);
  const long pasteKib = Argument(argc, argv, 3, 4096);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  kolvaran::ui::RegisterShippedFonts(QCoreApplication::applicationDirPath());
  kolvaran::ui::Form1 form;
  form.show();
  if (!QTest::qWaitForWindowActive(&form, 20000)) {
    std::fprintf(stderr, "the window did not become active\n");
    return 1;
  }
  std::printf("platform %s, accessibility %s\n", qPrintable(QGuiApplication::platformName()),
              QAccessible::isActive() ? "active" : "inactive");
  // Wakes the waits for keys coming back from the bus.
  QTimer wake;
  wake.start(20);
  Driver driver(form);
  const Memory start = Measure();
  std::printf("start: resident %ld KiB, private %ld KiB, private dirty %ld KiB\n",
              start.residentKib, start.privateKib, start.dirtyKib);

  std::vector<double> at, resident, privateKib, dirty;
  int failedChecks = 0;
  QElapsedTimer wall;
  wall.start();
  for (long i = 1; i <= calculations; ++i) {
    if (i % 50 == 0) {
      if (!driver.Check()) ++failedChecks;
    } else {
      driver.Calculate(i);
    }
    if (i % 1000 == 0) {
      const Memory now = Measure();
      std::printf(
          "%6ld calculations: resident %7ld KiB, private %7ld KiB, dirty %7ld KiB, %6.1f s\n", i,
          now.residentKib, now.privateKib, now.dirtyKib,
          static_cast<double>(wall.elapsed()) / 1000);
      std::fflush(stdout);
      at.push_back(static_cast<double>(i));
      resident.push_back(static_cast<double>(now.residentKib));
      privateKib.push_back(static_cast<double>(now.privateKib));
      dirty.push_back(static_cast<double>(now.dirtyKib));
    }
  }
  if (at.size() > 2) {
    // The first 1 000 settle caches and pools; the growth is measured from there.
    at.erase(at.begin());
    resident.erase(resident.begin());
    privateKib.erase(privateKib.begin());
    dirty.erase(dirty.begin());
    std::printf(
        "growth per 1000 after the first 1000: resident %.1f KiB, private %.1f KiB, private "
        "dirty %.1f KiB\n",
        Slope(at, resident), Slope(at, privateKib), Slope(at, dirty));
  }
  std::printf("slowest calculation %.2f ms; checks failed %d\n", driver.TakeSlowest(),
              failedChecks);

  std::mt19937 random(18);
  const char* boxes[] = {"Text1", "Combo1"};
  for (long j = 0; j < pastes; ++j) {
    QLineEdit* box = j % 2 == 0 ? driver.Edit("Text1") : driver.Combo()->lineEdit();
    const Memory before = Measure();
    {
      const QString text = RandomText(random, pasteKib);
      QGuiApplication::clipboard()->setText(text);
    }
    driver.Click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    Driver::WaitFor([&] { return box->text().size() > 1000; }, "the paste");
    // A user sees the pasted text before clicking: the box's repaint after the paste is the
    // paste's, not the calculation's.
    QCoreApplication::processEvents();
    // What stays is the box's own: the clipboard's copy goes.
    QGuiApplication::clipboard()->clear();
    const Memory pasted = Measure();
    const double calculationMs = driver.Press();
    const Memory calculated = Measure();
    driver.Type(box, QStringLiteral("25.5"));
    driver.Press();
    const Memory replaced = Measure();
    std::printf(
        "paste %ld of %ld KiB into %s: before %ld, pasted %+ld, calculated %+ld, replaced %+ld "
        "KiB resident (private %+ld, %+ld, %+ld; private dirty %+ld, %+ld, %+ld); peak %ld KiB; "
        "calculation %.1f ms\n",
        j + 1, pasteKib, boxes[j % 2], before.residentKib, pasted.residentKib - before.residentKib,
        calculated.residentKib - before.residentKib, replaced.residentKib - before.residentKib,
        pasted.privateKib - before.privateKib, calculated.privateKib - before.privateKib,
        replaced.privateKib - before.privateKib, pasted.dirtyKib - before.dirtyKib,
        calculated.dirtyKib - before.dirtyKib, replaced.dirtyKib - before.dirtyKib,
        replaced.peakKib, calculationMs);
    std::fflush(stdout);
  }
  if (pastes > 0) {
    std::printf("slowest calculation over a paste %.1f ms\n", driver.TakeSlowest());
    // With the bridge on, the texts' change events wait in the bus until the client has read
    // them; what the window keeps shows once they are gone.
    QTest::qWait(5000);
    const Memory settled = Measure();
    std::printf("5 s later: resident %ld KiB, private %ld KiB, private dirty %ld KiB\n",
                settled.residentKib, settled.privateKib, settled.dirtyKib);
  }
  return failedChecks == 0 ? 0 : 1;
}
