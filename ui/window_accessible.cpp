#include "ui/window_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "ui/form1_layout.h"
#include "ui/screen_reader.h"

namespace kolvaran::ui {
namespace {

// Without this a plain top-level widget is a "filler" to assistive technologies, and a screen
// reader's title command finds no window to name.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// "Efektif Boru Uzunluğu 53.6 metre", or "… boş" before the first calculation: what a screen
// reader says on arrival, on its where-am-I and in its flat review of the window alike.
class ResultAccessible : public QAccessibleWidget {
 public:
  explicit ResultAccessible(QLabel* result) : QAccessibleWidget(result, QAccessible::StaticText) {}

  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return QAccessibleWidget::text(type);
    const QString value = static_cast<QLabel*>(widget())->text().trimmed();
    const QString spoken = value.isEmpty()
                               ? QString::fromUtf8(kResultEmptySpoken)
                               : value + QLatin1Char(' ') + QString::fromUtf8(kResultUnitSpoken);
    return QString::fromUtf8(kFrame1Caption) + QLatin1Char(' ') + spoken;
  }
};

// The frame around the result, a grouping without a name: Qt's own interface for a group box
// names it by its title, which the result's name already says.
class SilentGroupAccessible : public QAccessibleWidget {
 public:
  explicit SilentGroupAccessible(QWidget* frame)
      : QAccessibleWidget(frame, QAccessible::Grouping) {}
};

// A caption says its box's name, without the colon and double blanks of the layout: a screen
// reader reads a label's name in flat review and through its box's label relation, and would say
// "colon" for every box.
class CaptionAccessible : public QAccessibleWidget {
 public:
  explicit CaptionAccessible(QLabel* caption)
      : QAccessibleWidget(caption, QAccessible::StaticText) {}
  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return QAccessibleWidget::text(type);
    return SpokenCaption(static_cast<QLabel*>(widget())->text());
  }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto relations = QAccessibleWidget::relations(match);
    QWidget* box = static_cast<QLabel*>(widget())->buddy();
    if (box != nullptr && (match & QAccessible::Labelled)) {
      relations.append({QAccessible::queryAccessibleInterface(box), QAccessible::Labelled});
    }
    return relations;
  }
};

// The method note says its formula too: it takes no focus and its tooltip only shows under the
// mouse, but flat review reads a label's name. Its description, the tooltip, would say the
// formula a second time where a reader reads both.
class NoteAccessible : public QAccessibleWidget {
 public:
  explicit NoteAccessible(QLabel* note) : QAccessibleWidget(note, QAccessible::StaticText) {}
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Description) return {};
    if (type != QAccessible::Name) return QAccessibleWidget::text(type);
    const auto* note = static_cast<QLabel*>(widget());
    return note->text() + QStringLiteral(". ") + note->toolTip().simplified();
  }
};

// The diameter list as Qt's own interface shows an editable list over AT-SPI (Qt's is private),
// but for its name. Over AT-SPI Qt names such a list by its text, and by its caption while the
// text is empty; Orca 48 takes that name for the list's value (it reads the box inside as the
// list's own only with the single-line state, which Qt's bridge never sets) and said the caption
// twice, as if a diameter were chosen. Here the name is the text alone: an empty box says nothing
// after its caption, which comes through the label relation, as an empty text box says nothing.
//
// With Qt 6.8 the list tells its text as an attribute, "valuetext", which Orca 48 reads before
// anything else as an editable list's value, and has no name: named by its text too, a diameter
// was said twice ("Boru İç Çapı 53.0 editable combo box 53.0"). Its text is then its box's, for
// flat review, which reads a list by its name and would have shown no diameter.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr bool kValueAttribute = true;
#else
constexpr bool kValueAttribute = false;
#endif

