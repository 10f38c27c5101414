// The diameter field: an editable drop-down list that tells screen readers, when its list
// opens, which entry the arrow keys start from.
#pragma once

#include <QComboBox>

namespace kolvaran::ui {

class ListField : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
};

}  // namespace kolvaran::ui
