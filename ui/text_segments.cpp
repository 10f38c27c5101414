#include "ui/text_segments.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace kolvaran::ui {
namespace {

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

// Every segment start from 0 up, then the text's length. The finder is walked forward only and
// stops at its end, so no text and no boundary can keep it turning.
std::vector<int> SegmentStarts(const QString& text, QAccessible::TextBoundaryType boundary) {
  std::vector<int> starts{0};
  const int length = static_cast<int>(text.size());
  // A line edit holds one line and one paragraph.
  const bool whole = boundary == QAccessible::LineBoundary ||
                     boundary == QAccessible::ParagraphBoundary ||
                     boundary == QAccessible::NoBoundary;
  if (!whole && length > 0) {
    QTextBoundaryFinder finder(FinderType(boundary), text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
         at = finder.toNextBoundary()) {
      if (IsSegmentStart(boundary, finder.boundaryReasons())) {
        starts.push_back(static_cast<int>(at));
      }
    }
  }
  if (length > 0) starts.push_back(length);
  return starts;
}

// Index of the segment [starts[i], starts[i + 1]) holding offset, for 0 <= offset < length.
std::size_t SegmentIndex(const std::vector<int>& starts, int offset) {
  const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
  return static_cast<std::size_t>(next - starts.begin()) - 1;
}

TextSegment Segment(const std::vector<int>& starts, std::size_t index) {
  return {starts[index], starts[index + 1]};
}

TextSegment EmptyAt(int position) {
  return {position, position};
}

// Where SegmentAt's answer lies, as an index into the starts; the end of the text counts as
// one segment past the last for characters.
std::size_t AtIndex(const std::vector<int>& starts, QAccessible::TextBoundaryType boundary,
                    int offset, int length) {
  if (offset < length) return SegmentIndex(starts, offset);
  const std::size_t segments = starts.size() - 1;
  return boundary == QAccessible::CharBoundary ? segments : segments - 1;
}

// Answers a question about the segments around offset; pick chooses from the starts and the
// index of SegmentAt's segment. Offsets outside the text and an empty text have empty answers.
template <typename Pick>
TextSegment Answer(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                   Pick pick) {
  const int length = static_cast<int>(text.size());
  if (offset < 0) return EmptyAt(0);
  if (offset > length || length == 0) return EmptyAt(length);
  const std::vector<int> starts = SegmentStarts(text, boundary);
  const std::size_t segments = starts.size() - 1;
  return pick(starts, AtIndex(starts, boundary, offset, length), segments, length);
}

}  // namespace

TextSegment SegmentAt(const QString& text, QAccessible::TextBoundaryType boundary, int offset) {
  return Answer(
      text, boundary, offset,
      [](const std::vector<int>& starts, std::size_t index, std::size_t segments, int length) {
        return index < segments ? Segment(starts, index) : EmptyAt(length);
      });
}

TextSegment SegmentBefore(const QString& text, QAccessible::TextBoundaryType boundary, int offset) {
  return Answer(text, boundary, offset,
                [](const std::vector<int>& starts, std::size_t index, std::size_t, int) {
                  return index == 0 ? EmptyAt(0) : Segment(starts, index - 1);
                });
}

TextSegment SegmentAfter(const QString& text, QAccessible::TextBoundaryType boundary, int offset) {
  return Answer(
      text, boundary, offset,
      [](const std::vector<int>& starts, std::size_t index, std::size_t segments, int length) {
        return index + 1 < segments ? Segment(starts, index + 1) : EmptyAt(length);
      });
}

}  // namespace kolvaran::ui
