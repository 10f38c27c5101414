// Keyboard edits of thousands of characters in the window's boxes (ui/large_edits.h), at the
// edges Form1Test's walk through them leaves open: the size on both sides of the threshold,
// Qt's own edits crossing it, keys that must type or must be left to Qt, and read-only boxes.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "ui/large_edits.h"
#include "ui/shipped_fonts.h"
#include "ui/tests/placed.h"
#include "ui/tests/window_test.h"

using kolvaran::ui::LargeEdits;

class LargeEditsTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  static bool Shaped(const QLineEdit* box) {
    return (box->font().styleStrategy() & QFont::PreferNoShaping) == 0;
  }
  static void Key(QWidget* keys, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keys, key, modifiers);
  }
  static void Undo(QWidget* keys) { Key(keys, Qt::Key_Z, Qt::ControlModifier); }
  static QString Sevens(int size) { return QString(size, QLatin1Char('7')); }

  // Opens a context menu with a right click at `point` of `widget`, as a hand does; the menu
  // shown, or null.
  static QMenu* OpenMenu(QWidget* widget, QPoint point) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, point));
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr;
    });
    return shown && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
  }
  static QPoint InTheBox(const QWidget* box) { return {4, box->height() / 2}; }
  // The point of the box between the characters before and after `position`; the caret goes
  // there.
  static QPoint PointAt(QLineEdit* box, int position) {
    box->setCursorPosition(position);
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  }
  // Clicks the entry of the menu that reads `entry` (Qt's own text, before the shortcut). The
  // menu is then gone, not only hidden: a right click must not leave a menu behind.
  static void Choose(QMenu* shown, const QString& entry) {
    QPointer<QMenu> menu = shown;
    QVERIFY(menu != nullptr);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().section(QLatin1Char('\t'), 0, 0) == entry) chosen = action;
    }
    QVERIFY2(chosen != nullptr && chosen->isEnabled(), qPrintable(entry));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(chosen).center());
    QVERIFY(QTest::qWaitFor([&] { return menu == nullptr; }));
  }
  static void ChooseFromMenu(QLineEdit* box, const QString& entry) {
    Choose(OpenMenu(box, InTheBox(box)), entry);
  }

 private slots:
  void initTestCase() {
    kolvaran::ui::RegisterShippedFonts(QCoreApplication::applicationDirPath());
  }
  void init() {
    WindowTest::init();
    QGuiApplication::clipboard()->clear();
  }

  // Up to kLargeEdit characters inserted or removed (a few, or just that many), Qt's own record
  // takes the edit; one more and
  // it is one replacement without a record, by the keys and by the box's context menu alike.
  // Either way one Ctrl+Z, or the menu's Undo, takes it back, and a cut puts what it took on the
  // clipboard.
  void sizeOnBothSidesOfTheThreshold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<int>("size");
    for (const char* name : {"Text1", "Combo1"}) {
      for (const char* edit : {"pasted", "deleted", "cut"}) {
        for (const bool menu : {false, true}) {
          for (const int size : {3, LargeEdits::kLargeEdit, LargeEdits::kLargeEdit + 1}) {
            QTest::addRow("%s, %s %d by the %s", name, edit, size, menu ? "menu" : "keys")
                << name << edit << menu << size;
          }
        }
      }
    }
  }
  void sizeOnBothSidesOfTheThreshold() {
    QFETCH(QString, name);
    QFETCH(QString, edit);
    QFETCH(bool, menu);
    QFETCH(int, size);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    keys->setFocus();
    const bool paste = edit == QStringLiteral("pasted");
    const QString before = paste ? QStringLiteral("12") : QStringLiteral("1") + Sevens(size);
    box->setText(before);
    Key(keys, Qt::Key_Home);
    Key(keys, Qt::Key_Right);
    const auto [key, entry] = paste                           ? std::pair{Qt::Key_V, "&Paste"}
                              : edit == QStringLiteral("cut") ? std::pair{Qt::Key_X, "Cu&t"}
                                                              : std::pair{Qt::Key_Delete, "Delete"};
    // Line breaks stay as they came, as Qt's own paste keeps them.
    const QString pasted = Sevens(size - 3) + QStringLiteral("\r\n7");
    if (paste) {
      QGuiApplication::clipboard()->setText(pasted);
    } else {
      Key(keys, Qt::Key_End, Qt::ShiftModifier);
      QCOMPARE(box->selectedText().size(), size);
    }
    if (menu) {
      ChooseFromMenu(box, QLineEdit::tr(entry));
      if (QTest::currentTestFailed()) return;
    } else {
      Key(keys, key, key == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier);
    }
    if (paste) {
      QCOMPARE(box->text(), QStringLiteral("1") + pasted + QStringLiteral("2"));
    } else {
      QCOMPARE(box->text(), QStringLiteral("1"));
      if (key == Qt::Key_X) QCOMPARE(QGuiApplication::clipboard()->text(), Sevens(size));
    }
    QCOMPARE(box->isUndoAvailable(), size <= LargeEdits::kLargeEdit);
    if (menu) {
      ChooseFromMenu(box, QLineEdit::tr("&Undo"));
      if (QTest::currentTestFailed()) return;
    } else {
      Undo(keys);
    }
    QCOMPARE(box->text(), before);
  }

  // A text from elsewhere dropped on the box goes where it is dropped, and a large one as one
  // replacement, as a paste does.
  void droppedTextOnBothSidesOfTheThreshold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char* name : {"Text1", "Combo1"}) {
      for (const int size : {LargeEdits::kLargeEdit, LargeEdits::kLargeEdit + 1}) {
        QTest::addRow("%s, %d", name, size) << name << size;
      }
    }
  }
  void droppedTextOnBothSidesOfTheThreshold() {
    QFETCH(QString, name);
    QFETCH(int, size);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    box->setText(QStringLiteral("12"));
    // Qt Test has no drag: these are the events a drag from another program brings, its entry
    // (which makes the box the drop's target) and its drop between the two characters.
    const QPoint point = PointAt(box, 1);
    box->setCursorPosition(2);
    QMimeData data;
    data.setText(Sevens(size));
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();  // until the box takes it: the program it came from learns whether it did
    QApplication::sendEvent(box, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(box->text(), QStringLiteral("1") + Sevens(size) + QStringLiteral("2"));
    QCOMPARE(box->isUndoAvailable(), size <= LargeEdits::kLargeEdit);
    keys->setFocus();
    Undo(keys);
    QCOMPARE(box->text(), QStringLiteral("12"));
  }

  // The middle button pastes the selection, where the platform has one (X11, Wayland), the same
  // way as the clipboard's paste; another button pastes nothing.
  void mouseButtonPasteOnBothSidesOfTheThreshold_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("pastes");
    for (const int size : {LargeEdits::kLargeEdit, LargeEdits::kLargeEdit + 1}) {
      QTest::addRow("middle, %d", size) << int(Qt::MiddleButton) << size << true;
    }
    QTest::addRow("back, %d", LargeEdits::kLargeEdit + 1)
        << int(Qt::BackButton) << LargeEdits::kLargeEdit + 1 << false;
  }
  void mouseButtonPasteOnBothSidesOfTheThreshold() {
    QFETCH(int, button);
    QFETCH(int, size);
    QFETCH(bool, pastes);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("the platform has no selection to paste");
    QLineEdit* box = Box(QStringLiteral("Text1"));
    box->setText(QStringLiteral("12"));
    const QPoint point = PointAt(box, 1);
    box->setCursorPosition(2);
    clipboard->setText(Sevens(size), QClipboard::Selection);
    QVERIFY(QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection).size() == size; }));
    QTest::mouseClick(box, static_cast<Qt::MouseButton>(button), {}, point);
    if (!pastes) {
      QCOMPARE(box->text(), QStringLiteral("12"));
      return;
    }
    QCOMPARE(box->text(), QStringLiteral("1") + Sevens(size) + QStringLiteral("2"));
    QCOMPARE(box->isUndoAvailable(), size <= LargeEdits::kLargeEdit);
    Undo(box);
    QCOMPARE(box->text(), QStringLiteral("12"));
  }

  // A middle click on the list's own part, its arrow, is the list's and pastes nothing; on the
  // box it pastes. The list's release is told from its box's by which object it is, wherever the
  // two lie in memory: here a list of the test's own, with its box made on either side of it.
  void middleClickOnTheListsArrowPastesNothing_data() {
    QTest::addColumn<int>("listSlot");
    QTest::addColumn<int>("boxSlot");
    QTest::newRow("box below its list") << 1 << 0;
    QTest::newRow("box above its list") << 0 << 1;
  }
  void middleClickOnTheListsArrowPastesNothing() {
    using kolvaran::ui::testing::Place;
    using kolvaran::ui::testing::Placed;
    QFETCH(int, listSlot);
    QFETCH(int, boxSlot);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("the platform has no selection to paste");
    QWidget window;
    // Gone before the boxes, as the window's own is: a member, it goes before the children.
    LargeEdits edits;
    auto* list = new (Place::BelowTheHeap, listSlot) Placed<QComboBox>(&window);
    auto* box = new (Place::BelowTheHeap, boxSlot) Placed<QLineEdit>();
    list->setLineEdit(box);
    QCOMPARE(std::less<const void*>()(box, list), boxSlot < listSlot);
    edits.Watch(box, list);
    list->setGeometry(10, 10, 200, 30);
    window.resize(220, 50);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setText(QStringLiteral("12"));
    box->setCursorPosition(2);
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    clipboard->setText(large, QClipboard::Selection);
    QVERIFY(QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == large; }));
    const QPoint arrow(list->width() - 6, list->height() / 2);
    QVERIFY(!box->geometry().contains(arrow));
    QTest::mouseClick(list, Qt::MiddleButton, {}, arrow);
    QCOMPARE(box->text(), QStringLiteral("12"));
    QTest::mouseClick(box, Qt::MiddleButton, {}, PointAt(box, 2));
    QCOMPARE(box->text(), QStringLiteral("12") + large);
  }

  // Every other button's release is Qt's: on X11 the left one offers what the mouse selected to
  // a middle-button paste.
  void mouseSelectionIsOffered() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("the platform has no selection to offer");
    QLineEdit* box = Box(QStringLiteral("Text1"));
    box->setText(QStringLiteral("1234"));
    const QPoint from = PointAt(box, 0);
    const QPoint to = PointAt(box, 2);
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, to);
    QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    QCOMPARE(box->selectedText(), QStringLiteral("12"));
    QVERIFY(QTest::qWaitFor(
        [&] { return clipboard->text(QClipboard::Selection) == QStringLiteral("12"); }));
  }

  // The box's menu is Qt's own, entry for entry (texts, separators, what can be chosen), but its
  // Undo also takes back a large edit, which Qt's record does not hold.
  void menuIsQtsOwn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("large");
    for (const char* name : {"Text1", "Combo1"}) {
      QTest::addRow("%s, nothing selected or to paste", name) << name << false;
      QTest::addRow("%s, after a large paste", name) << name << true;
    }
  }
  void menuIsQtsOwn() {
    QFETCH(QString, name);
    QFETCH(bool, large);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    keys->setFocus();
    box->setText(QStringLiteral("12"));
    if (large) {
      QGuiApplication::clipboard()->setText(Sevens(LargeEdits::kLargeEdit + 1));
      Key(keys, Qt::Key_V, Qt::ControlModifier);
    }
    const std::unique_ptr<QMenu> qts(box->createStandardContextMenu());
    QPointer<QMenu> ours = OpenMenu(box, InTheBox(box));
    QVERIFY(ours != nullptr);
    const QList<QAction*> expected = qts->actions();
    const QList<QAction*> actual = ours->actions();
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
      const QString entry = expected[i]->text();
      QCOMPARE(actual[i]->text(), entry);
      QCOMPARE(actual[i]->isSeparator(), expected[i]->isSeparator());
      const bool undo = entry.startsWith(QLineEdit::tr("&Undo"));
      QCOMPARE(actual[i]->isEnabled(), expected[i]->isEnabled() || (undo && large));
    }
    QTest::keyClick(ours, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return ours == nullptr; }));
  }

  // A right click on the list's arrow opens its box's menu, which Qt hands to the box past its
  // filters: it pastes the same way.
  void listArrowMenuPastesTheSameWay() {
    auto* combo = qobject_cast<QComboBox*>(Keys(QStringLiteral("Combo1")));
    QLineEdit* box = Box(QStringLiteral("Combo1"));
    box->setText(QStringLiteral("12"));
    box->setCursorPosition(2);
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    QGuiApplication::clipboard()->setText(large);
    const QPoint arrow(combo->width() - 6, combo->height() / 2);
    QVERIFY(!box->geometry().contains(arrow));
    Choose(OpenMenu(combo, arrow), QLineEdit::tr("&Paste"));
    if (QTest::currentTestFailed()) return;
    QCOMPARE(box->text(), QStringLiteral("12") + large);
    QVERIFY2(!box->isUndoAvailable(), "the paste went through Qt's record");
  }

  // A large paste keeps the text before and after it, wherever it goes: at the start, over a
  // selection from the start that is not the whole text, and at the end.
  void largePasteKeepsTheTextAroundIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("kept");  // the text's parts around the paste, '|' where it goes
    for (const char* name : {"Text1", "Combo1"}) {
      QTest::addRow("%s, at the start", name) << name << 0 << 0 << "|123";
      QTest::addRow("%s, over the first character", name) << name << 0 << 1 << "|23";
      QTest::addRow("%s, over all but the last", name) << name << 0 << 2 << "|3";
      QTest::addRow("%s, at the end", name) << name << 3 << 0 << "123|";
    }
  }
  void largePasteKeepsTheTextAroundIt() {
    QFETCH(QString, name);
    QFETCH(int, cursor);
    QFETCH(int, selected);
    QFETCH(QString, kept);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    keys->setFocus();
    box->setText(QStringLiteral("123"));
    Key(keys, Qt::Key_Home);
    for (int i = 0; i < cursor; ++i) Key(keys, Qt::Key_Right);
    for (int i = 0; i < selected; ++i) Key(keys, Qt::Key_Right, Qt::ShiftModifier);
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    QGuiApplication::clipboard()->setText(large);
    Key(keys, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QString(kept).replace(QLatin1Char('|'), large));
    QCOMPARE(box->cursorPosition(), cursor + large.size());
    Undo(keys);
    QCOMPARE(box->text(), QStringLiteral("123"));
  }

  // Drawing follows the text's length through every change, Qt's own one-character edits too:
  // unshaped only above the threshold.
  void shapingFollowsTheLengthAcrossTheThreshold_data() { AddLongBoxRows(); }
  void shapingFollowsTheLengthAcrossTheThreshold() {
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    keys->setFocus();
    box->setText(Sevens(LargeEdits::kLargeEdit));
    QVERIFY(Shaped(box));
    Key(keys, Qt::Key_End);
    Key(keys, Qt::Key_5);
    QCOMPARE(box->text().size(), LargeEdits::kLargeEdit + 1);
    QVERIFY2(!Shaped(box), "a typed character took the text over the threshold");
    Key(keys, Qt::Key_Backspace);
    QCOMPARE(box->text().size(), LargeEdits::kLargeEdit);
    QVERIFY2(Shaped(box), "a deleted character took the text back to the threshold");
    QCOMPARE(box->font().family(), form_->font().family());
  }

  // Any key that types text replaces a large selection in one step, whatever its modifiers
  // besides Control alone: AltGr, which Windows reports as Control with Alt, types.
  void typingOverALargeSelection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("digit") << int(Qt::Key_4) << int(Qt::NoModifier) << "4";
    QTest::newRow("keypad digit") << int(Qt::Key_4) << int(Qt::KeypadModifier) << "4";
    QTest::newRow("AltGr") << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@";
  }
  void typingOverALargeSelection() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QLineEdit* box = Box(QStringLiteral("Text1"));
    box->setFocus();
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    box->setText(large);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    Key(box, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->text(), typed);
    QVERIFY2(!box->isUndoAvailable(), "the large selection went through Qt's record");
    Undo(box);
    QCOMPARE(box->text(), large);
  }

  // Ctrl+Z takes a large edit back only while the text is what it left; after a later edit,
  // that edit comes back first, whichever way it changed the text.
  void smallEditAfterALargeOneIsUndoneFirst_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("typed at the end") << int(Qt::Key_9) << QStringLiteral("9");
    QTest::newRow("deleted at the end") << int(Qt::Key_Backspace) << QString();
  }
  void smallEditAfterALargeOneIsUndoneFirst() {
    QFETCH(int, key);
    QFETCH(QString, after);
    QLineEdit* box = Box(QStringLiteral("Text1"));
    const QString large = Sevens(LargeEdits::kLargeEdit + 1) + QStringLiteral("8");
    QGuiApplication::clipboard()->setText(large);
    Key(box, Qt::Key_V, Qt::ControlModifier);
    Key(box, static_cast<Qt::Key>(key));
    QCOMPARE(box->text(), after.isEmpty() ? large.chopped(1) : large + after);
    Undo(box);
    QCOMPARE(box->text(), large);
    Undo(box);
    QCOMPARE(box->text(), QString());
  }

  // A large edit is taken back once: the same text built again from pastes Qt records is
  // taken back paste by paste.
  void aLargeUndoIsUsedOnce() {
    QLineEdit* box = Box(QStringLiteral("Text1"));
    const QString first = Sevens(LargeEdits::kLargeEdit);
    const QString second(LargeEdits::kLargeEdit, QLatin1Char('8'));
    QGuiApplication::clipboard()->setText(first + second);
    Key(box, Qt::Key_V, Qt::ControlModifier);
    Undo(box);
    QCOMPARE(box->text(), QString());
    for (const QString& part : {first, second}) {
      QGuiApplication::clipboard()->setText(part);
      Key(box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box->text(), first + second);
    Undo(box);
    QCOMPARE(box->text(), first);
  }

  // A large paste that leaves the text as it was is taken back once as well: a second Ctrl+Z
  // leaves the caret where it is.
  void aLargeEditKeepingTheTextIsUndoneOnce() {
    QLineEdit* box = Box(QStringLiteral("Text1"));
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    box->setText(large);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(large);
    Key(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), large);
    Undo(box);
    QCOMPARE(box->cursorPosition(), large.size());
    Key(box, Qt::Key_Home);
    Undo(box);
    QCOMPARE(box->text(), large);
    QCOMPARE(box->cursorPosition(), 0);
  }

  // A read-only box is Qt's alone: a large selection is still selected and copied, and nothing
  // edits it.
  void readOnlyBoxIsLeftToQt_data() { AddLongBoxRows(); }
  void readOnlyBoxIsLeftToQt() {
    QFETCH(QString, name);
    QLineEdit* box = Box(name);
    QWidget* keys = Keys(name);
    keys->setFocus();
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    box->setText(large);
    box->setReadOnly(true);
    Key(keys, Qt::Key_A, Qt::ControlModifier);
    Key(keys, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), large);
    QGuiApplication::clipboard()->setText(QStringLiteral("5") + large);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_4, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
      Key(keys, Qt::Key_A, Qt::ControlModifier);
      Key(keys, key, modifiers);
      QCOMPARE(box->text(), large);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("5") + large);
  }

  // Ctrl+X with nothing selected cuts nothing, and leaves the clipboard as it was.
  void cutWithoutASelectionKeepsTheClipboard_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("short text") << 2;
    QTest::newRow("large text") << LargeEdits::kLargeEdit + 1;
  }
  void cutWithoutASelectionKeepsTheClipboard() {
    QFETCH(int, size);
    QLineEdit* box = Box(QStringLiteral("Text1"));
    box->setText(Sevens(size));
    QGuiApplication::clipboard()->setText(QStringLiteral("25.5"));
    Key(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), Sevens(size));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("25.5"));
  }

  // Only key presses are edits: a click into a large selection places the caret, as in any box.
  void clickIntoALargeSelectionPlacesTheCaret() {
    QLineEdit* box = Box(QStringLiteral("Text1"));
    const QString large = Sevens(LargeEdits::kLargeEdit + 1);
    box->setText(large);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCOMPARE(box->text(), large);
    QVERIFY(!box->hasSelectedText());
  }
};

QTEST_MAIN(LargeEditsTest)
#include "large_edits_test.moc"
