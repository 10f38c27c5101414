// What keeps a screen reader from saying a value twice: the updates the window keeps to itself
// (a box's selection as the focus comes and goes, the same text set again when the undo history
// closes or a chosen entry is put in its box) and the labels that say nothing while a neighbour
// says it (a divider line; a unit beside an empty box, which says the unit itself).
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "ui/tests/window_test.h"

namespace {

void SetPlatformAccessibility(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// What reaches the platform's bridge, by the name of the control it is about (the diameter
// list's box goes by the list's name).
struct Heard {
  QAccessible::Event type;
  QString control;
  bool listShown;  // the diameter list's entries, when the event came
};
QList<Heard> heard;
const QWidget* entries = nullptr;

void Hear(QAccessibleEvent* event) {
  const QObject* object = event->object();
  QString name = object->objectName();
  if (name.isEmpty() && object->parent() != nullptr) name = object->parent()->objectName();
  heard.append({event->type(), name, entries != nullptr && entries->isVisible()});
}
void DropUpdate(QAccessibleEvent*) {}

bool IsTextChange(QAccessible::Event type) {
  return type == QAccessible::TextUpdated || type == QAccessible::TextInserted ||
         type == QAccessible::TextRemoved;
}

// The boxes told of a text change (the result, a label, is told of its own).
QStringList Changed(const QList<Heard>& events) {
  QStringList changed;
  for (const Heard& event : events) {
    if (IsTextChange(event.type) && event.control != QStringLiteral("Label10")) {
      changed << event.control;
    }
  }
  return changed;
}

}  // namespace

class SaidOnceTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  QPushButton* Command1() const { return Find<QPushButton>(QStringLiteral("Command1")); }
  QComboBox* Combo1() const { return Find<QComboBox>(QStringLiteral("Combo1")); }
  static QStringList Boxes() {
    QStringList names = {QStringLiteral("Text1"), QStringLiteral("Combo1")};
    for (int box = 2; box <= 9; ++box) names << QStringLiteral("Text%1").arg(box);
    return names;
  }
  bool Hidden(const QString& name) const {
    return QAccessible::queryAccessibleInterface(Find<QWidget>(name))->state().invisible;
  }

 private slots:
  void init() {
    SetPlatformAccessibility(true);
    OpenWindow();
  }
  void cleanup() {
    WindowTest::cleanup();
    QAccessible::installUpdateHandler(nullptr);
    heard.clear();
    SetPlatformAccessibility(false);
  }

