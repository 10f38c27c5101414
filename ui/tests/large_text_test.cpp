// A long text in a box: the window keeps no copy of it besides Qt's own, hands back the memory
// its edits went through, and Ctrl+Z still takes the edit back until the text is set otherwise.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "ui/form1.h"
#include "ui/large_edits.h"
#include "ui/tests/window_test.h"

using kolvaran::ui::Form1;

namespace {

// The length of the box's text at each change of its font, before the box lays it out again.
class FontChanges : public QObject {
 public:
  explicit FontChanges(QLineEdit* box) : box_(box) { box->installEventFilter(this); }
  QList<qsizetype> lengths;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::FontChange) lengths << box_->text().size();
    return false;
  }

 private:
  QLineEdit* box_;
};

}  // namespace

class LargeTextTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  // Where a block's address goes, so that the compiler keeps the allocation.
  static inline void* volatile block_ = nullptr;

  // 1.5 MiB of UTF-16: a copy grown the way Qt grows a string would have a third to spare.
  static constexpr int kLong = 3 << 18;

  static void Paste(QWidget* keys, const QString& text, bool all) {
    QGuiApplication::clipboard()->setText(text);
    keys->setFocus();
    if (all) QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  }

 private slots:
  void cleanup() {
    WindowTest::cleanup();
    QGuiApplication::clipboard()->clear();
  }

  // Qt keeps the text it is given with all its spare room, for as long as the box holds it.
  void pastedTextHasNoRoomToSpare_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("all");
    for (const char* name : {"Text1", "Combo1"}) {
      QTest::addRow("%s, over all of it", name) << name << true;
      QTest::addRow("%s, into the middle", name) << name << false;
    }
  }
  void pastedTextHasNoRoomToSpare() {
    QFETCH(QString, name);
    QFETCH(bool, all);
    QLineEdit* box = Box(name);
    box->setText(QStringLiteral("12"));
    box->setCursorPosition(1);
    const QString pasted(kLong, QLatin1Char('7'));
    Paste(Keys(name), pasted, all);
    const QString text = box->text();
    QCOMPARE(text.size(), all ? kLong : kLong + 2);
    QVERIFY2(text.capacity() - text.size() < text.size() / 64,
             qPrintable(QString::number(text.capacity() - text.size())));
    if (all) {
      QVERIFY2(text.constData() == QGuiApplication::clipboard()->text().constData(),
               "the box holds a copy of the clipboard's text");
    }
  }

  // A large edit over part of a long text leaves a text built at its exact size too.
  void replacedPartHasNoRoomToSpare_data() { AddLongBoxRows(); }
  void replacedPartHasNoRoomToSpare() {
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    box->setText(QStringLiteral("1") + QString(kLong, QLatin1Char('8')) + QStringLiteral("2"));
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_Home);
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box->selectedText().size(), kLong);
    QTest::keyClick(keys, Qt::Key_5);
    const QString text = box->text();
    QCOMPARE(text, QStringLiteral("152"));
    QVERIFY2(text.capacity() < 64, qPrintable(QString::number(text.capacity())));
  }

  // The large edit's undo keeps the text before it, never a second one of the text after it.
  void undoKeepsNoCopyOfThePastedText_data() { AddLongBoxRows(); }
  void undoKeepsNoCopyOfThePastedText() {
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    box->setText(QStringLiteral("12"));
    Paste(keys, QString(kLong, QLatin1Char('7')), true);
    QGuiApplication::clipboard()->clear();
    const QString pasted = box->text();
    QTest::keyClick(keys, Qt::Key_End);
    QTest::keyClick(keys, Qt::Key_5);  // the box's text becomes a string of its own
    QCOMPARE(box->text().size(), kLong + 1);
    QVERIFY2(pasted.isDetached(), "something besides the test still holds the pasted text");
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), pasted);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("12"));
  }

  // A text set from outside starts Qt's record anew and ends the large edit's undo, also when a
  // key Qt edits with came before the large edit; a change Qt records (clear) comes before it in
  // the undo order.
  void textSetOtherwiseEndsTheUndo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typedFirst");
    QTest::addColumn<QStringList>("undone");
    const QString large(kolvaran::ui::LargeEdits::kLargeEdit + 1, QLatin1Char('7'));
    for (const bool typed : {false, true}) {
      const char* after = typed ? ", after a typed key" : "";
      QTest::addRow("list entry chosen%s", after) << "Combo1"
                                                  << "down" << typed << QStringList{};
      QTest::addRow("value set by a screen reader%s", after)
          << "Text1"
          << "accessible" << typed << QStringList{};
    }
    QTest::newRow("cleared") << "Text1"
                             << "clear" << false << QStringList{large, QStringLiteral("12")};
  }
  void textSetOtherwiseEndsTheUndo() {
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(bool, typedFirst);
    QFETCH(QStringList, undone);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    box->setText(QString::fromLatin1(typedFirst ? "1" : "12"));
    if (typedFirst) {
      keys->setFocus();
      QTest::keyClick(keys, Qt::Key_End);
      QTest::keyClick(keys, Qt::Key_2);
      QCOMPARE(box->text(), QStringLiteral("12"));
    }
    Paste(keys, QString(kolvaran::ui::LargeEdits::kLargeEdit + 1, QLatin1Char('7')), true);
    if (how == QStringLiteral("down")) {
      QTest::keyClick(keys, Qt::Key_Down);
    } else if (how == QStringLiteral("accessible")) {
      QAccessible::queryAccessibleInterface(box)->setText(QAccessible::Value, QStringLiteral("8"));
    } else {
      box->clear();
    }
    const QString set = box->text();
    QVERIFY(set.size() < 100);
    for (const QString& expected : undone) {
      QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(box->text(), expected);
    }
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), undone.isEmpty() ? set : undone.last());
  }

  // A change of font lays the box's text out again: 0.6 s for 4 MiB shaped. Going long or short,
  // the box changes its font while its text is short, by paste, deletion and undo alike.
  // A text of kLargeEdit characters is still a short one.
  void fontChangesWhileTheTextIsShort_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("before");
    for (const char* name : {"Text1", "Combo1"}) {
      QTest::addRow("%s, from 2 characters", name) << name << 2;
      QTest::addRow("%s, from %d characters", name, kolvaran::ui::LargeEdits::kLargeEdit)
          << name << kolvaran::ui::LargeEdits::kLargeEdit;
    }
  }
  void fontChangesWhileTheTextIsShort() {
    QFETCH(QString, name);
    QFETCH(int, before);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    FontChanges changes(box);
    const QString shortText(before, QLatin1Char('1'));
    box->setText(shortText);
    Paste(keys, QString(kLong, QLatin1Char('7')), true);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), shortText);
    Paste(keys, QString(kLong, QLatin1Char('7')), true);
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Delete);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text().size(), kLong);
    QCOMPARE(changes.lengths, (QList<qsizetype>{before, before, before, 0, 0}));
  }

  // A large deletion that leaves kLargeEdit characters, a short text, changes the font once
  // the text is that short.
  void fontChangesAfterALargeDeletionToTheThreshold_data() { AddLongBoxRows(); }
  void fontChangesAfterALargeDeletionToTheThreshold() {
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    const int threshold = kolvaran::ui::LargeEdits::kLargeEdit;
    box->setText(QString(threshold, QLatin1Char('1')) + QString(threshold + 1, QLatin1Char('7')));
    FontChanges changes(box);
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_Home);
    for (int i = 0; i < threshold; ++i) QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(keys, Qt::Key_Delete);
    QCOMPARE(box->text(), QString(threshold, QLatin1Char('1')));
    QCOMPARE(changes.lengths, (QList<qsizetype>{threshold}));
  }

  // glibc maps a large block apart and unmaps it when it is freed, until it has unmapped one:
  // from then on it serves blocks up to that size from its heap, and keeps them there once
  // freed. The window keeps the first rule, so what a long text went through goes back.
  void largeBlocksStayOutOfTheHeap() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    QSKIP("glibc's own allocator");
