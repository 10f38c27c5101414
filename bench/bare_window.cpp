// The yardsticks for start-up: an empty Qt Widgets window of Kolvaran's size, and with
// --label the same window showing one line of text, which also pays for loading the fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(437, 392);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    new QLabel(QStringLiteral("Düz Boru Uzunluğu :"), &window);
  }
  window.show();
  return QApplication::exec();
}
