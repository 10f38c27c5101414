// The main window: ten inputs, one button, one result.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "calc/calculation.h"
#include "ui/large_edits.h"
#include "ui/screen_reader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kolvaran::ui {

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetFocusOrder();
  void Load();
  void Command1Click();
  CalculationInput GatherInput() const;
  void ShowResult();
  void ScreenReaderChanged(bool running);

  // The only numbers the window keeps; everything else lives in the controls' texts.
  CalculationState state_;
  LargeEdits largeEdits_;

  QLineEdit* text1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLabel* label10_ = nullptr;
  std::array<QLineEdit*, kFittingKindCount> countBoxes_{};
  std::unique_ptr<ScreenReaderWatch> screenReader_;
};

}  // namespace kolvaran::ui
