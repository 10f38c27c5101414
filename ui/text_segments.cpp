#include "ui/text_segments.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace kolvaran::ui {
namespace {

// A question looks at a window of the text around its offset: the boundary finder works out
// attributes for every character it is given, so a finder over the whole text made every
// question cost the whole text.
constexpr int kFirstMargin = 64;
constexpr int kWidening = 4;

bool IsSegmentStart(QAccessible::TextBoundaryType boundary,
                    QTextBoundaryFinder::BoundaryReasons reasons) {
  // A word runs from its first letter to the next word's, so blanks and signs after it are
  // read with it and every position of the text lies in exactly one word.
  if (boundary == QAccessible::WordBoundary) {
    return reasons.testFlag(QTextBoundaryFinder::StartOfItem);
  }
  return true;
}

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType boundary) {
  switch (boundary) {
    case QAccessible::CharBoundary:
      return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    default:
      return QTextBoundaryFinder::Sentence;
  }
}

// A cased letter of the Latin script: no break rule joins it to what stands before it, none
// looks past it, and a run of script (which decides Thai word breaks, say) goes on through it.
bool IsLatinLetter(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) return true;
  if (u < 0xC0 || u > 0x24F) return false;
  const QChar::Category category = c.category();
  return category == QChar::Letter_Lowercase || category == QChar::Letter_Uppercase ||
         category == QChar::Letter_Titlecase;
}

// After a letter, one of these leaves the sentence rules with no terminator to look back to:
// blank, digit and signs other than . ! ?
bool EndsSentenceContext(QChar c) {
  const char16_t u = c.unicode();
  return u >= u' ' && u <= u'~' && u != u'.' && u != u'!' && u != u'?' && !IsLatinLetter(c);
}

// Whether a window may start at `at`: the rules decide every boundary after it from the window
// alone (the boundary at `at` itself, where the window's text starts, is not trusted). Between
// two Latin letters grapheme and word rules carry nothing across. Sentence rules carry a state
// over any distance (a terminator's reach over closing signs and blanks, and how they count
// lowercase letters), and a letter followed by a blank or a sign resets it.
bool MayStartAt(const QString& text, QAccessible::TextBoundaryType boundary, int at) {
  if (boundary == QAccessible::SentenceBoundary) {
    return at >= 2 && at < text.size() && IsLatinLetter(text[at - 2]) &&
           EndsSentenceContext(text[at - 1]) && IsLatinLetter(text[at]);
  }
  return at >= 1 && at < text.size() && IsLatinLetter(text[at - 1]) && IsLatinLetter(text[at]);
}

// Whether a window may end at `at`: no rule deciding a boundary before it looks past a letter.
bool MayEndAt(const QString& text, int at) {
  return at >= 1 && at < text.size() && IsLatinLetter(text[at - 1]) && IsLatinLetter(text[at]);
}

// The segment starts in a window of the text, in offsets of the whole text. Only those strictly
// inside the window are the whole text's, besides the text's own ends.
struct Window {
  int from = 0;
  int to = 0;
  std::vector<int> starts;
};

Window SegmentStarts(const QString& text, QAccessible::TextBoundaryType boundary, int from, int to,
                     qint64* segmented) {
  const int length = static_cast<int>(text.size());
  Window window{from, to, {}};
  if (from == 0) window.starts.push_back(0);
  if (segmented != nullptr) *segmented += to - from;
  // The finder is walked forward only and stops at its end, so no text and no boundary can keep
  // it turning.
  QTextBoundaryFinder finder(FinderType(boundary), text.constData() + from, to - from);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < to - from;
       at = finder.toNextBoundary()) {
    if (IsSegmentStart(boundary, finder.boundaryReasons())) {
      window.starts.push_back(from + static_cast<int>(at));
    }
  }
  if (to == length) window.starts.push_back(length);
  return window;
}

// The starts around `at` that a question needs: `back` of them at or before it and `ahead` after
// it, fewer where the text ends first.
struct Around {
  std::vector<int> before;  // nearest first
  std::vector<int> after;   // nearest first
};

Around StartsAround(const QString& text, QAccessible::TextBoundaryType boundary, int at,
                    std::size_t back, std::size_t ahead, qint64* segmented) {
  const int length = static_cast<int>(text.size());
  int backMargin = kFirstMargin;
  int aheadMargin = kFirstMargin;
  while (true) {
    int from = std::max(0, at - backMargin);
    while (from > 0 && !MayStartAt(text, boundary, from)) --from;
    int to = std::min(length, at + 1 + aheadMargin);
    while (to < length && !MayEndAt(text, to)) ++to;
    const Window window = SegmentStarts(text, boundary, from, to, segmented);
    Around around;
    for (auto it = std::upper_bound(window.starts.begin(), window.starts.end(), at);
         it != window.starts.begin() && around.before.size() < back;) {
      around.before.push_back(*--it);
    }
    for (auto it = std::upper_bound(window.starts.begin(), window.starts.end(), at);
         it != window.starts.end() && around.after.size() < ahead; ++it) {
      around.after.push_back(*it);
    }
    // A side is known when it holds enough starts or reaches the text's end there.
    const bool backKnown = from == 0 || around.before.size() == back;
    const bool aheadKnown = to == length || around.after.size() == ahead;
    if (backKnown && aheadKnown) return around;
    if (!backKnown) backMargin *= kWidening;
    if (!aheadKnown) aheadMargin *= kWidening;
  }
}

TextSegment EmptyAt(int position) {
  return {position, position};
}

enum class Question { At, Before, After };

// The starts around the offset: 0 and the text's length always count as starts, and at the
// end of the text the segment that counts is the last one, for characters the one past it.
TextSegment Answer(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                   Question question, qint64* segmented) {
  const int length = static_cast<int>(text.size());
  if (offset < 0) return EmptyAt(0);
  if (offset > length || length == 0) return EmptyAt(length);
  // A line edit holds one line and one paragraph.
  if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary ||
      boundary == QAccessible::NoBoundary) {
    if (question == Question::At) return {0, length};
    return EmptyAt(question == Question::Before ? 0 : length);
  }
  const bool pastLastCharacter = offset == length && boundary == QAccessible::CharBoundary;
  if (question == Question::At && pastLastCharacter) return EmptyAt(length);
  if (question == Question::After && offset == length) return EmptyAt(length);
  const bool before = question == Question::Before && !pastLastCharacter;
  const Around around = StartsAround(text, boundary, std::min(offset, length - 1), before ? 2 : 1,
                                     question == Question::After ? 2 : 1, segmented);
  const int start = around.before[0];
  const int end = around.after[0];
  switch (question) {
    case Question::At:
      return {start, end};
    case Question::Before:
      if (pastLastCharacter) return {start, end};
      return start == 0 ? EmptyAt(0) : TextSegment{around.before[1], start};
    case Question::After:
      return end == length ? EmptyAt(length) : TextSegment{end, around.after[1]};
  }
  return EmptyAt(length);
}

}  // namespace

TextSegment SegmentAt(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                      qint64* segmented) {
  return Answer(text, boundary, offset, Question::At, segmented);
}

TextSegment SegmentBefore(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                          qint64* segmented) {
  return Answer(text, boundary, offset, Question::Before, segmented);
}

TextSegment SegmentAfter(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                         qint64* segmented) {
  return Answer(text, boundary, offset, Question::After, segmented);
}

}  // namespace kolvaran::ui
