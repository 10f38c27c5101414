// The program's icon, the same picture as the installed ui/icons/kolvaran.png.
#pragma once

#include <QIcon>

namespace kolvaran::ui {

QIcon AppIcon();

}  // namespace kolvaran::ui
