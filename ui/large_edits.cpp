#include "ui/large_edits.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <array>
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

// The selection, or the caret where nothing is selected, as the part an edit replaces.
LargeEdits::Change LargeEdits::Selection(const QLineEdit& box) {
  if (!box.hasSelectedText()) return {box.cursorPosition(), 0, {}};
  return {box.selectionStart(), box.selectionLength(), {}};
}

void LargeEdits::Watch(QLineEdit* box, QObject* keysFrom) {
  if (!boxes_.contains(box)) {
    connect(box, &QLineEdit::textEdited, this, [this, box] { edited_ = box; });
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString& text) { Changed(box, text); });
  }
  boxes_.insert(keysFrom, box);
  boxes_.insert(box, box);
  keysFrom->installEventFilter(this);
  box->installEventFilter(this);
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
  QLineEdit* box = boxes_.value(watched);
  if (box == nullptr || box->isReadOnly()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      return Edit(box, *static_cast<QKeyEvent*>(event));
    // The editable list opens its box's menu too (a right click on its arrow, the menu key), by
    // handing the event to the box past its event filters.
    case QEvent::ContextMenu:
      ShowMenu(box, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    // The mouse's other edits reach the box itself.
    case QEvent::MouseButtonRelease:
      return watched == box && PasteSelection(box, *static_cast<QMouseEvent*>(event));
    case QEvent::Drop:
      return watched == box && Drop(box, *static_cast<QDropEvent*>(event));
    default:
      return false;
  }
}

bool LargeEdits::Edit(QLineEdit* box, const QKeyEvent& key) {
  if (key.matches(QKeySequence::Undo)) return TakeBack(box);
  if (key.matches(QKeySequence::Paste)) return Paste(box);
  if (key.matches(QKeySequence::Cut)) return Cut(box);
  if (!box->hasSelectedText()) return false;
  if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) return Delete(box);
  if (!IsTyping(key)) return false;
  Change change = Selection(*box);
  change.inserted = key.text();
  return Apply(box, change);
}

bool LargeEdits::Paste(QLineEdit* box) {
  Change change = Selection(*box);
  change.inserted = QGuiApplication::clipboard()->text();
  return Apply(box, change);
}

bool LargeEdits::Cut(QLineEdit* box) {
  if (box->selectionLength() <= kLargeEdit) return false;
  QGuiApplication::clipboard()->setText(box->selectedText());
  return Apply(box, Selection(*box));
}

bool LargeEdits::Delete(QLineEdit* box) {
  return Apply(box, Selection(*box));
}

// Qt's own record has the small edits made since; once they are undone, the text is the one
// the large edit left.
bool LargeEdits::CanTakeBack(QLineEdit* box) const {
  return undo_.contains(box) && !box->isUndoAvailable();
}

bool LargeEdits::TakeBack(QLineEdit* box) {
  if (!CanTakeBack(box)) return false;
  const Undo step = undo_.take(box);
  if (step.before.size() > kLargeEdit) ShapeFor(box, step.before.size());
  box->setText(step.before);
  box->setCursorPosition(step.cursor);
  return true;
}

bool LargeEdits::Apply(QLineEdit* box, const Change& change) {
  const auto& [start, removed, inserted] = change;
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

// Qt's own menu, with its Undo, Paste, Cut and Delete doing what the keys do: the large edit
// here, anything else Qt's own. The entries are found by Qt's own texts, translated as the
// menu's are.
void LargeEdits::ShowMenu(QLineEdit* box, const QPoint& at) {
  struct Entry {
    QString text;
    bool (LargeEdits::*large)(QLineEdit*);
    void (QLineEdit::*qts)();
  };
  const std::array<Entry, 4> entries{{
      {QLineEdit::tr("&Undo"), &LargeEdits::TakeBack, &QLineEdit::undo},
      {QLineEdit::tr("&Paste"), &LargeEdits::Paste, &QLineEdit::paste},
      {QLineEdit::tr("Cu&t"), &LargeEdits::Cut, &QLineEdit::cut},
      {QLineEdit::tr("Delete"), &LargeEdits::Delete, &QLineEdit::del},
  }};
  QMenu* menu = box->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* qts : menu->actions()) {
    const QString text = qts->text().section(QLatin1Char('\t'), 0, 0);
    for (const Entry& entry : entries) {
      if (text != entry.text) continue;
      auto* own = new QAction(qts->icon(), qts->text(), menu);
      own->setEnabled(qts->isEnabled() ||
                      (entry.large == &LargeEdits::TakeBack && CanTakeBack(box)));
      connect(own, &QAction::triggered, this, [this, box, entry] {
        if (!(this->*entry.large)(box)) (box->*entry.qts)();
      });
      menu->insertAction(qts, own);
      menu->removeAction(qts);
    }
  }
  menu->popup(at);
}

// As Qt's own: where the press put the caret, over nothing selected.
bool LargeEdits::PasteSelection(QLineEdit* box, const QMouseEvent& release) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (release.button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
  return Apply(box, {box->cursorPosition(), 0, clipboard->text(QClipboard::Selection)});
}

// A text dragged within the box is Qt's to move; one from elsewhere goes where it is dropped.
bool LargeEdits::Drop(QLineEdit* box, QDropEvent& drop) {
  if (drop.source() == box || !drop.mimeData()->hasText()) return false;
  const int at = box->cursorPositionAt(drop.position().toPoint());
  if (!Apply(box, {at, 0, drop.mimeData()->text()})) return false;
  drop.acceptProposedAction();
  return true;
}

}  // namespace kolvaran::ui
