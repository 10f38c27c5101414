// The characters, words and sentences a reader is told, on texts long enough that a question sees
// only a part of them: every answer is the one the boundaries of the whole text give, and a
// question on a 4 MiB text looks at a few hundred characters of it.
#include <QTextBoundaryFinder>
#include <QtTest>
#include <random>
#include <vector>

#include "ui/text_segments.h"

using kolvaran::ui::SegmentAfter;
using kolvaran::ui::SegmentAt;
using kolvaran::ui::SegmentBefore;
using kolvaran::ui::TextSegment;

namespace {

constexpr auto kChar = QAccessible::CharBoundary;
constexpr auto kWord = QAccessible::WordBoundary;
constexpr auto kSentence = QAccessible::SentenceBoundary;

enum class Query { At, Before, After };

TextSegment Ask(Query query, const QString& text, QAccessible::TextBoundaryType boundary,
                int offset, qint64* segmented = nullptr) {
  switch (query) {
    case Query::At:
      return SegmentAt(text, boundary, offset, segmented);
    case Query::Before:
      return SegmentBefore(text, boundary, offset, segmented);
    case Query::After:
      return SegmentAfter(text, boundary, offset, segmented);
  }
  return {-1, -1};
}

// The whole text's segment starts, from one finder over all of it, with 0 and the length.
std::vector<int> WholeTextStarts(const QString& text, QAccessible::TextBoundaryType boundary) {
  const int length = static_cast<int>(text.size());
  std::vector<int> starts{0};
  QTextBoundaryFinder finder(boundary == kChar   ? QTextBoundaryFinder::Grapheme
                             : boundary == kWord ? QTextBoundaryFinder::Word
                                                 : QTextBoundaryFinder::Sentence,
                             text);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
       at = finder.toNextBoundary()) {
    if (boundary != kWord || finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)) {
      starts.push_back(static_cast<int>(at));
    }
  }
  if (length > 0) starts.push_back(length);
  return starts;
}

// What a reader is told, worked out from the whole text's starts: at the end a character
// question has no segment and a word or sentence question has the last one.
TextSegment Expected(const std::vector<int>& starts, Query query,
                     QAccessible::TextBoundaryType boundary, int offset, int length) {
  if (offset < 0) return {0, 0};
  if (offset > length || length == 0) return {length, length};
  const std::size_t segments = starts.size() - 1;
  std::size_t index = static_cast<std::size_t>(
                          std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) -
                      1;
  if (offset == length) index = boundary == kChar ? segments : segments - 1;
  const auto segment = [&](std::size_t i) { return TextSegment{starts[i], starts[i + 1]}; };
  switch (query) {
    case Query::At:
      return index < segments ? segment(index) : TextSegment{length, length};
    case Query::Before:
      return index == 0 ? TextSegment{0, 0} : segment(index - 1);
    case Query::After:
      return index + 1 < segments ? segment(index + 1) : TextSegment{length, length};
  }
  return {-1, -1};
}

