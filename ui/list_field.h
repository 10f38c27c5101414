// The diameter field: an editable drop-down list that tells screen readers, when its list
// opens, which entry the arrow keys start from, and marks no entry as chosen while its box holds
// other text.
#pragma once

#include <QComboBox>
#include <memory>

namespace kolvaran::ui {

class QuietAccessibility;

class ListField : public QComboBox {
 public:
  explicit ListField(QWidget* parent = nullptr);
  ~ListField() override;
  void showPopup() override;
  void hidePopup() override;

 private:
  QObject* choiceFirst_ = nullptr;  // while the list is open
  std::unique_ptr<QuietAccessibility> quiet_;
};

}  // namespace kolvaran::ui
