#include "ui/line_edit_accessible.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

#include "ui/screen_reader.h"
#include "ui/text_segments.h"

namespace kolvaran::ui {
namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return Edit()->text();
    // Where readers name a box by its caption through the label relation (AT-SPI), they read an
    // empty box's own name as its text: flat review said an empty box's caption twice.
    if (type == QAccessible::Name && !InnerBoxTakesFieldName() &&
        !QAccessibleWidget::relations(QAccessible::Label).isEmpty()) {
      return {};
    }
    QString text = QAccessibleWidget::text(type);
    if (type == QAccessible::Name && text.isEmpty() && InnerBoxTakesFieldName()) {
      if (auto* combo = qobject_cast<QComboBox*>(Edit()->parentWidget())) {
        text = combo->accessibleName();
      }
    }
    return text;
  }
  // The diameter field's box is labelled by its list's caption, and has a name of its own only
  // where the platform's readers need one (InnerBoxTakesFieldName).
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto relations = QAccessibleWidget::relations(match);
    auto* combo = qobject_cast<QComboBox*>(Edit()->parentWidget());
    if (combo != nullptr && (match & QAccessible::Label)) {
      relations += QAccessible::queryAccessibleInterface(combo)->relations(QAccessible::Label);
    }
    return relations;
  }
  void setText(QAccessible::Text type, const QString& text) override {
    if (type == QAccessible::Value && !Edit()->isReadOnly()) {
      Edit()->setText(text);
    } else {
      QAccessibleWidget::setText(type, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // Selection and caret.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

  // The text.
  QString text(int startOffset, int endOffset) const override {
    const QString all = Edit()->text();
    if (startOffset < 0 || endOffset < startOffset || endOffset > all.size()) return {};
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return Reply(SegmentAt(Edit()->text(), boundary, offset), startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return Reply(SegmentBefore(Edit()->text(), boundary, offset), startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return Reply(SegmentAfter(Edit()->text(), boundary, offset), startOffset, endOffset);
  }
  // The box has one font and one colour: one run from the first character to the last.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    if (offset < 0 || offset > *endOffset) *startOffset = *endOffset = -1;
    return {};
  }

  // Geometry, from the caret's rectangle: the text runs left to right on one line. The box
  // reports the caret widened alike on both sides, so the caret line stands in its middle.
  QRect characterRect(int offset) const override {
    const QString all = Edit()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics = Edit()->fontMetrics();
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretAt = Edit()->cursorPosition();
    const int x = caret.x() + caret.width() / 2 + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(caretAt));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
    return local.translated(Edit()->mapToGlobal(QPoint(0, 0)));
  }
  // The character under the point, not the caret position nearest to it: the nearest position
  // is the character's own start or its end, the next one's start.
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Edit()->mapFromGlobal(point);
    if (!Edit()->rect().contains(local)) return -1;
    const int nearest = Edit()->cursorPositionAt(local);
    for (const int offset : {nearest, nearest - 1}) {
      if (characterRect(offset).contains(point)) return offset;
    }
    return -1;
  }
  // The box scrolls to its cursor only when it paints: the end is painted into sight first, then
  // the cursor goes to the start, which stays in sight unless the part is wider than the box.
  void scrollToSubstring(int startIndex, int endIndex) override {
    Edit()->setCursorPosition(endIndex);
    Edit()->repaint();
    Edit()->setCursorPosition(startIndex);
  }

  // Editing goes through the box's own editing, so its length limit holds.
  void deleteText(int startOffset, int endOffset) override {
    replaceText(startOffset, endOffset, {});
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (Edit()->isReadOnly() || startOffset < 0 || endOffset < startOffset ||
        endOffset > characterCount()) {
      return;
    }
    Edit()->setSelection(startOffset, endOffset - startOffset);
    Edit()->insert(text);
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

  QString Reply(TextSegment segment, int* startOffset, int* endOffset) const {
    *startOffset = segment.start;
    *endOffset = segment.end;
    return text(segment.start, segment.end);
  }
};

QAccessibleInterface* LineEditFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QLineEdit")) return nullptr;
  auto* edit = qobject_cast<QLineEdit*>(object);
  // A password box keeps Qt's interface, which hides its text.
  if (edit == nullptr || edit->echoMode() != QLineEdit::Normal) return nullptr;
  return new LineEditAccessible(edit);
}

}  // namespace

void InstallLineEditAccessibility() {
  QAccessible::removeFactory(LineEditFactory);
  QAccessible::installFactory(LineEditFactory);
}

}  // namespace kolvaran::ui
