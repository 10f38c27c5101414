// What an assistive technology can do with a text box through its accessible interfaces: read and
// set its selection, its value and its name, edit it, measure its characters, scroll to a part
// of it and act on it, each through the calls a screen reader's bridge makes.
#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "ui/screen_reader.h"
#include "ui/tests/window_test.h"

namespace {

struct SelectionStep {
  enum Kind { Set, Add, Remove } kind;
  int index;
  int start;
  int end;
};
using SelectionSteps = QList<SelectionStep>;

struct Range {
  int start;
  int end;
  bool operator==(const Range&) const = default;
};

enum class Edit { Insert, Replace, Delete };

const QString kDigits = QStringLiteral("12123");

}  // namespace

Q_DECLARE_METATYPE(SelectionSteps)
Q_DECLARE_METATYPE(Range)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(QAccessible::Text)

namespace QTest {
template <>
char* toString(const Range& range) {
  return qstrdup(qPrintable(QStringLiteral("[%1, %2)").arg(range.start).arg(range.end)));
}
}  // namespace QTest

class TextInterfaceTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  QLineEdit* Text1() const { return Find<QLineEdit>(QStringLiteral("Text1")); }
  static QAccessibleInterface* Accessible(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr)
      qFatal("%s has no accessible interface", qPrintable(widget->objectName()));
    return accessible;
  }
  static QAccessibleTextInterface* TextOf(QWidget* widget) {
    QAccessibleTextInterface* text = Accessible(widget)->textInterface();
    if (text == nullptr) qFatal("%s has no accessible text", qPrintable(widget->objectName()));
    return text;
  }
  static Range Selection(QAccessibleTextInterface* text, int index) {
    Range range{-2, -2};
    text->selection(index, &range.start, &range.end);
    return range;
  }
  // Where the caret line stands, in screen coordinates, when the cursor is at offset: the box
  // reports a rectangle around it, as wide on its left as on its right.
  static QRect CaretAt(QLineEdit* edit, int offset) {
    edit->setCursorPosition(offset);
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect line(caret.x() + caret.width() / 2, caret.y(), 1, caret.height());
    return line.translated(edit->mapToGlobal(QPoint(0, 0)));
  }

 private slots:
  // The selection as a reader sets and reads it; the box holds one selection at most.
  void selection_data() {
    QTest::addColumn<SelectionSteps>("steps");
    QTest::addColumn<int>("count");
    QTest::addColumn<Range>("first");
    using enum SelectionStep::Kind;
    QTest::newRow("none") << SelectionSteps{} << 0 << Range{0, 0};
    QTest::newRow("set 1 to 3") << SelectionSteps{{Set, 0, 1, 3}} << 1 << Range{1, 3};
    QTest::newRow("set all") << SelectionSteps{{Set, 0, 0, 5}} << 1 << Range{0, 5};
    QTest::newRow("add 2 to 5") << SelectionSteps{{Add, 0, 2, 5}} << 1 << Range{2, 5};
    QTest::newRow("set a second one") << SelectionSteps{{Set, 1, 1, 3}} << 0 << Range{0, 0};
    QTest::newRow("set then remove")
        << SelectionSteps{{Set, 0, 1, 3}, {Remove, 0, 0, 0}} << 0 << Range{0, 0};
    QTest::newRow("remove a second one")
        << SelectionSteps{{Set, 0, 1, 3}, {Remove, 1, 0, 0}} << 1 << Range{1, 3};
    QTest::newRow("set twice") << SelectionSteps{{Set, 0, 0, 2}, {Set, 0, 3, 4}} << 1
                               << Range{3, 4};
    QTest::newRow("set a negative one") << SelectionSteps{{Set, -1, 1, 3}} << 0 << Range{0, 0};
    QTest::newRow("remove a negative one")
        << SelectionSteps{{Set, 0, 1, 3}, {Remove, -1, 0, 0}} << 1 << Range{1, 3};
  }
  void selection() {
    QFETCH(SelectionSteps, steps);
    QFETCH(int, count);
    QFETCH(Range, first);
    QLineEdit* edit = Text1();
    edit->setText(kDigits);
    QAccessibleTextInterface* text = TextOf(edit);
    for (const SelectionStep& step : steps) {
      switch (step.kind) {
        case SelectionStep::Set:
          text->setSelection(step.index, step.start, step.end);
          break;
        case SelectionStep::Add:
          text->addSelection(step.start, step.end);
          break;
        case SelectionStep::Remove:
          text->removeSelection(step.index);
          break;
      }
    }
    QCOMPARE(text->selectionCount(), count);
    QCOMPARE(Selection(text, 0), first);
    QCOMPARE(Selection(text, 1), (Range{0, 0}));
    QCOMPARE(Selection(text, -1), (Range{0, 0}));
    // What the reader set is what the box shows selected.
    QCOMPARE(edit->selectedText(), kDigits.mid(first.start, first.end - first.start));
  }

  void states_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
  }
  void states() {
    QFETCH(bool, readOnly);
    Text1()->setReadOnly(readOnly);
    const QAccessible::State state = Accessible(Text1())->state();
    QCOMPARE(bool(state.editable), !readOnly);
    QCOMPARE(bool(state.readOnly), readOnly);
    QVERIFY(state.selectableText);  // a reader offers to select in either
  }

  // A reader setting the value types it into the box; the name stays the caption's, or none
  // where the caption only labels the box (AT-SPI).
  void settingValueAndName_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QAccessible::Text>("type");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("name");
    const QString name =
        kolvaran::ui::InnerBoxTakesFieldName() ? QStringLiteral("Düz Boru Uzunluğu") : QString();
    QTest::newRow("value") << false << QAccessible::Value << "7.5" << name;
    QTest::newRow("value of a read-only box") << true << QAccessible::Value << "25.5" << name;
    QTest::newRow("name, which comes from the caption")
        << false << QAccessible::Name << "25.5" << name;
    QTest::newRow("help, which is no value") << false << QAccessible::Help << "25.5" << name;
    QTest::newRow("description, which is no value")
        << false << QAccessible::Description << "25.5" << name;
  }
  void settingValueAndName() {
    QFETCH(bool, readOnly);
    QFETCH(QAccessible::Text, type);
    QFETCH(QString, boxText);
    QFETCH(QString, name);
    QLineEdit* edit = Text1();
    edit->setText(QStringLiteral("25.5"));
    edit->setReadOnly(readOnly);
    QAccessibleInterface* accessible = Accessible(edit);
    accessible->setText(type, QStringLiteral("7.5"));
    QCOMPARE(edit->text(), boxText);
    QCOMPARE(accessible->text(QAccessible::Value), boxText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  // The box inside the diameter field has the field's unit, and no name, which an AT-SPI reader
  // would read as an empty box's text (its caption labels it instead).
  void diameterBoxTexts_data() {
    QTest::addColumn<QAccessible::Text>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << QAccessible::Name << "";
    QTest::newRow("description") << QAccessible::Description << "milimetre";
    QTest::newRow("value") << QAccessible::Value << "53.0";
  }
  void diameterBoxTexts() {
    QFETCH(QAccessible::Text, type);
    QFETCH(QString, expected);
    QLineEdit* box = Box(QStringLiteral("Combo1"));
    box->setText(QStringLiteral("53.0"));
    QCOMPARE(Accessible(box)->text(type), expected);
  }

  // Its help and its shortcut are Qt's for a widget, in every kind of box: a reader asking for
  // either must not hear the number again.
  void helpAndAcceleratorAreQts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Text>("type");
    for (const char* name : {"Text1", "Text4", "Combo1"}) {
      QTest::addRow("%s, help", name) << name << QAccessible::Help;
      QTest::addRow("%s, accelerator", name) << name << QAccessible::Accelerator;
    }
  }
  void helpAndAcceleratorAreQts() {
    QFETCH(QString, name);
    QFETCH(QAccessible::Text, type);
    QLineEdit* box = Box(name);
    box->setText(QStringLiteral("12"));
    kolvaran::ui::testing::PlainWidgetAccessible qts(box, QAccessible::EditableText);
    QCOMPARE(Accessible(box)->text(type), qts.text(type));
  }

  // The bridge asks every object for its actions; a reader's focus action puts the focus there.
  void focusAction() {
    QLineEdit* count = Find<QLineEdit>(QStringLiteral("Text4"));
    QAccessibleActionInterface* actions = Accessible(count)->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    QCOMPARE(QApplication::focusWidget(), Text1());
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(QApplication::focusWidget(), count);
  }

  void textBetweenOffsets_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("head") << 0 << 2 << "12";
    QTest::newRow("tail") << 3 << 5 << "23";
    QTest::newRow("whole") << 0 << 5 << "12123";
    QTest::newRow("empty at the end") << 5 << 5 << "";
    QTest::newRow("before the start") << -1 << 2 << "";
    QTest::newRow("ends swapped") << 3 << 2 << "";
    QTest::newRow("past the end") << 4 << 9 << "";
  }
  void textBetweenOffsets() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    Text1()->setText(kDigits);
    QCOMPARE(TextOf(Text1())->text(start, end), expected);
  }

  // Each character's box starts where the caret stands before it and is as wide as the
  // character; the point in its middle is that character again. Asked with the caret elsewhere.
  void characterGeometry_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("caret");
    QTest::newRow("digits, caret at the end") << kDigits << 5;
    QTest::newRow("digits, caret at the start") << kDigits << 0;
    QTest::newRow("a number, caret inside") << QStringLiteral("-1.5e3") << 2;
  }
  void characterGeometry() {
    QFETCH(QString, value);
    QFETCH(int, caret);
    QLineEdit* edit = Text1();
    edit->setText(value);
    QAccessibleTextInterface* text = TextOf(edit);
    const QFontMetrics metrics = edit->fontMetrics();
    for (int offset = 0; offset < value.size(); ++offset) {
      const QRect expected = CaretAt(edit, offset);
      edit->setCursorPosition(caret);
      const QRect rect = text->characterRect(offset);
      const QString where = QStringLiteral("offset %1").arg(offset);
      QVERIFY2(rect.x() == expected.x() && rect.y() == expected.y(), qPrintable(where));
      QVERIFY2(rect.height() == expected.height(), qPrintable(where));
      QVERIFY2(rect.width() == metrics.horizontalAdvance(value.at(offset)), qPrintable(where));
      // Its left edge, its middle and its last column are that character.
      for (const int x : {rect.left(), rect.center().x(), rect.right()}) {
        QVERIFY2(text->offsetAtPoint(QPoint(x, rect.center().y())) == offset, qPrintable(where));
      }
    }
    // No character before the first or past the last, however far.
    const int size = static_cast<int>(value.size());
    for (const int outside : {-2, -1, size, size + 1}) {
      QVERIFY2(text->characterRect(outside) == QRect(), qPrintable(QString::number(outside)));
    }
    const QPoint outside = edit->mapToGlobal(QPoint(edit->width() + 5, edit->height() / 2));
    QCOMPARE(text->offsetAtPoint(outside), -1);
    const QRect last = text->characterRect(static_cast<int>(value.size()) - 1);
    const QPoint pastTheText(last.right() + 3, last.center().y());
    QVERIFY(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(pastTheText));
    QCOMPARE(text->offsetAtPoint(pastTheText), -1);
  }

  // A character scrolled out of the box is at no point: not even where it would stand.
  void hiddenCharacterIsAtNoPoint() {
    QLineEdit* edit = Text1();
    edit->setText(QString(200, QLatin1Char('7')));
    edit->setCursorPosition(200);
    edit->repaint();
    QAccessibleTextInterface* text = TextOf(edit);
    const QRect first = text->characterRect(0);
    QVERIFY(first.right() < edit->mapToGlobal(QPoint(0, 0)).x());
    QCOMPARE(text->offsetAtPoint(first.center()), -1);
  }

  // A part of a long text a reader asks for is scrolled into the box, both its ends.
  void scrollToSubstring_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("far end") << 195 << 200;
    QTest::newRow("middle") << 100 << 105;
    QTest::newRow("start") << 0 << 5;
  }
  void scrollToSubstring() {
    QFETCH(int, start);
    QFETCH(int, end);
    QLineEdit* edit = Text1();
    edit->setText(QString(200, QLatin1Char('7')));
    edit->setCursorPosition(start < 100 ? 200 : 0);  // the part starts out of sight
    QAccessibleTextInterface* text = TextOf(edit);
    text->scrollToSubstring(start, end);
    edit->repaint();  // the box works out its scrolling when it paints
    const QRect box(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QVERIFY2(box.contains(text->characterRect(start).center()), "start out of sight");
    QVERIFY2(box.contains(text->characterRect(end - 1).center()), "end out of sight");
    QCOMPARE(text->cursorPosition(), start);  // the caret waits at the part's start
  }

  // A character from beyond the first 65536 takes two offsets; the characters after it are
  // still found at their own, never inside the pair.
  void pointAfterASurrogatePair_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("a mathematical digit, then a number")
        << QString::fromUcs4(U"\U0001D7D9") + QStringLiteral("25.5");
    QTest::newRow("an emoji, then a letter")
        << QString::fromUcs4(U"\U0001F600") + QStringLiteral("a");
  }
  void pointAfterASurrogatePair() {
    QFETCH(QString, value);
    QLineEdit* edit = Text1();
    edit->setText(value);
    QVERIFY(value.at(0).isHighSurrogate());
    QAccessibleTextInterface* text = TextOf(edit);
    for (int offset = 2; offset < value.size(); ++offset) {
      const QRect rect = text->characterRect(offset);
      QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(offset)));
      for (const int x : {rect.left(), rect.center().x(), rect.right()}) {
        QCOMPARE(text->offsetAtPoint(QPoint(x, rect.center().y())), offset);
      }
    }
  }

  // Editing through the interface, anywhere in the text; offsets outside it change nothing.
  void editing_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, bool readOnly, Edit edit, int start, int end,
                        const char* text, const char* expected) {
      QTest::newRow(name) << readOnly << edit << start << end << QString::fromLatin1(text)
                          << QString::fromLatin1(expected);
    };
    using enum Edit;
    row("insert in the middle", false, Insert, 1, 1, "xy", "1xy2123");
    row("insert at the start", false, Insert, 0, 0, "9", "912123");
    row("insert at the end", false, Insert, 5, 5, "4", "121234");
    row("insert past the end", false, Insert, 6, 6, "4", "12123");
    row("insert before the start", false, Insert, -1, -1, "4", "12123");
    row("replace in the middle", false, Replace, 1, 3, "9", "1923");
    row("replace, ends swapped", false, Replace, 3, 1, "9", "12123");
    row("delete in the middle", false, Delete, 1, 3, "", "123");
    row("delete past the end", false, Delete, 3, 6, "", "12123");
    row("insert into a read-only box", true, Insert, 1, 1, "xy", "12123");
    row("delete from a read-only box", true, Delete, 0, 5, "", "12123");
  }
  void editing() {
    QFETCH(bool, readOnly);
    QFETCH(Edit, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QLineEdit* box = Text1();
    box->setText(kDigits);
    box->setReadOnly(readOnly);
    QAccessibleEditableTextInterface* editable = Accessible(box)->editableTextInterface();
    QVERIFY(editable != nullptr);
    switch (edit) {
      case Edit::Insert:
        editable->insertText(start, text);
        break;
      case Edit::Replace:
        editable->replaceText(start, end, text);
        break;
      case Edit::Delete:
        editable->deleteText(start, end);
        break;
    }
    QCOMPARE(box->text(), expected);
  }

  // Our interface is for text a reader may read: a password box keeps Qt's, which hides it.
  void passwordBoxHidesItsText() {
    auto* secret = new QLineEdit(form_.get());
    secret->setEchoMode(QLineEdit::Password);
    secret->setText(QStringLiteral("gizli"));
    QAccessibleInterface* accessible = Accessible(secret);
    QVERIFY(!accessible->text(QAccessible::Value).contains(QStringLiteral("gizli")));
  }
};

QTEST_MAIN(TextInterfaceTest)
#include "text_interface_test.moc"
