// The window's fonts. Sizes are in pixels, not points, so that they keep their proportion to
// the fixed, pixel-placed controls whatever DPI the screen reports; Qt's own scaling still
// enlarges both together on dense screens.
#pragma once

#include <QFont>

namespace kolvaran::ui {

// Narrow enough for the longest caption, "D= 2d Redüksiyon Bağlantı :", to fit its box.
QFont WindowFont();

// The result: "MS Sans Serif" 8.25 pt bold where that family exists as an outline font, else a
// metric-alike sans serif. The Turkish character set of legacy fonts has no meaning in Unicode Qt.
QFont ResultFont();

}  // namespace kolvaran::ui
