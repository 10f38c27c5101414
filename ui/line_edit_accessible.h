// What assistive technologies see of the window's one-line text boxes, the diameter field's
// included: their whole text and its characters, words and sentences at every offset.
#pragma once

namespace kolvaran::ui {

// Puts our interface in front of Qt's own for every QLineEdit in normal echo mode. Qt 6.4's
// loops forever on a word or sentence question at the end of the text, and reports empty
// attribute runs, which make screen readers drop the last character of a box. Idempotent.
void InstallLineEditAccessibility();

}  // namespace kolvaran::ui
