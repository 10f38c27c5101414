#include "ui/large_edits.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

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
    connect(box, &QLineEdit::textEdited, this, [this, box] { edited_ = box; });
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString& text) { Changed(box, text); });
  }
  boxes_.insert(keysFrom, box);
  keysFrom->installEventFilter(this);
}

// A text set from outside (setText, a list entry chosen) starts Qt's record anew, and the large
// edit is no longer the step before it. Qt's own edits, undo included, report textEdited first.
void LargeEdits::Changed(QLineEdit* box, const QString& text) {
  if (edited_ != box && !box->isUndoAvailable()) undo_.remove(box);
  edited_ = nullptr;
  ShapeFor(box, text.size());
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
    // Qt's own record has the small edits made since; once they are undone, the text is the one
    // the large edit left.
    if (undo == undo_.cend() || box->isUndoAvailable()) return false;
    const Undo step = *undo;
    undo_.erase(undo);
    if (step.before.size() > kLargeEdit) ShapeFor(box, step.before.size());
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
  Undo step{box->text(), box->cursorPosition()};
  // The box keeps the text it is given, capacity and all: built at its exact size, or the
  // clipboard's own when it replaces everything, it costs no more than its characters.
  QString text;
  if (start == 0 && removed == step.before.size()) {
    text = inserted;
  } else {
    text.reserve(step.before.size() - removed + inserted.size());
    text.append(QStringView(step.before).left(start))
        .append(inserted)
        .append(QStringView(step.before).mid(start + removed));
  }
  // Qt lays the text out again at a change of font: a long text gets its font first, a short one
  // after it (Changed), so that the long one is laid out once.
  if (text.size() > kLargeEdit) ShapeFor(box, text.size());
  box->setText(text);
  box->setCursorPosition(start + static_cast<int>(inserted.size()));
  undo_.insert(box, std::move(step));
  return true;
}

}  // namespace kolvaran::ui
