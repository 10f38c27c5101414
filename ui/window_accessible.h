// What assistive technologies see of the window itself and of its result block.
#pragma once

namespace kolvaran::ui {

// Puts our interfaces in front of Qt's own for the main window and its result block: the window
// is a frame named by its title; the result speaks for its whole block, caption, value and unit
// in one name, so the block's frame and its unit label stay silent instead of saying them again.
// Idempotent.
void InstallWindowAccessibility();

}  // namespace kolvaran::ui
