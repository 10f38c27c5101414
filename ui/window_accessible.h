// What assistive technologies see of the window itself and of its result block.
#pragma once

#include <QString>

namespace kolvaran::ui {

// A caption as a screen reader says it: its colon and double blanks are layout only.
QString SpokenCaption(const QString& caption);

// Puts our interfaces in front of Qt's own for the main window and its result block: the window
// is a frame named by its title; the result speaks for its whole block, caption, value and unit
// in one name, so the block's frame and its unit label stay silent instead of saying them again;
// the captions say their boxes' names and the method note its formula; over AT-SPI the diameter
// list is named by its text alone, so that an empty list names no value. Idempotent.
void InstallWindowAccessibility();

}  // namespace kolvaran::ui
