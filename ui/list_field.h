// The diameter field: an editable drop-down list that tells screen readers, when its list
// opens, which entry the arrow keys start from, and marks no entry as chosen while its box holds
// other text.
#pragma once

#include <QComboBox>

namespace kolvaran::ui {

class ListField : public QComboBox {
 public:
  explicit ListField(QWidget* parent = nullptr);
  void showPopup() override;
};

}  // namespace kolvaran::ui
