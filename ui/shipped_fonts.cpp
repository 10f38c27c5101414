#include "ui/shipped_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace kolvaran::ui {

QList<int> RegisterShippedFonts(const QString& programFolder) {
  return RegisterFontsIn(QDir(programFolder).filePath(QStringLiteral("fonts")));
}

QList<int> RegisterFontsIn(const QString& folder) {
  const QDir fonts(folder);
  QList<int> ids;
  for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    if (id >= 0) ids << id;
  }
  return ids;
}

}  // namespace kolvaran::ui
