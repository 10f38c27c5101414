#include <QApplication>

#include "ui/form1.h"
#include "ui/shipped_fonts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(KOLVARAN_APP_ID));
  kolvaran::ui::RegisterShippedFonts(QCoreApplication::applicationDirPath());
  kolvaran::ui::Form1 form1;
  form1.show();
  return QApplication::exec();
}
