#include "ui/fonts.h"

#include <QStringList>

namespace kolvaran::ui {
namespace {

// 8.25 pt at 96 dots per inch.
constexpr int kFontPixels = 11;

QStringList SansFallbacks() {
  return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

}  // namespace

QFont WindowFont() {
  QFont font;
  font.setFamilies(SansFallbacks());
  font.setPixelSize(kFontPixels);
  return font;
}

QFont ResultFont() {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + SansFallbacks());
  font.setPixelSize(kFontPixels);
  font.setBold(true);
  return font;
}

}  // namespace kolvaran::ui
