#include "ui/form1.h"

#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <limits>

#include "calc/number_text.h"
#include "ui/app_icon.h"
#include "ui/fonts.h"
#include "ui/form1_layout.h"
#include "ui/large_blocks.h"
#include "ui/line_edit_accessible.h"
#include "ui/list_field.h"
#include "ui/quiet_accessibility.h"
#include "ui/window_accessible.h"

namespace kolvaran::ui {
namespace {

QRect Pixels(const TwipsBox& box) {
  const PixelBox pixels = box.Pixels();
  return {pixels.left, pixels.top, pixels.width, pixels.height};
}

// Named before it holds text: the text's change event makes Qt pick the label's accessible
// interface, and for some labels the window's own interface goes by the name.
QLabel* AddLabel(QWidget* parent, const char* name, const QRect& geometry, const char* text) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setText(QString::fromUtf8(text));
  label->setGeometry(geometry);
  return label;
}

QLabel* AddLabel(QWidget* parent, const LabelLayout& layout) {
  return AddLabel(parent, layout.name, Pixels(layout.box), layout.text);
}

QLineEdit* AddTextBox(QWidget* parent, const char* name, const TwipsBox& box) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(Pixels(box));
  return edit;
}

// A caption names its box for screen readers.
void Describe(QWidget* input, QLabel* caption, const char* unit) {
  caption->setBuddy(input);
  input->setAccessibleName(SpokenCaption(caption->text()));
  input->setAccessibleDescription(QString::fromUtf8(unit));
}

// Qt's line edit keeps an undo record of every character typed, pasted or deleted for as long as
// the box lives: a day of calculations held megabytes, and one pasted text twenty times its size.
// There is no public cap, so each calculation closes the boxes' histories: Ctrl+Z still takes
// back every edit made since the last calculation, which is the one a user goes back to when a
// result looks wrong, but not what was typed before it. Setting the same text is the only public
// way to clear the record; caret and selection are put back. Qt reports that as a change of the
// whole text, which screen readers and UI Automation clients pass on, so it goes unreported.
void ForgetEditsBefore(QLineEdit* box) {
  if (!box->isUndoAvailable() && !box->isRedoAvailable()) return;
  const int cursor = box->cursorPosition();
  const int start = box->selectionStart();
  const int length = box->selectionLength();
  const QuietAccessibility quiet;
  box->setText(box->text());
  if (start < 0) {
    box->setCursorPosition(cursor);
  } else if (cursor == start) {
    box->setSelection(start + length, -length);
  } else {
    box->setSelection(start, length);
  }
}

// A unit label has a name only while its box holds a value (window_accessible.cpp); a reader
// keeps the names it has read, and is told when one changes.
void TellUnitNameChanges(QLineEdit* box, QLabel* unit) {
  QObject::connect(box, &QLineEdit::textChanged, unit,
                   [unit, empty = box->text().isEmpty()](const QString& text) mutable {
                     if (text.isEmpty() == empty) return;
                     empty = text.isEmpty();
                     QAccessibleEvent event(unit, QAccessible::NameChanged);
                     QAccessible::updateAccessibility(&event);
                   });
}

void AddLine(QWidget* parent, const LineLayout& layout) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(layout.name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  line->setGeometry(TwipsToPixels(layout.fromX), TwipsToPixels(layout.y),
                    TwipsToPixels(layout.toX) - TwipsToPixels(layout.fromX), 1);
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  ReturnLargeBlocksWhenFreed();  // the boxes take texts of any length
  InstallLineEditAccessibility();
  InstallWindowAccessibility();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowIcon(AppIcon());
  setFont(WindowFont());
  resize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  CreateControls();
  SetFocusOrder();
  Load();
  text1_->setFocus();
  screenReader_ = WatchScreenReader([this](bool running) { ScreenReaderChanged(running); });
}

Form1::~Form1() = default;