  // A calculation closes every box's undo history without telling of a change, caret and
  // selection as they were; the next edit is told as before.
  void calculationTellsOfNoTextChange() {
    for (const QString& name : Boxes()) {
      QWidget* keys = Keys(name);
      keys->setFocus();
      QTest::keyClicks(keys, QStringLiteral("12"));
    }
    QLineEdit* text1 = Find<QLineEdit>(QStringLiteral("Text1"));
    text1->setSelection(2, -1);  // the caret before the selection, as Shift+Left leaves it
    QAccessible::installUpdateHandler(Hear);
    Command1()->click();
    QCOMPARE(Changed(heard), QStringList());
    for (const QString& name : Boxes()) {
      QVERIFY2(!Box(name)->isUndoAvailable(), qPrintable(name));
    }
    QCOMPARE(text1->selectedText(), QStringLiteral("2"));
    QCOMPARE(text1->cursorPosition(), 1);
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_End);
    QTest::keyClicks(text1, QStringLiteral("5"));
    QCOMPARE(Changed(heard), QStringList{QStringLiteral("Text1")});
  }
  // The window puts back whatever handler it found, not only none.
  void calculationKeepsAnotherHandler() {
    QAccessible::installUpdateHandler(DropUpdate);
    QTest::keyClicks(Find<QLineEdit>(QStringLiteral("Text1")), QStringLiteral("7"));
    Command1()->click();
    QVERIFY(QAccessible::installUpdateHandler(nullptr) == &DropUpdate);
  }

  // Tab selects the next box's text and the box left drops its selection; a reader hears the
  // focus, which it reads with the selection, and nothing of either box before it.
  void tabTellsOfTheFocusAlone_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("back into a fitting box") << "Text3" << int(Qt::Key_Backtab) << "Text2";
    QTest::newRow("from box to box") << "Text4" << int(Qt::Key_Tab) << "Text5";
    QTest::newRow("into the diameter") << "Text1" << int(Qt::Key_Tab) << "Combo1";
    QTest::newRow("back out of the diameter") << "Combo1" << int(Qt::Key_Backtab) << "Text1";
  }
  void tabTellsOfTheFocusAlone() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    for (const QString& name : Boxes()) {
      QWidget* keys = Keys(name);
      keys->setFocus();
      QTest::keyClicks(keys, QStringLiteral("4"));
    }
    QWidget* start = Find<QWidget>(from);
    start->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(start)) box->selectAll();
    QAccessible::installUpdateHandler(Hear);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(to));
    QVERIFY(Box(to)->hasSelectedText());
    QStringList told;
    for (const Heard& event : heard) {
      if (event.type == QAccessible::TextSelectionChanged ||
          event.type == QAccessible::TextCaretMoved || IsTextChange(event.type)) {
        told << event.control;
      }
    }
    QCOMPARE(told, QStringList());
    QVERIFY(std::any_of(heard.begin(), heard.end(), [&](const Heard& event) {
      return event.type == QAccessible::Focus && event.control == to;
    }));
  }

  // An entry chosen with Return is in the box before the focus comes back from the list, which
  // reads it; neither that change nor Qt's putting the same text there again afterwards is told
  // (Orca 43 said the entry with each).
  void choosingTellsOfNoTextChange_data() {
    QTest::addColumn<bool>("typedOverTheEntry");
    QTest::newRow("over a typed diameter") << false;
    QTest::newRow("over the entry, typed over") << true;
  }
  void choosingTellsOfNoTextChange() {
    QFETCH(bool, typedOverTheEntry);
    QComboBox* combo = Combo1();
    combo->setFocus();
    if (typedOverTheEntry) combo->setCurrentIndex(3);
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo, QStringLiteral("53"));
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(3, 0));
    entries = combo->view();
    QAccessible::installUpdateHandler(Hear);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTest::qWait(50);  // the turn of the event loop after the list closed
    entries = nullptr;
    QVERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), combo->itemText(3));
    QList<bool> shown;
    for (const Heard& event : heard) {
      if (IsTextChange(event.type) && event.control == QStringLiteral("Combo1")) {
        shown << event.listShown;
      }
    }
    QCOMPARE(shown, QList<bool>{});
  }

  // The divider lines and the result's unit say nothing. A unit beside an empty box has no name,
  // for the box says the unit itself (its description, in place of the name it lacks), and has
  // its name again, told to readers, once the box holds a value.
  void labelsSayNothingANeighbourSays_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("box");  // typed into, and emptied; none: always hidden
    QTest::newRow("divider") << "Line1"
                             << "";
    QTest::newRow("other divider") << "Line4"
                                   << "";
    QTest::newRow("result's unit") << "Label11"
                                   << "";
    QTest::newRow("straight length's unit") << "Label6"
                                            << "Text1";
    QTest::newRow("diameter's unit") << "Label7"
                                     << "Combo1";
    QTest::newRow("check valves' unit") << "Label4"
                                        << "Text2";
    QTest::newRow("reducers' unit") << "Label24"
                                    << "Text9";
  }
  void labelsSayNothingANeighbourSays() {
    QFETCH(QString, label);
    QFETCH(QString, box);
    QWidget* unit = Find<QWidget>(label);
    QVERIFY(unit->isVisible());  // on the screen all the same
    if (box.isEmpty()) {
      QVERIFY(Hidden(label));
      return;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(unit);
    QVERIFY(!Hidden(label));
    QLineEdit* edit = Box(box);
    edit->setText(QStringLiteral("3"));
    QAccessible::installUpdateHandler(Hear);
    edit->clear();
    QCOMPARE(accessible->text(QAccessible::Name), QString());
    QVERIFY(!QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description).isEmpty());
    edit->setText(QStringLiteral("3"));
    QCOMPARE(accessible->text(QAccessible::Name), Find<QLabel>(label)->text());
    edit->setText(QStringLiteral("35"));  // still a value: nothing to tell
    QStringList told;
    for (const Heard& event : heard) {
      if (event.type == QAccessible::NameChanged && event.control == label) told << event.control;
    }
    QCOMPARE(told, (QStringList{label, label}));
  }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Orca 48 reads an editable list's "valuetext" attribute as its value before anything else; the
  // list then has no name to be said as the value a second time, and flat review, which reads a
  // list by its name, reads its text instead.
  void diameterTellsItsValueAsAnAttribute() {
    QComboBox* combo = Combo1();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(combo);
    auto* attributes = static_cast<QAccessibleAttributesInterface*>(
        list->interface_cast(QAccessible::AttributesInterface));
    QVERIFY(attributes != nullptr && list->textInterface() != nullptr);
    QVERIFY(attributes->attributeKeys().contains(QAccessible::Attribute::Custom));
    const auto valueText = [&] {
      return attributes->attributeValue(QAccessible::Attribute::Custom)
          .value<QHash<QString, QString>>()
          .value(QStringLiteral("valuetext"), QStringLiteral("(none)"));
    };
    QCOMPARE(valueText(), QString());
    combo->setCurrentIndex(2);
    QCOMPARE(valueText(), combo->itemText(2));
    combo->setEditText(QStringLiteral("53.0"));
    QCOMPARE(valueText(), QStringLiteral("53.0"));
    QCOMPARE(list->textInterface()->text(0, list->textInterface()->characterCount()),
             QStringLiteral("53.0"));
    QCOMPARE(list->text(QAccessible::Name), QString());
  }
#endif
};

QTEST_MAIN(SaidOnceTest)
#include "said_once_test.moc"