// Pieces of text where boundaries hang on what stands around them: marks, pairs of code units,
// flags, joined emoji, Thai (whose words a dictionary decides), words held together by points
// and quotes, terminators before closing signs and blanks, long runs of one kind, and runs with
// no two Latin letters side by side.
QString VariedText(std::mt19937& random, int length) {
  static const QStringList kPieces = {QStringLiteral("kelime "),
                                      QStringLiteral("Ölçü "),
                                      QStringLiteral("BÜYÜK "),
                                      QStringLiteral("25.5 "),
                                      QStringLiteral("3,14"),
                                      QStringLiteral("a.b "),
                                      QStringLiteral("it's "),
                                      QStringLiteral("Bitti. "),
                                      QStringLiteral("Ne? "),
                                      QStringLiteral("Evet! "),
                                      QStringLiteral("Dr. smith "),
                                      QStringLiteral("son.\" Yeni "),
                                      QStringLiteral("(parantez) "),
                                      QStringLiteral("e\u0301"),
                                      QStringLiteral("a\u0308\u0323"),
                                      QString::fromUcs4(U"\U0001D7D9"),
                                      QString::fromUcs4(U"\U0001F600"),
                                      QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB"),
                                      QString::fromUcs4(U"\U0001F1F9\U0001F1F7"),
                                      QString::fromUcs4(U"\U0001F1F9"),
                                      QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"),
                                      QStringLiteral("\u05E9\u05DC\u05D5\u05DD\""),
                                      QStringLiteral("  "),
                                      QStringLiteral("-+"),
                                      QStringLiteral("x\u200Dy"),
                                      QStringLiteral("\u00AD"),
                                      QStringLiteral("\t"),
                                      QStringLiteral("A."),
                                      QStringLiteral(". "),
                                      QStringLiteral(".C"),
                                      QStringLiteral("\u3002")};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kPieces.size()) - 1);
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_int_distribution<int> runLength(1, 700);
  QString text;
  while (text.size() < length) {
    switch (kind(random)) {
      case 0:  // a run longer than a question's first look, of letters, digits or flags
        text += QString(runLength(random), QLatin1Char('z'));
        break;
      case 1:
        text += QString(runLength(random), QLatin1Char('7'));
        break;
      case 2:
        for (int i = runLength(random) / 4; i > 0; --i) text += kPieces[19];
        break;
      case 3:
        for (int i = runLength(random) / 8; i > 0; --i) text += QStringLiteral("a, ");
        break;
      default:
        text += kPieces[pick(random)];
    }
  }
  return text;
}

// A pasted text: digits, letters, Turkish letters, blanks and signs in any order.
QString RandomText(std::mt19937& random, int characters) {
  static const char16_t kAlphabet[] = u"0123456789.  eE-+abcxyz,ğüşıöçĞÜŞİÖÇ";
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 2);
  QString text;
  text.reserve(characters);
  for (int i = 0; i < characters; ++i) text.append(QChar(kAlphabet[pick(random)]));
  return text;
}