void Form1::CreateControls() {
  combo1_ = new ListField(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setGeometry(Pixels(kCombo1Box));
  combo1_->setEditable(true);
  // Typed text is a diameter of its own: never added to the list, never completed from it
  // (inline completion would turn a typed "13" into the DN 125 entry).
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  combo1_->setCompleter(nullptr);
  combo1_->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  Describe(combo1_, AddLabel(this, kDiameterCaption), kDiameterDescription);
  // The focus lands on the box inside the list, and a Windows screen reader reads the focused
  // object's own name and description, not the list's.
  combo1_->lineEdit()->setAccessibleDescription(QString::fromUtf8(kDiameterDescription));
  TellUnitNameChanges(combo1_->lineEdit(), AddLabel(this, kDiameterUnit));

  text1_ = AddTextBox(this, "Text1", kText1Box);
  text1_->setMaxLength(std::numeric_limits<int>::max());  // Qt's default limit is 32767
  Describe(text1_, AddLabel(this, kStraightLengthCaption), kStraightLengthDescription);
  TellUnitNameChanges(text1_, AddLabel(this, kStraightLengthUnit));

  QLabel* attribution = AddLabel(this, kAttribution);
  attribution->setToolTip(QString::fromUtf8(kAttributionTooltip));

  AddLabel(this, kFittingsHeading)->setAlignment(Qt::AlignCenter);
  for (const LineLayout& line : kLines) AddLine(this, line);

  for (std::size_t row = 0; row < kFittingRows.size(); ++row) {
    const FittingRowLayout& fitting = kFittingRows[row];
    QLabel* caption =
        AddLabel(this, fitting.captionName, Pixels(FittingCaptionBox(row, fitting.captionWidth)),
                 fitting.caption);
    QLineEdit* count = AddTextBox(this, fitting.countName, FittingCountBox(row));
    count->setText(QString::fromLatin1(kInitialCount));
    count->setMaxLength(kCountMaxLength);
    Describe(count, caption, kCountUnit);
    TellUnitNameChanges(count,
                        AddLabel(this, fitting.unitName, Pixels(FittingUnitBox(row)), kCountUnit));
    countBoxes_[static_cast<std::size_t>(fitting.kind)] = count;
  }

  auto* frame1 = new QGroupBox(this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setTitle(QString::fromUtf8(kFrame1Caption));
  frame1->setGeometry(Pixels(kFrame1Box));
  // The caption sits on the frame's top line, so the result box below it stays inside the frame
  // (styles that draw the caption above the frame would push the line onto the result box).
  // A label draws no focus of its own; the result shows it in its border when a screen reader
  // has moved the focus there.
  frame1->setStyleSheet(QStringLiteral(
      "QGroupBox#Frame1 { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
      "QGroupBox#Frame1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"
      "QLabel#Label10:focus { border: 1px solid palette(highlight); }"));
  label10_ = AddLabel(frame1, "Label10", Pixels(kLabel10Box), "");
  label10_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label10_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label10_->setFont(ResultFont());
  // Focusable while the focus chain is built, which leaves out widgets without a focus policy;
  // whether it stays a tab stop is decided once the window stands.
  label10_->setFocusPolicy(Qt::TabFocus);
  // A style sheet stops font inheritance below it, so the frame's other label is told its font.
  AddLabel(frame1, kResultUnit)->setFont(WindowFont());

  command1_ = new QPushButton(QString::fromUtf8(kCommand1Text), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(Pixels(kCommand1Box));
  command1_->setAutoDefault(false);
  command1_->setDefault(false);
  command1_->installEventFilter(this);

  // The count boxes stay Qt's: three characters make a record of at most three, and Qt's own
  // paste keeps to the limit as a user expects, the text after the caret kept.
  largeEdits_.Watch(text1_, text1_);
  largeEdits_.Watch(combo1_->lineEdit(), combo1_);
  // The diameter list takes the focus itself and hands it to its box.
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->installEventFilter(this);
  combo1_->installEventFilter(this);
  connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
}

// From the straight length up to the diameter, then the button, then down the fitting rows.
// The result follows the button; it takes the focus only for a screen reader.
void Form1::SetFocusOrder() {
  QWidget* previous = text1_;
  for (QWidget* next : {static_cast<QWidget*>(combo1_), static_cast<QWidget*>(command1_),
                        static_cast<QWidget*>(label10_)}) {
    setTabOrder(previous, next);
    previous = next;
  }
  for (QLineEdit* count : countBoxes_) {
    setTabOrder(previous, count);
    previous = count;
  }
}

void Form1::Load() {
  for (const SizeClass sizeClass : RealSizeClasses()) {
    combo1_->addItem(QString::fromStdString(ListText(sizeClass)));
  }
  // Adding to an empty list selects its first entry; the field starts empty instead.
  combo1_->setCurrentIndex(-1);
}

// The button is not a default button, so Enter in the other controls does nothing; on the
// focused button Enter presses it, as Space does.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // A box selects its text when Tab brings the focus and drops the selection when the focus
  // leaves, and Qt reports both before the focus itself: Orca 43 said the value twice ("0
  // selected Çek Valf text. 0 selected.") and "unselected" for the box left. A reader reads the
  // selection with the focus anyway.
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
      (qobject_cast<QLineEdit*>(watched) != nullptr || watched == combo1_)) {
    const QuietAccessibility quiet;
    return watched->event(event);
  }
  if (watched == command1_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      command1_->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

CalculationInput Form1::GatherInput() const {
  CalculationInput input;
  input.StraightLengthText = text1_->text().toStdString();
  input.DiameterText = combo1_->currentText().toStdString();
  for (std::size_t kind = 0; kind < countBoxes_.size(); ++kind) {
    input.CountTexts[kind] = countBoxes_[kind]->text().toStdString();
  }
  return input;
}

void Form1::Command1Click() {
  Calculate(GatherInput(), state_);
  ShowResult();
  ForgetEditsBefore(text1_);
  ForgetEditsBefore(combo1_->lineEdit());
  for (QLineEdit* count : countBoxes_) ForgetEditsBefore(count);
  largeEdits_.Forget();
}

void Form1::ShowResult() {
  label10_->setText(QString::fromStdString(FormatSingle(state_.EffectiveLength)));
  // Screen readers drop a label's name and text changes; a focus change they always speak.
  if (label10_->focusPolicy() != Qt::NoFocus) label10_->setFocus(Qt::OtherFocusReason);
}

// Without a screen reader the result is no tab stop, so the window keeps its eleven and the focus
// stays on the button.
void Form1::ScreenReaderChanged(bool running) {
  label10_->setFocusPolicy(running ? Qt::TabFocus : Qt::NoFocus);
  if (!running && label10_->hasFocus()) command1_->setFocus(Qt::OtherFocusReason);
}

}  // namespace kolvaran::ui
