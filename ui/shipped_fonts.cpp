#include "ui/shipped_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace kolvaran::ui {

void RegisterShippedFonts() {
  const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  const QStringList files = folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    QFontDatabase::addApplicationFont(folder.filePath(file));
  }
}

}  // namespace kolvaran::ui