class ListFieldAccessible : public QAccessibleWidget {
 public:
  explicit ListFieldAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name && kValueAttribute) return {};
    if (type == QAccessible::Name || type == QAccessible::Value) return List()->lineEdit()->text();
    return QAccessibleWidget::text(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.expandable = true;
    state.expanded = List()->view()->isVisible();
    return state;
  }

  // Its entries, then the box, in Qt's order: Orca 43 reads the list's value from the box, Orca 48
  // from the entry the first child marks (ListField marks none its box does not show).
  int childCount() const override { return 2; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
    if (index == 1) return QAccessible::queryAccessibleInterface(List()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child->object() == List()->view()) return 0;
    if (child->object() == List()->lineEdit()) return 1;
    return -1;
  }

  // An assistive technology opens and closes the list as Qt's interface lets it.
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (List()->view()->isVisible()) {
      List()->hidePopup();
    } else {
      List()->showPopup();
    }
  }

 protected:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class ListValueAccessible : public ListFieldAccessible,
                            public QAccessibleAttributesInterface,
                            public QAccessibleTextInterface {
 public:
  using ListFieldAccessible::ListFieldAccessible;
  using ListFieldAccessible::text;

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::AttributesInterface) {
      return static_cast<QAccessibleAttributesInterface*>(this);
    }
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QList<QAccessible::Attribute> attributeKeys() const override {
    return {QAccessible::Attribute::Custom};
  }
  QVariant attributeValue(QAccessible::Attribute key) const override {
    if (key != QAccessible::Attribute::Custom) return {};
    return QVariant::fromValue(
        QHash<QString, QString>{{QStringLiteral("valuetext"), List()->lineEdit()->text()}});
  }

  void selection(int index, int* start, int* end) const override {
    Box()->selection(index, start, end);
  }
  int selectionCount() const override { return Box()->selectionCount(); }
  void addSelection(int start, int end) override { Box()->addSelection(start, end); }
  void removeSelection(int index) override { Box()->removeSelection(index); }
  void setSelection(int index, int start, int end) override {
    Box()->setSelection(index, start, end);
  }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Box()->text(start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Box()->textBeforeOffset(offset, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Box()->textAfterOffset(offset, boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Box()->textAtOffset(offset, boundary, start, end);
  }
  int characterCount() const override { return Box()->characterCount(); }
  QRect characterRect(int offset) const override { return Box()->characterRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Box()->offsetAtPoint(point); }
  void scrollToSubstring(int start, int end) override { Box()->scrollToSubstring(start, end); }
  QString attributes(int offset, int* start, int* end) const override {
    return Box()->attributes(offset, start, end);
  }

 private:
  QAccessibleTextInterface* Box() const {
    return QAccessible::queryAccessibleInterface(List()->lineEdit())->textInterface();
  }
};
using ListAccessible = ListValueAccessible;
#else
using ListAccessible = ListFieldAccessible;
#endif

bool IsCaption(const QString& name) {
  if (name == QLatin1String(kDiameterCaption.name) ||
      name == QLatin1String(kStraightLengthCaption.name)) {
    return true;
  }
  return std::any_of(kFittingRows.begin(), kFittingRows.end(), [&](const FittingRowLayout& row) {
    return name == QLatin1String(row.captionName);
  });
}

// Shown on the screen and said by a neighbour: the result's unit by the result's name. A divider
// line says nothing at all (Orca 43's flat review read a line by its role, "frame").
class HiddenLabelAccessible : public QAccessibleWidget {
 public:
  explicit HiddenLabelAccessible(QWidget* label, QAccessible::Role role = QAccessible::StaticText)
      : QAccessibleWidget(label, role) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

// An input's unit beside it. Flat review reads a box by its text and, while it is empty, by its
// name, or its description where it has no name: the empty box says its unit itself
// ("Düz Boru Uzunluğu metre m"), and the label has no name until the box holds a value (a name,
// unlike a state, is told to readers when it changes: Form1 tells it).
class UnitAccessible : public QAccessibleWidget {
 public:
  UnitAccessible(QLabel* unit, QString boxName)
      : QAccessibleWidget(unit, QAccessible::StaticText), boxName_(std::move(boxName)) {}
  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return QAccessibleWidget::text(type);
    return BoxEmpty() ? QString() : static_cast<QLabel*>(widget())->text();
  }
  // Read-only, as Qt's own interface for a label is.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }

 private:
  bool BoxEmpty() const {
    const QWidget* window = widget()->window();
    if (const auto* list = window->findChild<const QComboBox*>(boxName_)) {
      return list->currentText().isEmpty();
    }
    const auto* box = window->findChild<const QLineEdit*>(boxName_);
    return box != nullptr && box->text().isEmpty();
  }

  QString boxName_;
};

// The box a unit label stands beside, or none.
QString UnitsBox(const QString& unit) {
  if (unit == QLatin1String(kDiameterUnit.name)) return QStringLiteral("Combo1");
  if (unit == QLatin1String(kStraightLengthUnit.name)) return QStringLiteral("Text1");
  for (const FittingRowLayout& row : kFittingRows) {
    if (unit == QLatin1String(row.unitName)) return QString::fromLatin1(row.countName);
  }
  return {};
}

// Qt asks once per object and keeps the answer, so the window names these controls before
// anything can ask about them.
QAccessibleInterface* WindowFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->window()->inherits("kolvaran::ui::Form1")) return nullptr;
  if (className == QLatin1String("kolvaran::ui::Form1")) return new WindowAccessible(widget);
  const QString name = widget->objectName();
  if (className == QLatin1String("QGroupBox") && name == QLatin1String("Frame1")) {
    return new SilentGroupAccessible(widget);
  }
  // Where the box inside takes the list's name (Windows), Qt's interface names the list alike.
  if (className == QLatin1String("QComboBox") && name == QLatin1String("Combo1") &&
      !InnerBoxTakesFieldName()) {
    return new ListAccessible(static_cast<QComboBox*>(widget));
  }
  // Where readers label a box by its caption (AT-SPI), their flat review reads every object of
  // a line by its name, its description or its role; elsewhere the tree stays Qt's.
  const bool flatReview = !InnerBoxTakesFieldName();
  if (flatReview && className == QLatin1String("QFrame") &&
      std::any_of(kLines.begin(), kLines.end(),
                  [&](const LineLayout& line) { return name == QLatin1String(line.name); })) {
    return new HiddenLabelAccessible(widget, QAccessible::Separator);
  }
  if (className != QLatin1String("QLabel")) return nullptr;
  if (name == QLatin1String("Label10")) return new ResultAccessible(static_cast<QLabel*>(widget));
  auto* label = static_cast<QLabel*>(widget);
  if (name == QLatin1String(kResultUnit.name)) return new HiddenLabelAccessible(widget);
  if (const QString box = UnitsBox(name); flatReview && !box.isEmpty()) {
    return new UnitAccessible(label, box);
  }
  if (name == QLatin1String(kAttribution.name)) return new NoteAccessible(label);
  if (IsCaption(name)) return new CaptionAccessible(label);
  return nullptr;
}

}  // namespace

QString SpokenCaption(const QString& caption) {
  return QString(caption).remove(QLatin1Char(':')).simplified();
}

void InstallWindowAccessibility() {
  QAccessible::removeFactory(WindowFactory);
  QAccessible::installFactory(WindowFactory);
}

}  // namespace kolvaran::ui
