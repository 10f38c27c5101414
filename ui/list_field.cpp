#include "ui/list_field.h"

#include <QAbstractItemView>
#include <QAccessible>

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

void ListField::showPopup() {
  QComboBox::showPopup();
  AnnounceCurrentEntry(view());
}

}  // namespace kolvaran::ui
