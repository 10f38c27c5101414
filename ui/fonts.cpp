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
  // Windows' own "MS Sans Serif" is a bitmap font: it has no 11 px bold, and in the size it
  // offers instead the longest results ("-1.234567E+38") overflow the box. Only an outline font
  // of that name is taken; otherwise the shipped metric-alike sans serif draws the result.
  font.setStyleStrategy(QFont::ForceOutline);
  return font;
}

}  // namespace kolvaran::ui
