// Edits of thousands of characters at once, done without the line edit's undo record.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QDropEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QPoint;

namespace kolvaran::ui {

// Qt records a paste, or the deletion of a selection, one character at a time: a 4 MiB text
// costs some 80 MB of record, and the record's storage, once grown, stays with the box for good.
// Edits that insert or remove more than kLargeEdit characters are done here as one replacement
// of the text, which leaves no record; Ctrl+Z takes such an edit back as one step. That holds
// for every way a user edits: the keys, the box's context menu, the middle button's paste of the
// selection and a text dropped on the box.
// A text that long is also drawn without shaping (no kerning): each repaint of the box lays out
// the whole text, and shaping took half of the 0.45 s a calculation over 4 MiB needed.
class LargeEdits : public QObject {
 public:
  static constexpr int kLargeEdit = 4096;

  using QObject::QObject;
  // Watches `box`, whose keys may also arrive at `keysFrom` (an editable list sends them on to
  // its box itself, and opens the box's menu itself too).
  void Watch(QLineEdit* box, QObject* keysFrom);
  // The large edits' undo ends where the boxes' own does, at a calculation.
  void Forget() { undo_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The text before the edit. The one after it is the box's own for as long as Qt's record
  // leads back to it (a copy would be a second text of that size once the box changes).
  struct Undo {
    QString before;
    int cursor = 0;
  };
  // `removed` characters from `start` give way to `inserted`.
  struct Change {
    int start = 0;
    int removed = 0;
    QString inserted;
  };
  static Change Selection(const QLineEdit& box);
  bool Edit(QLineEdit* box, const QKeyEvent& key);
  // Each does its edit here when it is large, and otherwise nothing, and says which: false leaves
  // the edit to Qt.
  bool CanTakeBack(QLineEdit* box) const;
  bool TakeBack(QLineEdit* box);
  bool Paste(QLineEdit* box);
  bool Cut(QLineEdit* box);
  bool Delete(QLineEdit* box);
  // Does the change as one replacement, unless it is small enough for Qt's record.
  bool Apply(QLineEdit* box, const Change& change);
  void ShowMenu(QLineEdit* box, const QPoint& at);
  bool PasteSelection(QLineEdit* box, const QMouseEvent& release);
  bool Drop(QLineEdit* box, QDropEvent& drop);
  void Changed(QLineEdit* box, const QString& text);
  static void ShapeFor(QLineEdit* box, qsizetype length);

  QHash<QObject*, QLineEdit*> boxes_;
  QHash<QLineEdit*, Undo> undo_;
  QLineEdit* edited_ = nullptr;  // the box whose textEdited came just before its textChanged
};

}  // namespace kolvaran::ui
