#include "ui/app_icon.h"

#include <QImage>
#include <QPixmap>

#include "ui/icon_pixels.h"

namespace kolvaran::ui {

// Built from pixels compiled in, so no image decoder is loaded at start-up.
QIcon AppIcon() {
  const QImage image(kIconPixels, kIconSize, kIconSize, kIconSize * 4, QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace kolvaran::ui
