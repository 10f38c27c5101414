#include "ui/large_edits.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kolvaran::ui {
namespace {

// Text the box would insert, by Qt's own rule: printable, and not a Control shortcut (AltGr,
// which Windows reports as Control with Alt, types).
bool IsTyping(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    return false;
  }
  return !key.text().isEmpty() && key.text().at(0).isPrint();
}

}  // namespace

void LargeEdits::Watch(QLineEdit* box, QObject* keysFrom) {
  if (!boxes_.contains(keysFrom) && !boxes_.values().contains(box)) {
    connect(box, &QLineEdit::textChanged, this,
            [box](const QString& text) { ShapeFor(box, text.size()); });
  }
  boxes_.insert(keysFrom, box);
  keysFrom->installEventFilter(this);
}

void LargeEdits::ShapeFor(QLineEdit* box, qsizetype length) {
  QFont font = box->font();
  const bool plain = length > kLargeEdit;
  const int strategy = font.styleStrategy();
  if (((strategy & QFont::PreferNoShaping) != 0) == plain) return;
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(
      plain ? strategy | QFont::PreferNoShaping : strategy & ~QFont::PreferNoShaping));
  box->setFont(font);
}

bool LargeEdits::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  QLineEdit* box = boxes_.value(watched);
  if (box == nullptr || box->isReadOnly()) return false;
  return Edit(box, *static_cast<QKeyEvent*>(event));
}

bool LargeEdits::Edit(QLineEdit* box, const QKeyEvent& key) {
  if (key.matches(QKeySequence::Undo)) {
    const auto undo = undo_.constFind(box);
    // Until the text is back to what the large edit left, Qt's own record has the small edits
    // made since.
    if (undo == undo_.cend() || box->text() != undo->after) return false;
    const Undo step = *undo;
    undo_.erase(undo);
    ShapeFor(box, step.before.size());  // before the text, so that it is laid out once
    box->setText(step.before);
    box->setCursorPosition(step.cursor);
    return true;
  }
  const bool selected = box->hasSelectedText();
  const int start = selected ? box->selectionStart() : box->cursorPosition();
  const int removed = selected ? box->selectionLength() : 0;
  QString inserted;
  if (key.matches(QKeySequence::Paste)) {
    inserted = QGuiApplication::clipboard()->text();
    // The box keeps one line, as Qt's own paste does.
    inserted.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
  } else if (key.matches(QKeySequence::Cut)) {
    if (removed > kLargeEdit) QGuiApplication::clipboard()->setText(box->selectedText());
  } else if (!selected) {
    return false;
  } else if (key.key() != Qt::Key_Delete && key.key() != Qt::Key_Backspace) {
    if (!IsTyping(key)) return false;
    inserted = key.text();
  }
  if (removed <= kLargeEdit && inserted.size() <= kLargeEdit) return false;
  QString text = box->text();
  const Undo step{text, box->cursorPosition(), {}};
  text.replace(start, removed, inserted);
  ShapeFor(box, text.size());
  box->setText(text);
  box->setCursorPosition(start + static_cast<int>(inserted.size()));
  undo_.insert(box, {step.before, step.cursor, box->text()});
  return true;
}

}  // namespace kolvaran::ui
