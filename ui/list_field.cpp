#include "ui/list_field.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>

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

void ListField::showPopup() {
  QComboBox::showPopup();
  AnnounceCurrentEntry(view());
}

}  // namespace kolvaran::ui
