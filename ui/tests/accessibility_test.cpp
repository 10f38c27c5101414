// What an assistive technology sees of the window: the text boxes' text queries at every offset,
// and the result taking the focus only while one is listening.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "ui/screen_reader.h"
#include "ui/tests/placed.h"
#include "ui/tests/window_test.h"

using kolvaran::ui::testing::Place;
using kolvaran::ui::testing::Placed;
using kolvaran::ui::testing::PlainWidgetAccessible;

namespace {

constexpr auto kChar = QAccessible::CharBoundary;
constexpr auto kWord = QAccessible::WordBoundary;
constexpr auto kSentence = QAccessible::SentenceBoundary;
constexpr auto kLine = QAccessible::LineBoundary;

enum class Query { At, Before, After };

struct Answer {
  QString text;
  int start;
  int end;
  bool operator==(const Answer&) const = default;
};

QString Describe(const Answer& answer) {
  return QStringLiteral("\"%1\" [%2, %3)").arg(answer.text).arg(answer.start).arg(answer.end);
}

Answer Ask(QAccessibleTextInterface* text, Query query, QAccessible::TextBoundaryType boundary,
           int offset) {
  Answer answer{{}, -2, -2};
  switch (query) {
    case Query::At:
      answer.text = text->textAtOffset(offset, boundary, &answer.start, &answer.end);
      break;
    case Query::Before:
      answer.text = text->textBeforeOffset(offset, boundary, &answer.start, &answer.end);
      break;
    case Query::After:
      answer.text = text->textAfterOffset(offset, boundary, &answer.start, &answer.end);
      break;
  }
  return answer;
}

// Accessibility as the platform turns it on when a screen reader listens: QAccessible::isActive()
// answers true, and events go out (to the handler below instead of a bridge).
void SetPlatformAccessibility(bool active) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// The diameter list's entries: Qt's own, or the test's, placed on either side of its box.
enum class Entries { Qts, BelowTheBox, AboveTheBox };

// What the window tells an assistive technology, as a bridge would hear it.
struct HeardEvent {
  QAccessible::Event type;
  QObject* object;
  int child;
  QString childName;
};
QList<HeardEvent> heard;

void Hear(QAccessibleEvent* event) {
  QString childName;
  if (event->child() >= 0) childName = event->accessibleInterface()->text(QAccessible::Name);
  heard.append({event->type(), event->object(), event->child(), childName});
}

}  // namespace

Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Entries)

class AccessibilityTest : public kolvaran::ui::testing::WindowTest {
  Q_OBJECT

