// Fonts that travel with the program, for systems that do not provide the window's font.
#pragma once

#include <QList>
#include <QString>

namespace kolvaran::ui {

// Registers every .ttf file in the "fonts" folder of the program's folder (the executable's),
// so that the window's font families resolve to the same faces on every machine; returns Qt's
// ids of the fonts it added. A program installed where the system has those fonts (Debian) has
// no such folder, and this does nothing.
QList<int> RegisterShippedFonts(const QString& programFolder);

// Registers every .ttf file in folder, in name order; returns Qt's ids of the fonts it added.
QList<int> RegisterFontsIn(const QString& folder);

}  // namespace kolvaran::ui
