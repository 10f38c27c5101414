// Characters, words and sentences of a one-line text, as assistive technologies ask for them.
#pragma once

#include <QAccessible>
#include <QString>

namespace kolvaran::ui {

// [start, end) in UTF-16 code units; an empty segment where the question has no answer.
struct TextSegment {
  int start = 0;
  int end = 0;
  bool operator==(const TextSegment&) const = default;
};

// Each question adds to `segmented`, when given, the characters it handed to the boundary
// finder: the work it cost, which it keeps to the segments near its offset.

// The segment holding `offset`. At the end of the text a word, sentence or line is the last
// one (the caret there stands on it) and a character is empty; an offset outside the text gets
// an empty segment at the nearer end.
TextSegment SegmentAt(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                      qint64* segmented = nullptr);
// The segment just before / after the one SegmentAt gives; empty at the text's ends.
TextSegment SegmentBefore(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                          qint64* segmented = nullptr);
TextSegment SegmentAfter(const QString& text, QAccessible::TextBoundaryType boundary, int offset,
                         qint64* segmented = nullptr);

}  // namespace kolvaran::ui
