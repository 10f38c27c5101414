#include "ui/list_field.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "ui/quiet_accessibility.h"
#include "ui/screen_reader.h"

namespace kolvaran::ui {
namespace {

// Qt marks the current entry before the list is shown and then announces only the list, which
// screen readers read as "list with 7 items": the entry is announced once the list has the focus.
void AnnounceCurrentEntry(QAbstractItemView* list) {
  const QModelIndex current = list->currentIndex();
  if (!QAccessible::isActive() || !list->hasFocus() || !current.isValid()) return;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
  QAccessibleTableInterface* table = accessible->tableInterface();
  if (table == nullptr) return;
  QAccessibleInterface* entry = table->cellAt(current.row(), current.column());
  if (entry == nullptr) return;
  QAccessibleEvent event(list, QAccessible::Focus);
  event.setChild(accessible->indexOfChild(entry));
  QAccessible::updateAccessibility(&event);
}

// Makes the entry Return chooses in the open list the current one before the list's own filter
// closes the list (on the key's shortcut override, before the key itself): only the
// application's filters come first, and this one lives only while the list is open.
class ChoiceFirst : public QObject {
 public:
  explicit ChoiceFirst(QComboBox* list) : QObject(list), list_(list) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_->view() ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) {
      return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex chosen = list_->view()->currentIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chosen.isValid()) {
      // The focus comes back to the box in this same turn, and a reader reads its new text with
      // it: told of the change as well, Orca 43 said the entry before the focus too.
      const QuietAccessibility quiet;
      list_->setCurrentIndex(chosen.row());
      // Typed over after it was chosen, the entry is still the current one.
      const QString text = list_->itemText(chosen.row());
      if (list_->currentText() != text) list_->setEditText(text);
    }
    return false;
  }

 private:
  QComboBox* list_;
};

}  // namespace

// Orca 48 reads an editable list's value from the entry its list marks as selected before the
// box's text: the list kept the entry last chosen marked after the box was emptied or typed over,
// and an emptied box was read as that diameter. The list's arrow keys still start from that entry.
// Where readers read the box inside instead (InnerBoxTakesFieldName: Windows), the list keeps
// Qt's marking.
ListField::ListField(QWidget* parent) : QComboBox(parent) {
  if (InnerBoxTakesFieldName()) return;
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (text != itemText(currentIndex())) view()->selectionModel()->clearSelection();
  });
}

ListField::~ListField() = default;

void ListField::showPopup() {
  QComboBox::showPopup();
  if (view()->isVisible() && choiceFirst_ == nullptr) choiceFirst_ = new ChoiceFirst(this);
  AnnounceCurrentEntry(view());
}

// Qt takes the focus back to the box when the list closes, and only then puts the chosen entry's
// text there, and once more the same text: Orca 43 read the new text after the focus, a second
// time. An entry chosen with Return is put in the box while the list is still open (ChoiceFirst),
// and whatever the rest of the turn of the event loop that closes the list reports goes unsaid;
// a text that did change then (an entry clicked) is told afterwards.
void ListField::hidePopup() {
  delete std::exchange(choiceFirst_, nullptr);
  QComboBox::hidePopup();
  if (lineEdit() == nullptr || quiet_ != nullptr) return;
  const QString shown = lineEdit()->text();
  quiet_ = std::make_unique<QuietAccessibility>();
  QTimer::singleShot(0, this, [this, shown] {
    quiet_.reset();
    if (lineEdit()->text() == shown) return;
    QAccessibleTextUpdateEvent event(lineEdit(), 0, shown, lineEdit()->text());
    QAccessible::updateAccessibility(&event);
  });
}

}  // namespace kolvaran::ui
