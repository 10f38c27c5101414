#include <QApplication>
#include <QIcon>

#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kolvaran/kolvaran.png")));
  kolvaran::ui::Form1 form1;
  form1.show();
  return QApplication::exec();
}
