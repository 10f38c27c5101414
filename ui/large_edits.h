// Edits of thousands of characters at once, done without the line edit's undo record.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace kolvaran::ui {

// Qt records a paste, or the deletion of a selection, one character at a time: a 4 MiB text
// costs some 80 MB of record, and the record's storage, once grown, stays with the box for good.
// Keyboard edits that insert or remove more than kLargeEdit characters are done here as one
// replacement of the text, which leaves no record; Ctrl+Z takes such an edit back as one step.
// A text that long is also drawn without shaping (no kerning): each repaint of the box lays out
// the whole text, and shaping took half of the 0.45 s a calculation over 4 MiB needed.
class LargeEdits : public QObject {
 public:
  static constexpr int kLargeEdit = 4096;

  using QObject::QObject;
  // Keys for `box` arrive at `keysFrom` (an editable list sends them on to its box itself).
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
  bool Edit(QLineEdit* box, const QKeyEvent& key);
  void Changed(QLineEdit* box, const QString& text);
  static void ShapeFor(QLineEdit* box, qsizetype length);

  QHash<QObject*, QLineEdit*> boxes_;
  QHash<QLineEdit*, Undo> undo_;
  QLineEdit* edited_ = nullptr;  // the box whose textEdited came just before its textChanged
};

}  // namespace kolvaran::ui