QString Repeated(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(TextSegment)

namespace QTest {
template <>
char* toString(const TextSegment& segment) {
  return qstrdup(qPrintable(QStringLiteral("[%1, %2)").arg(segment.start).arg(segment.end)));
}
}  // namespace QTest

class TextSegmentsTest : public QObject {
  Q_OBJECT

 private slots:
  // Segments longer than a question's first look, and marks, pairs and flags where it may end.
  void longSegments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<TextSegment>("expected");
    const QString longWord = QString(3000, QLatin1Char('a')) + QStringLiteral(" b");
    const QString letters = QString(300, QLatin1Char('x'));
    const QString accent = letters + QStringLiteral("e\u0301") + letters;
    const QString pair = letters + QString::fromUcs4(U"\U0001D7D9") + letters;
    const QString flags = QStringLiteral("x") + Repeated(QString::fromUcs4(U"\U0001F1F9"), 301);
    const QString sentence =
        Repeated(QStringLiteral("bir cümle daha "), 700) + QStringLiteral("son. Yeni");
    const int sentenceEnd = static_cast<int>(sentence.size()) - 4;
    const QString digits = QString(5000, QLatin1Char('7')) + QStringLiteral(" x");
    using enum Query;
    const auto row = [](const char* name, const QString& text, Query query,
                        QAccessible::TextBoundaryType boundary, int offset, TextSegment expected) {
      QTest::newRow(name) << text << query << boundary << offset << expected;
    };
    row("a long word, in its middle", longWord, At, kWord, 1500, {0, 3001});
    row("a long word, at its start", longWord, At, kWord, 0, {0, 3001});
    row("after a long word", longWord, After, kWord, 1500, {3001, 3002});
    row("before the word after a long one", longWord, Before, kWord, 3001, {0, 3001});
    row("a long word, at the end", longWord, At, kWord, 3002, {3001, 3002});
    row("a mark, at its letter", accent, At, kChar, 300, {300, 302});
    row("a mark, at itself", accent, At, kChar, 301, {300, 302});
    row("a mark, after the letter before", accent, After, kChar, 299, {300, 302});
    row("a mark, before the letter after", accent, Before, kChar, 302, {300, 302});
    row("a pair of code units, at its second", pair, At, kChar, 301, {300, 302});
    row("a pair of code units, after it", pair, After, kChar, 300, {302, 303});
    row("flags pair from the first, far in", flags, At, kChar, 1 + 4 * 70 + 2, {281, 285});
    row("flags from the text's start, far in", flags.mid(1), At, kChar, 4 * 70 + 2, {280, 284});
    row("the unpaired last flag", flags, At, kChar, 1 + 4 * 150, {601, 603});
    row("the unpaired last flag, at the end", flags, Before, kChar, 603, {601, 603});
    row("a long sentence, in its middle", sentence, At, kSentence, 5000, {0, sentenceEnd});
    row("a long sentence, at its start", sentence, At, kSentence, 0, {0, sentenceEnd});
    row("after a long sentence", sentence, After, kSentence, 7, {sentenceEnd, sentenceEnd + 4});
    row("before the sentence after a long one", sentence, Before, kSentence, sentenceEnd + 2,
        {0, sentenceEnd});
    row("the sentence after a long one, at the end", sentence, At, kSentence, sentenceEnd + 4,
        {sentenceEnd, sentenceEnd + 4});
    row("digits, no letters to look from", digits, At, kChar, 2500, {2500, 2501});
    row("digits, one word", digits, At, kWord, 2500, {0, 5001});
    row("digits, one sentence", digits, At, kSentence, 2500, {0, 5002});
    row("digits, the last character", digits, Before, kChar, 5002, {5001, 5002});
  }
  void longSegments() {
    QFETCH(QString, text);
    QFETCH(Query, query);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, offset);
    QFETCH(TextSegment, expected);
    QCOMPARE(Ask(query, text, boundary, offset), expected);
  }

  // Every question at every offset of long varied texts has the whole text's answer. A row for
  // each text and boundary: a windowed question can take the whole text where there is no safe
  // place to cut, so a row does tens of thousands of them.
  void matchesTheWholeText_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("boundaryType");
    const struct {
      const char* name;
      int seed;
      int length;
    } texts[] = {{"varied, 1", 1, 4000},
                 {"varied, 2", 2, 4000},
                 {"varied, 3", 3, 4000},
                 {"pasted", -1, 3000}};
    const struct {
      const char* name;
      QAccessible::TextBoundaryType boundary;
    } boundaries[] = {{"characters", kChar}, {"words", kWord}, {"sentences", kSentence}};
    for (const auto& text : texts) {
      for (const auto& boundary : boundaries) {
        QTest::addRow("%s, %s", text.name, boundary.name)
            << text.seed << text.length << static_cast<int>(boundary.boundary);
      }
    }
  }
  void matchesTheWholeText() {
    QFETCH(int, seed);
    QFETCH(int, length);
    QFETCH(int, boundaryType);
    std::mt19937 random(static_cast<unsigned>(seed < 0 ? 18 : seed));
    const QString text = seed < 0 ? RandomText(random, length) : VariedText(random, length);
    const int size = static_cast<int>(text.size());
    const auto boundary = static_cast<QAccessible::TextBoundaryType>(boundaryType);
    const std::vector<int> starts = WholeTextStarts(text, boundary);
    for (const Query query : {Query::At, Query::Before, Query::After}) {
      for (int offset = -1; offset <= size + 1; ++offset) {
        const TextSegment answer = Ask(query, text, boundary, offset);
        const TextSegment expected = Expected(starts, query, boundary, offset, size);
        if (answer != expected) {
          QFAIL(qPrintable(QStringLiteral("boundary %1, question %2, offset %3: [%4, %5) "
                                          "instead of [%6, %7)")
                               .arg(boundary)
                               .arg(static_cast<int>(query))
                               .arg(offset)
                               .arg(answer.start)
                               .arg(answer.end)
                               .arg(expected.start)
                               .arg(expected.end)));
        }
      }
    }
  }

  // On a pasted 4 MiB text each question hands the boundary finder a few thousand characters at
  // most (a whole-text finder took 3.4 million), at the start, in the middle and at the end.
  void questionsStayLocal() {
    std::mt19937 random(18);
    const QString text = RandomText(random, 4 * 1024 * 1024 * 4 / 5);
    const int length = static_cast<int>(text.size());
    for (const auto boundary : {kChar, kWord, kSentence}) {
      for (const Query query : {Query::At, Query::Before, Query::After}) {
        for (const int offset : {0, 1, length / 2, length - 1, length}) {
          qint64 work = 0;
          Ask(query, text, boundary, offset, &work);
          QVERIFY2(work < 5000,
                   qPrintable(QStringLiteral("boundary %1, question %2, offset %3: %4 characters")
                                  .arg(boundary)
                                  .arg(static_cast<int>(query))
                                  .arg(offset)
                                  .arg(work)));
        }
      }
    }
    // The count is the finder's real work: digits alone leave no safe place to cut a window, so
    // a question there takes the whole text.
    const QString digits(100000, QLatin1Char('7'));
    qint64 work = 0;
    SegmentAt(digits, kWord, 50000, &work);
    QVERIFY2(work >= digits.size(), qPrintable(QStringLiteral("%1 characters").arg(work)));
    // Words between exclamation marks, which end no sentence context: two letters side by side
    // are the only places to cut.
    const QString exclaimed = QStringLiteral("ab!").repeated(40000);
    qint64 wordsWork = 0;
    QCOMPARE(SegmentAt(exclaimed, kWord, 60000, &wordsWork), (TextSegment{60000, 60003}));
    QVERIFY2(wordsWork < 5000, qPrintable(QStringLiteral("%1 characters").arg(wordsWork)));
    // It adds to the caller's count, every window a question widens through: a word as long as
    // the text takes windows that grow to the whole text, and counts more than the text.
    qint64 counted = 1000;
    SegmentAt(digits, kWord, 50000, &counted);
    QCOMPARE(counted, 1000 + work);
    const QString longWord = QString(3000, QLatin1Char('a')) + QStringLiteral(" b");
    work = 0;
    QCOMPARE(SegmentAt(longWord, kWord, 1500, &work), (TextSegment{0, 3001}));
    QVERIFY2(work > longWord.size(), qPrintable(QStringLiteral("%1 characters").arg(work)));
  }

  // Two Latin letters side by side are a place to cut a window, for every cased letter of the
  // script, at both ends of each range: a letter missed there leaves a text of it no place to
  // cut, as digits leave none, and each question takes the whole text. Signs among the letters'
  // code points leave none either.
  void everyLatinLetterLetsAWindowBeCut_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("cut");
    for (const char16_t letter : {u'a', u'm', u'z', u'A', u'M', u'Z', u'\u00C0', u'\u00E7',
                                  u'\u011F', u'\u0130', u'\u01C5', u'\u024F'}) {
      QTest::addRow("U+%04X", unsigned(letter)) << QString(QChar(letter)) << true;
    }
    QTest::newRow("U+00D7, a sign") << QStringLiteral("\u00D7") << false;
    QTest::newRow("U+00F7, a sign") << QStringLiteral("\u00F7") << false;
  }
  void everyLatinLetterLetsAWindowBeCut() {
    QFETCH(QString, character);
    QFETCH(bool, cut);
    const QString text = character.repeated(100000);
    qint64 work = 0;
    QCOMPARE(SegmentAt(text, kChar, 50000, &work), (TextSegment{50000, 50001}));
    QVERIFY2((work < 5000) == cut, qPrintable(QStringLiteral("%1 characters").arg(work)));
  }
};

QTEST_APPLESS_MAIN(TextSegmentsTest)
#include "text_segments_test.moc"