 private:
  static QAccessibleTextInterface* TextOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr || accessible->textInterface() == nullptr) {
      qFatal("%s has no accessible text", qPrintable(widget->objectName()));
    }
    return accessible->textInterface();
  }
  void Type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  void TypeWorkedExample() {
    Type(Find<QComboBox>(QStringLiteral("Combo1")), QStringLiteral("53.0"));
    Type(Find<QLineEdit>(QStringLiteral("Text1")), QStringLiteral("25.5"));
    for (int box = 2; box <= 9; ++box) {
      Type(Find<QLineEdit>(QStringLiteral("Text%1").arg(box)), QStringLiteral("1"));
    }
  }
  QStringList TabWalk(int steps) {
    QStringList names;
    for (int step = 0; step < steps; ++step) {
      names << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
  }
  QLabel* Result() const { return Find<QLabel>(QStringLiteral("Label10")); }
  QPushButton* Command1() const { return Find<QPushButton>(QStringLiteral("Command1")); }

 private slots:
  void cleanup() {
    WindowTest::cleanup();
    QAccessible::installUpdateHandler(nullptr);
    heard.clear();
    SetPlatformAccessibility(false);
    QAccessible::setActive(false);
  }

  // Opening the diameter list tells which entry the arrow keys start from, as a focus event on
  // the entry: Qt marks the entry before the list shows and then announces only the list, and a
  // screen reader keeps the last focus it hears.
  void openListAnnouncesItsCurrentEntry_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("announced");
    QTest::newRow("first") << 0 << "27.2  (1\", DN 25)";
    QTest::newRow("DN 50") << 2 << "53.0  (2\", DN 50)";
    QTest::newRow("last") << 6 << "155.4  (6\", DN 150)";
  }
  void openListAnnouncesItsCurrentEntry() {
    QFETCH(int, entry);
    QFETCH(QString, announced);
    auto* combo = Find<QComboBox>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(entry);
    QAccessible::installUpdateHandler(Hear);
    SetPlatformAccessibility(true);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(list->isVisible());  // shown at once, before showPopup returns
    const QList<HeardEvent> whileOpen = heard;
    combo->hidePopup();
    QList<HeardEvent> focus;
    for (const HeardEvent& event : whileOpen) {
      if (event.type == QAccessible::Focus) focus << event;
    }
    QVERIFY(!focus.isEmpty());
    QCOMPARE(focus.last().object, list);
    QCOMPARE(focus.last().childName, announced);
    // Announced once the list is shown, not only while Qt prepares it.
    const auto shown =
        std::find_if(whileOpen.begin(), whileOpen.end(), [list](const HeardEvent& event) {
          return event.type == QAccessible::ObjectShow && event.object == list;
        });
    QVERIFY(shown != whileOpen.end());
    QVERIFY(std::any_of(shown, whileOpen.end(), [&](const HeardEvent& event) {
      return event.type == QAccessible::Focus && event.childName == announced;
    }));
  }

  // The window's interfaces are for its own controls: objects that are no widgets, and widgets of
  // other windows that share a control's name, keep Qt's.
  void otherObjectsKeepQtsInterfaces() {
    SetPlatformAccessibility(true);
    QObject plain;
    QCOMPARE(QAccessible::queryAccessibleInterface(&plain), nullptr);
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application != nullptr);
    QCOMPARE(application->role(), QAccessible::Application);
    // Named before they hold text, as the window's own are: Qt picks an interface at the first
    // text change while accessibility is on.
    QWidget other;
    auto* result = new QLabel(&other);
    result->setObjectName(QStringLiteral("Label10"));
    result->setText(QStringLiteral("5"));
    auto* caption = new QLabel(&other);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setText(QStringLiteral("Çek Valf :"));
    auto* frame = new QGroupBox(&other);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setTitle(QStringLiteral("Çerçeve"));
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name),
             QStringLiteral("5"));
    QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name),
             QStringLiteral("Çek Valf :"));
    QCOMPARE(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name),
             QStringLiteral("Çerçeve"));
    QVERIFY(QAccessible::queryAccessibleInterface(&other)->role() != QAccessible::Window);
  }

  // Every question at the end of the text and past it, where Qt's own interface never returned,
  // and the segment boundaries inside it.
  void textQueries_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<Answer>("expected");
    const auto row = [](const char* name, const char* box, const char* value, Query query,
                        QAccessible::TextBoundaryType boundary, int offset, const char* text,
                        int start, int end) {
      QTest::newRow(name) << QString::fromLatin1(box) << QString::fromUtf8(value) << query
                          << boundary << offset << Answer{QString::fromUtf8(text), start, end};
    };
    using enum Query;
    // The straight length holding 25.5: one word, one sentence, one line.
    row("25.5 char at 0", "Text1", "25.5", At, kChar, 0, "2", 0, 1);
    row("25.5 char at 3", "Text1", "25.5", At, kChar, 3, "5", 3, 4);
    row("25.5 char at end", "Text1", "25.5", At, kChar, 4, "", 4, 4);
    row("25.5 char past end", "Text1", "25.5", At, kChar, 5, "", 4, 4);
    row("25.5 char before 0", "Text1", "25.5", At, kChar, -1, "", 0, 0);
    row("25.5 word at 2", "Text1", "25.5", At, kWord, 2, "25.5", 0, 4);
    row("25.5 word at end", "Text1", "25.5", At, kWord, 4, "25.5", 0, 4);
    row("25.5 word past end", "Text1", "25.5", At, kWord, 5, "", 4, 4);
    row("25.5 sentence at end", "Text1", "25.5", At, kSentence, 4, "25.5", 0, 4);
    row("25.5 sentence past end", "Text1", "25.5", At, kSentence, 9, "", 4, 4);
    row("25.5 line at end", "Text1", "25.5", At, kLine, 4, "25.5", 0, 4);
    row("25.5 paragraph at 1", "Text1", "25.5", At, QAccessible::ParagraphBoundary, 1, "25.5", 0,
        4);
    row("25.5 whole text at end", "Text1", "25.5", At, QAccessible::NoBoundary, 4, "25.5", 0, 4);
    row("25.5 char before end", "Text1", "25.5", Before, kChar, 4, "5", 3, 4);
    row("25.5 char before 1", "Text1", "25.5", Before, kChar, 1, "2", 0, 1);
    row("25.5 char before 0", "Text1", "25.5", Before, kChar, 0, "", 0, 0);
    row("25.5 word before end", "Text1", "25.5", Before, kWord, 4, "", 0, 0);
    row("25.5 char after 0", "Text1", "25.5", After, kChar, 0, "5", 1, 2);
    row("25.5 char after 3", "Text1", "25.5", After, kChar, 3, "", 4, 4);
    row("25.5 char after end", "Text1", "25.5", After, kChar, 4, "", 4, 4);
    row("25.5 char after past end", "Text1", "25.5", After, kChar, 9, "", 4, 4);
    row("25.5 word after end", "Text1", "25.5", After, kWord, 4, "", 4, 4);
    row("25.5 sentence after past end", "Text1", "25.5", After, kSentence, 7, "", 4, 4);
    // Two sentences and two words: a sentence takes its blank, a word its blanks and signs.
    row("A. B sentence at 1", "Text1", "A. B", At, kSentence, 1, "A. ", 0, 3);
    row("A. B sentence at end", "Text1", "A. B", At, kSentence, 4, "B", 3, 4);
    row("A. B sentence before end", "Text1", "A. B", Before, kSentence, 4, "A. ", 0, 3);
    row("A. B sentence after 0", "Text1", "A. B", After, kSentence, 0, "B", 3, 4);
    row("A. B word at 2", "Text1", "A. B", At, kWord, 2, "A. ", 0, 3);
    row("A. B word after 2", "Text1", "A. B", After, kWord, 2, "B", 3, 4);
    row("A. B word before 3", "Text1", "A. B", Before, kWord, 3, "A. ", 0, 3);
    // A box holds one line, one paragraph: never split into sentences.
    row("A. B line at 1", "Text1", "A. B", At, kLine, 1, "A. B", 0, 4);
    row("A. B paragraph at 1", "Text1", "A. B", At, QAccessible::ParagraphBoundary, 1, "A. B", 0,
        4);
    row("A. B whole text at 4", "Text1", "A. B", At, QAccessible::NoBoundary, 4, "A. B", 0, 4);
    row("A. B paragraph after 0", "Text1", "A. B", After, QAccessible::ParagraphBoundary, 0, "", 4,
        4);
    // A character is what the reader sees as one: a letter with its combining accent.
    row("accent char at 0", "Text1", "e\u0301x", At, kChar, 0, "e\u0301", 0, 2);
    row("accent char at 1", "Text1", "e\u0301x", At, kChar, 1, "e\u0301", 0, 2);
    row("accent char after 0", "Text1", "e\u0301x", After, kChar, 0, "x", 2, 3);
    // A count box holding one character, and an empty one.
    row("0 char at 0", "Text2", "0", At, kChar, 0, "0", 0, 1);
    row("0 char at end", "Text2", "0", At, kChar, 1, "", 1, 1);
    row("0 word at end", "Text2", "0", At, kWord, 1, "0", 0, 1);
    row("0 sentence at end", "Text2", "0", At, kSentence, 1, "0", 0, 1);
    row("0 line before end", "Text2", "0", Before, kLine, 1, "", 0, 0);
    row("12 char before end", "Text9", "12", Before, kChar, 2, "2", 1, 2);
    row("empty word at 0", "Text5", "", At, kWord, 0, "", 0, 0);
    row("empty sentence past end", "Text5", "", At, kSentence, 1, "", 0, 0);
    row("empty char after 0", "Text5", "", After, kChar, 0, "", 0, 0);
    // The diameter field holding a list entry.
    row("list entry word at 0", "Combo1", "53.0  (2\", DN 50)", At, kWord, 0, "53.0  (", 0, 7);
    row("list entry word at 8", "Combo1", "53.0  (2\", DN 50)", At, kWord, 8, "2\", ", 7, 11);
    row("list entry word at end", "Combo1", "53.0  (2\", DN 50)", At, kWord, 17, "50)", 14, 17);
    row("list entry word before end", "Combo1", "53.0  (2\", DN 50)", Before, kWord, 17, "DN ", 11,
        14);
    row("list entry word after 11", "Combo1", "53.0  (2\", DN 50)", After, kWord, 11, "50)", 14,
        17);
    row("list entry sentence at end", "Combo1", "53.0  (2\", DN 50)", At, kSentence, 17,
        "53.0  (2\", DN 50)", 0, 17);
    row("list entry line at 3", "Combo1", "53.0  (2\", DN 50)", At, kLine, 3, "53.0  (2\", DN 50)",
        0, 17);
    row("list entry char past end", "Combo1", "53.0  (2\", DN 50)", At, kChar, 18, "", 17, 17);
  }
  void textQueries() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(Query, query);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, offset);
    QFETCH(Answer, expected);
    QLineEdit* edit = Box(box);
    edit->setText(value);
    const Answer answer = Ask(TextOf(edit), query, boundary, offset);
    QVERIFY2(answer == expected,
             qPrintable(Describe(answer) + QStringLiteral(" instead of ") + Describe(expected)));
  }

  // At every offset of every box the answers fit together: the segment holds its offset, its
  // text is the text between its ends, and its neighbours touch it.
  void answersTileTheText_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::newRow("Text1 25.5") << "Text1"
                                << "25.5";
    QTest::newRow("Text1 blanks and signs") << "Text1"
                                            << "  -1.5e3 m, 2. Üç";
    QTest::newRow("Text4 count") << "Text4"
                                 << "123";
    QTest::newRow("Combo1 list entry") << "Combo1"
                                       << "130.0  (5\", DN 125)";
  }
  void answersTileTheText() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QLineEdit* edit = Box(box);
    edit->setText(value);
    QAccessibleTextInterface* text = TextOf(edit);
    const int length = static_cast<int>(value.size());
    QCOMPARE(text->characterCount(), length);
    for (const auto boundary : {kChar, kWord, kSentence, kLine}) {
      for (int offset = 0; offset < length; ++offset) {
        const QString where = QStringLiteral("boundary %1 offset %2").arg(boundary).arg(offset);
        const Answer at = Ask(text, Query::At, boundary, offset);
        QVERIFY2(at.start <= offset && offset < at.end, qPrintable(where));
        QVERIFY2(at.text == value.mid(at.start, at.end - at.start), qPrintable(where));
        const Answer before = Ask(text, Query::Before, boundary, offset);
        QVERIFY2(before.end == at.start || (at.start == 0 && before == Answer{{}, 0, 0}),
                 qPrintable(where));
        const Answer after = Ask(text, Query::After, boundary, offset);
        QVERIFY2(after.start == at.end || (at.end == length && after.text.isEmpty()),
                 qPrintable(where));
      }
    }
  }

  // The straight length takes any length of text; a reader's questions about it stay quick.
  void longTextAnswersQuickly() {
    QLineEdit* edit = Find<QLineEdit>(QStringLiteral("Text1"));
    const int length = 200000;
    edit->setText(QString(length, QLatin1Char('7')));
    QAccessibleTextInterface* text = TextOf(edit);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Ask(text, Query::At, kWord, length).end, length);
    QCOMPARE(Ask(text, Query::At, kSentence, length / 2).start, 0);
    QCOMPARE(Ask(text, Query::Before, kChar, length),
             (Answer{QStringLiteral("7"), length - 1, length}));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
  }

  // One attribute run over the whole text: a reader that reads a box run by run reads all of it.
  void attributeRunCoversTheText_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("25.5 at 0") << "Text1"
                               << "25.5" << 0 << 0 << 4;
    QTest::newRow("25.5 at end") << "Text1"
                                 << "25.5" << 4 << 0 << 4;
    QTest::newRow("25.5 past end") << "Text1"
                                   << "25.5" << 5 << -1 << -1;
    QTest::newRow("0 at 0") << "Text2"
                            << "0" << 0 << 0 << 1;
    QTest::newRow("list entry at 3") << "Combo1"
                                     << "53.0  (2\", DN 50)" << 3 << 0 << 17;
    QTest::newRow("25.5 before the start") << "Text1"
                                           << "25.5" << -1 << -1 << -1;
  }
  void attributeRunCoversTheText() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    QLineEdit* edit = Box(box);
    edit->setText(value);
    int runStart = -2;
    int runEnd = -2;
    TextOf(edit)->attributes(offset, &runStart, &runEnd);
    QCOMPARE(runStart, start);
    QCOMPARE(runEnd, end);
  }

  // The diameter list is named by its text alone, which Orca 48 reads as the list's value: while
  // no diameter is chosen it has no name, so that a reader says its caption, from the label
  // relation, only once and no value after it, as for an empty text box; Qt's own interface
  // named the empty list by its caption, which a reader took for a chosen diameter.
  void diameterListIsNamedByItsText_data() {
    QTest::addColumn<int>("entry");  // chosen from the list, or -1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    const auto row = [](const char* name, int entry, const char* typed, const char* value) {
      QTest::newRow(name) << entry << QString::fromUtf8(typed) << QString::fromUtf8(value);
    };
    row("empty", -1, "", "");
    row("typed", -1, "53.0", "53.0");
    row("chosen", 2, "", "53.0  (2\", DN 50)");
    row("typed, then emptied", -1, "53.0\b\b\b\b", "");
  }
  void diameterListIsNamedByItsText() {
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    auto* combo = Find<QComboBox>(QStringLiteral("Combo1"));
    Type(combo, typed);
    if (entry >= 0) combo->setCurrentIndex(entry);
    QCOMPARE(combo->currentText(), value);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    // With Qt 6.8 the list tells its text as a value attribute, which Orca 48 reads first, and
    // needs no name.
    QCOMPARE(accessible->text(QAccessible::Name),
             QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? QString() : value);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("milimetre"));
    // Its other texts are Qt's, for a widget of this role.
    PlainWidgetAccessible qts(combo, QAccessible::ComboBox);
    for (const QAccessible::Text type : {QAccessible::Help, QAccessible::Accelerator}) {
      QCOMPARE(accessible->text(type), qts.text(type));
    }
    const auto labels = accessible->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Boru İç Çapı"));
    // Orca 48 calls it an editable list by this state (it does not count the box inside as the
    // list's own), and a collapsed one by the other two.
    const QAccessible::State state = accessible->state();
    QVERIFY(state.editable && state.expandable && !state.expanded && state.focused);
  }

  // Once the box is emptied or typed over, the list marks no entry as chosen: Orca 48 reads the
  // list's marked entry as its value before the box's text, and said the last entry chosen for
  // an empty box.
  void diameterListMarksNoEntryForOtherText_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("emptied") << "";
    QTest::newRow("typed over") << "60";
  }
  void diameterListMarksNoEntryForOtherText() {
    QFETCH(QString, typed);
    auto* combo = Find<QComboBox>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(2);
    combo->showPopup();  // chosen as from the open list, which marks it
    combo->hidePopup();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QAccessibleTableInterface* entries = accessible->child(0)->tableInterface();
    QCOMPARE(entries->selectedCellCount(), 1);
    // Typed over the entry's text at once, or emptied: the first change already shows other text.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    if (typed.isEmpty()) QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClicks(combo, typed);
    QCOMPARE(entries->selectedCellCount(), 0);
    QCOMPARE(accessible->text(QAccessible::Value), typed);
    // Opened again, the list's arrow keys start from the entry last chosen (Qt 6.4 marks it
    // again, Qt 6.8 does not), and an entry chosen there is marked, as the box shows it.
    combo->showPopup();
    QCOMPARE(combo->view()->currentIndex().row(), 2);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), combo->itemText(3));
    QCOMPARE(entries->selectedCellCount(), 1);
    QCOMPARE(entries->selectedCells().first()->text(QAccessible::Name), combo->itemText(3));
  }

  // The list holds its entries and then the box, as Qt's interface has them, both ways round:
  // Orca 43 reads the list's value from the box, and a reader climbs from an entry to the list.
  // It tells its parts, and other objects, by which object they are, wherever they lie in
  // memory: with Qt's own entries, and with entries of the test's own below and above the box,
  // and other objects on either side of them.
  void diameterListHoldsItsEntriesAndItsBox_data() {
    QTest::addColumn<Entries>("entries");
    QTest::newRow("Qt's own entries") << Entries::Qts;
    QTest::newRow("entries below the box") << Entries::BelowTheBox;
    QTest::newRow("entries above the box") << Entries::AboveTheBox;
  }
  void diameterListHoldsItsEntriesAndItsBox() {
    QFETCH(Entries, entries);
    auto* combo = Find<QComboBox>(QStringLiteral("Combo1"));
    if (entries != Entries::Qts) {
      const bool below = entries == Entries::BelowTheBox;
      combo->setView(new (below ? Place::BelowTheHeap : Place::AboveTheHeap, 0)
                         Placed<QListView>());
      QCOMPARE(std::less<const void*>()(combo->view(), combo->lineEdit()), below);
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(accessible->childCount(), 2);
    const QList<QObject*> parts = {combo->view(), combo->lineEdit()};
    for (int index = 0; index < parts.size(); ++index) {
      QAccessibleInterface* part = accessible->child(index);
      QVERIFY(part != nullptr);
      QCOMPARE(part->object(), parts[index]);
      QCOMPARE(part->parent(), accessible);
      QCOMPARE(accessible->indexOfChild(part), index);
    }
    QCOMPARE(accessible->child(2), nullptr);
    QCOMPARE(accessible->child(-1), nullptr);
    const std::unique_ptr<QLabel> low(new (Place::BelowTheHeap, 1) Placed<QLabel>());
    const std::unique_ptr<QLabel> high(new (Place::AboveTheHeap, 1) Placed<QLabel>());
    for (QWidget* other : {static_cast<QWidget*>(Find<QLineEdit>(QStringLiteral("Text1"))),
                           static_cast<QWidget*>(low.get()), static_cast<QWidget*>(high.get())}) {
      QCOMPARE(accessible->indexOfChild(QAccessible::queryAccessibleInterface(other)), -1);
    }
  }

  // An assistive technology opens the list and closes it again by its action, and it opens as
  // by the keyboard, with its current entry announced.
  void diameterListOpensByItsAction_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("show menu") << QAccessibleActionInterface::showMenuAction();
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
  }
  void diameterListOpensByItsAction() {
    QFETCH(QString, action);
    auto* combo = Find<QComboBox>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(2);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(accessible->actionInterface()->actionNames(),
             QStringList({QAccessibleActionInterface::showMenuAction(),
                          QAccessibleActionInterface::pressAction()}));
    // The other actions of Qt's vocabulary, before and after the list's own in its order, are
    // not the list's.
    using Actions = QAccessibleActionInterface;
    for (const QString& other :
         {Actions::decreaseAction(), Actions::increaseAction(), Actions::nextPageAction(),
          Actions::previousPageAction(), Actions::scrollDownAction(), Actions::scrollLeftAction(),
          Actions::scrollRightAction(), Actions::scrollUpAction(), Actions::setFocusAction(),
          Actions::toggleAction()}) {
      accessible->actionInterface()->doAction(other);
      QVERIFY2(!combo->view()->isVisible(), qPrintable(other));
    }
    QAccessible::installUpdateHandler(Hear);
    SetPlatformAccessibility(true);
    accessible->actionInterface()->doAction(action);
    QVERIFY(combo->view()->isVisible());
    QVERIFY(accessible->state().expanded);
    QVERIFY(std::any_of(heard.begin(), heard.end(), [](const HeardEvent& event) {
      return event.type == QAccessible::Focus && event.childName == "53.0  (2\", DN 50)";
    }));
    accessible->actionInterface()->doAction(action);
    QVERIFY(!combo->view()->isVisible());
    QVERIFY(!accessible->state().expanded);
  }

  // Each box is labelled by its caption, without its colon. Over AT-SPI it has no name of its
  // own, which a reader reads as an empty box's text; on Windows, where readers read the focused
  // object's own name, a text box is named by its caption as well.
  void boxesDescribeThemselves_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    const auto named = [](const char* caption) {
      return kolvaran::ui::InnerBoxTakesFieldName() ? QString::fromUtf8(caption) : QString();
    };
    QTest::newRow("Text1") << "Text1" << named("Düz Boru Uzunluğu") << "Düz Boru Uzunluğu"
                           << "25.5";
    QTest::newRow("Text3") << "Text3" << named("Diyaframlı Valf") << "Diyaframlı Valf"
                           << "7";
    QTest::newRow("Text6") << "Text6" << named("90 derece R= d dirsek") << "90 derece R= d dirsek"
                           << "2";
    QTest::newRow("diameter field") << "Combo1"
                                    << ""
                                    << "Boru İç Çapı"
                                    << "53.0";
    QTest::newRow("diameter field, empty") << "Combo1"
                                           << ""
                                           << "Boru İç Çapı"
                                           << "";
  }
  void boxesDescribeThemselves() {
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QLineEdit* edit = Box(box);
    Type(edit, value);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QVERIFY(accessible->state().editable && accessible->state().focused);
    QCOMPARE(accessible->textInterface()->cursorPosition(), value.size());
    const auto labels = accessible->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().second, QAccessible::Label);
    QCOMPARE(labels.first().first->text(QAccessible::Name), label);
    QVERIFY(accessible->relations(QAccessible::Controlled).isEmpty());
  }

  // Every caption says its box's name and labels that box, the way back included; on the screen
  // it keeps its colon.
  void captionsLabelTheirBoxes() {
    for (QLabel* caption : form_->findChildren<QLabel*>()) {
      QWidget* box = caption->buddy();
      if (box == nullptr) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(caption);
      QVERIFY2(caption->text().contains(QLatin1Char(':')), qPrintable(caption->objectName()));
      QCOMPARE(accessible->text(QAccessible::Name), box->accessibleName());
      QCOMPARE(accessible->role(), QAccessible::StaticText);
      const auto labelled = accessible->relations(QAccessible::Labelled);
      QCOMPARE(labelled.size(), 1);
      QCOMPARE(labelled.first().first->object(), box);
      QCOMPARE(labelled.first().second, QAccessible::Labelled);
      QVERIFY(accessible->relations(QAccessible::Label).isEmpty());
      const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels.first().first->object(), caption);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(Find<QLabel>(QStringLiteral("Label2")))
                 ->text(QAccessible::Name),
             QStringLiteral("Düz Boru Uzunluğu"));
  }

  // The method note takes no focus and shows its formula only under the mouse: its name, which
  // flat review reads, says the formula after the note's own text.
  void methodNoteSaysItsFormula() {
    QLabel* note = Find<QLabel>(QStringLiteral("Label25"));
    QCOMPARE(note->text(), QStringLiteral("Eşdeğer boy yöntemi"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(note);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(
        accessible->text(QAccessible::Name),
        QStringLiteral("Eşdeğer boy yöntemi. Efektif uzunluk = düz boru uzunluğu + her fitting "
                       "için adet × eşdeğer uzunluk. Eşdeğer uzunluklar, iç çaptan seçilen "
                       "DN 25 – DN 150 boru sınıfına göre alınır."));
    QCOMPARE(accessible->text(QAccessible::Description), QString());
  }

  // A caption and the method note change their names only: every other text is Qt's for a
  // label, so a reader that reads a label's description or help hears nothing twice. The
  // note's description would be its tooltip, the formula its name already says.
  void labelsChangeTheirNamesOnly_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"Label3", "Label2", "Label1", "Label13", "Label25"}) {
      QTest::newRow(name) << name;
    }
  }
  void labelsChangeTheirNamesOnly() {
    QFETCH(QString, name);
    auto* label = Find<QLabel>(name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    PlainWidgetAccessible qts(label, QAccessible::StaticText);
    QVERIFY(accessible->text(QAccessible::Name) != qts.text(QAccessible::Name));
    for (const QAccessible::Text type : {QAccessible::Description, QAccessible::Value,
                                         QAccessible::Help, QAccessible::Accelerator}) {
      const QString expected = name == QStringLiteral("Label25") && type == QAccessible::Description
                                   ? QString()
                                   : qts.text(type);
      QCOMPARE(accessible->text(type), expected);
    }
  }

  // The units and the heading are no captions: read-only, as Qt's interface for a label has it,
  // and, where the tree stays Qt's, that interface itself, image interface and name included, as
  // the same label in a window of no one's has it. Over AT-SPI a unit's name follows its box
  // (said_once_test.cpp).
  void otherLabelsKeepQtsInterface_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unit");
    QTest::newRow("the diameter's unit") << "Label7" << true;
    QTest::newRow("the length's unit") << "Label6" << true;
    QTest::newRow("the fittings' heading") << "Label8" << false;
    QTest::newRow("the first count's unit") << "Label4" << true;
    QTest::newRow("the ball valves' unit") << "Label14" << true;
    QTest::newRow("the last count's unit") << "Label24" << true;
  }
  void otherLabelsKeepQtsInterface() {
    QFETCH(QString, name);
    QFETCH(bool, unit);
    auto* label = Find<QLabel>(name);
    QLabel twin(label->text());
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(&twin);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(qts->imageInterface() != nullptr && qts->state().readOnly);
    QVERIFY(accessible->state().readOnly);
    QCOMPARE(accessible->role(), qts->role());
    if (unit && !kolvaran::ui::InnerBoxTakesFieldName()) return;
    QVERIFY(accessible->imageInterface() != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), qts->text(QAccessible::Name));
  }

  // Editing through the interface is the box's own editing: the count limit holds.
  void editingKeepsTheLimit() {
    QLineEdit* count = Find<QLineEdit>(QStringLiteral("Text6"));
    count->setText(QStringLiteral("12"));
    QAccessibleEditableTextInterface* editable =
        QAccessible::queryAccessibleInterface(count)->editableTextInterface();
    QVERIFY(editable != nullptr);
    editable->insertText(2, QStringLiteral("345"));
    QCOMPARE(count->text(), QStringLiteral("123"));
    editable->replaceText(0, 1, QStringLiteral("9"));
    QCOMPARE(count->text(), QStringLiteral("923"));
    editable->deleteText(1, 3);
    QCOMPARE(count->text(), QStringLiteral("9"));
    editable->deleteText(0, 5);  // past the end: refused
    QCOMPARE(count->text(), QStringLiteral("9"));
  }

  void resultIsNamedByValueAndUnit() {
    TypeWorkedExample();
    QTest::mouseClick(Command1(), Qt::LeftButton);
    QCOMPARE(Result()->text(), QStringLiteral(" 53.6"));
    QCOMPARE(QAccessible::queryAccessibleInterface(Result())->text(QAccessible::Name),
             QStringLiteral("Efektif Boru Uzunluğu 53.6 metre"));
  }

  // A calculation closes the edited boxes' undo histories by setting their own text again, and a
  // screen reader hears of no change in any box, the edited one included: its text is the same.
  void calculationTouchesOnlyTheEditedBoxes() {
    Type(Find<QLineEdit>(QStringLiteral("Text1")), QStringLiteral("25.5"));
    QAccessible::installUpdateHandler(Hear);
    SetPlatformAccessibility(true);
    QTest::mouseClick(Command1(), Qt::LeftButton);
    QSet<QString> changed;
    for (const HeardEvent& event : heard) {
      const bool text = event.type == QAccessible::TextUpdated ||
                        event.type == QAccessible::TextInserted ||
                        event.type == QAccessible::TextRemoved;
      if (!text || qobject_cast<QLineEdit*>(event.object) == nullptr) continue;
      // The diameter list's box goes by the list's name.
      const QString name = event.object->objectName();
      changed << (name.isEmpty() ? event.object->parent()->objectName() : name);
    }
    QCOMPARE(changed, QSet<QString>{});
  }

  // With a screen reader the focus moves to the result after every way of pressing the button,
  // and the result is a tab stop right after it.
  void resultTakesTheFocusForAScreenReader_data() {
    QTest::addColumn<int>("key");  // 0: the mouse
    QTest::newRow("mouse") << 0;
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
  }
  void resultTakesTheFocusForAScreenReader() {
    QFETCH(int, key);
    QAccessible::setActive(true);
    TypeWorkedExample();
    Command1()->setFocus();
    if (key == 0) {
      QTest::mouseClick(Command1(), Qt::LeftButton);
    } else {
      QTest::keyClick(Command1(), static_cast<Qt::Key>(key));
    }
    QCOMPARE(QApplication::focusWidget(), Result());
    QCOMPARE(QAccessible::queryAccessibleInterface(Result())->text(QAccessible::Name),
             QStringLiteral("Efektif Boru Uzunluğu 53.6 metre"));
    QVERIFY(QAccessible::queryAccessibleInterface(Result())->state().focused);
    // Back to the button and forth to the result again, from the keyboard.
    QTest::keyClick(Result(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Command1());
    QTest::keyClick(Command1(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Result());
  }

  // A label draws no focus of its own: the result's border shows where the focus went.
  void resultShowsItsFocus() {
    QAccessible::setActive(true);
    const auto border = [this] {
      const QImage image = Result()->grab().toImage();
      return image.pixelColor(0, image.height() / 2);
    };
    const QColor highlight = Result()->palette().color(QPalette::Highlight);
    QTest::keyClick(Command1(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), Result());
    QCOMPARE(border(), highlight);
    QTest::keyClick(Result(), Qt::Key_Backtab);
    QVERIFY(border() != highlight);
  }

  // A screen reader that goes away leaves the focus where the window without one keeps it.
  void focusReturnsToTheButtonWhenTheReaderLeaves() {
    QAccessible::setActive(true);
    QTest::keyClick(Command1(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), Result());
    QAccessible::setActive(false);
    QCOMPARE(QApplication::focusWidget(), Command1());
    QCOMPARE(Result()->focusPolicy(), Qt::NoFocus);
  }

  // The window is a frame named by its title: a screen reader's title command reads it.
  void windowIsAFrameWithItsTitle() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kolvaran"));
  }

  // The result speaks for its block, before the first calculation too; the block's frame and
  // its unit label say nothing of their own, so nothing is said twice.
  void resultSpeaksForItsBlock_data() {
    QTest::addColumn<bool>("calculate");
    QTest::addColumn<QString>("name");
    QTest::newRow("before the first calculation") << false << "Efektif Boru Uzunluğu boş";
    QTest::newRow("after one") << true << "Efektif Boru Uzunluğu 53.6 metre";
  }
  void resultSpeaksForItsBlock() {
    QFETCH(bool, calculate);
    QFETCH(QString, name);
    if (calculate) {
      TypeWorkedExample();
      QTest::mouseClick(Command1(), Qt::LeftButton);
    }
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(Result());
    QCOMPARE(result->text(QAccessible::Name), name);
    QCOMPARE(result->role(), QAccessible::StaticText);
    QAccessibleInterface* frame = result->parent();
    QCOMPARE(frame->object()->objectName(), QStringLiteral("Frame1"));
    QCOMPARE(frame->text(QAccessible::Name), QString());
    QAccessibleInterface* unit =
        QAccessible::queryAccessibleInterface(Find<QLabel>(QStringLiteral("Label11")));
    QVERIFY(unit->state().invisible);
    QVERIFY(Find<QLabel>(QStringLiteral("Label11"))->isVisible());  // on the screen all the same
    QVERIFY(!result->state().invisible);
  }

  void focusOrderFollowsTheScreenReader() {
    const QStringList seed = {"Text1", "Combo1", "Command1", "Text2", "Text3", "Text4",
                              "Text5", "Text6",  "Text7",    "Text8", "Text9", "Text1"};
    QStringList withReader = seed;
    withReader.insert(3, QStringLiteral("Label10"));
    QAccessible::setActive(true);
    QCOMPARE(TabWalk(13), withReader);
    QAccessible::setActive(false);
    Find<QLineEdit>(QStringLiteral("Text1"))->setFocus();
    QCOMPARE(TabWalk(12), seed);
    QTest::mouseClick(Command1(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Command1());
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