#else
    static_cast<void>(QByteArray(16 << 20, 'x'));  // mapped, then unmapped at once
    const std::size_t mapped = mallinfo2().hblkhd;
    const QByteArray block(1 << 20, 'x');  // as large as the copies of a text of 512 Ki characters
    QVERIFY2(mallinfo2().hblkhd >= mapped + block.size(), "the block came from the heap");
#endif
  }

  // The mapping threshold is glibc's starting one, 128 KiB: blocks that size are mapped once the
  // heap has no room left for them, and blocks a little smaller still make the heap grow, as a
  // mapping per block would cost a system call each. 32 MiB of them outgrow any room the heap has.
  void blocksAreMappedFrom128KiB_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mapped");
    QTest::newRow("64 bytes short of 128 KiB") << (128 << 10) - 64 << false;
    QTest::newRow("128 KiB") << (128 << 10) << true;
  }
  void blocksAreMappedFrom128KiB() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    QSKIP("glibc's own allocator");
#else
    QFETCH(int, size);
    QFETCH(bool, mapped);
    const std::size_t before = mallinfo2().hblkhd;
    std::vector<void*> blocks(256);
    for (void*& block : blocks) {
      block = std::malloc(static_cast<std::size_t>(size));
      block_ = block;
    }
    const std::size_t after = mallinfo2().hblkhd;
    for (void* block : blocks) std::free(block);
    QCOMPARE(after > before, mapped);
#endif
  }

  // Thresholds that glibc raised before the window was made, by a large block freed earlier in
  // the process, are set back by the window, both of them.
  void windowSetsRaisedThresholdsBack() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    QSKIP("glibc's own allocator");
#else
    form_.reset();
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    form_ = std::make_unique<Form1>();
    const std::size_t mapped = mallinfo2().hblkhd;
    const QByteArray block(1 << 20, 'x');
    QVERIFY2(mallinfo2().hblkhd >= mapped + block.size(), "the block came from the heap");
    // 16 MiB in blocks below the mapping threshold grow the heap's top; freed, all but a little of
    // it goes back to the system.
    std::vector<void*> blocks(256);
    for (void*& small : blocks) {
      small = std::malloc(64 << 10);
      block_ = small;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    const std::size_t kept = mallinfo2().keepcost;
    QVERIFY2(kept < (1 << 20), qPrintable(QString::number(kept)));
#endif
  }
};

QTEST_MAIN(LargeTextTest)
#include "large_text_test.moc"
