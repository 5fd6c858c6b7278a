// Plain pictures that keep the window usable until the drawn set lands.
#include "pictures.h"

namespace zufta::window {

// The width and height are the logical size each picture is drawn at, not its pixel size.
PictureSet::PictureSet(int width, int height, qreal device_pixel_ratio,
                       std::vector<QImage> pictures)
    : width_(width),
      height_(height),
      device_pixel_ratio_(device_pixel_ratio),
      pictures_(std::move(pictures)) {}

void PictureSet::Draw(QPainter& painter, int x, int y, int index) const {
  // The image is scaled into the logical rectangle, so at ratio 2 a picture of 142×96 pixels fills
  // a 71×48 area.
  painter.drawImage(QRect(x, y, width_, height_), Picture(index));
}

const QImage& PictureSet::Picture(int index) const {
  // at() throws std::out_of_range for an index past the end; a negative index wraps to a huge
  // size_t and throws too.
  return pictures_.at(static_cast<std::size_t>(index));
}

QIcon PictureSet::Icon(int index) const { return QIcon(QPixmap::fromImage(Picture(index))); }

namespace {
PictureSet Make(int w, int h, int count, qreal dpr, bool cards) {
  std::vector<QImage> pictures;
  for (int i = 0; i < count; ++i) {
    // Pixels are the logical size times the ratio, rounded: 71×96 at 1.5 gives 107×144.
    QImage image(qRound(w * dpr), qRound(h * dpr), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter below draws in logical units.
    image.setDevicePixelRatio(dpr);
    image.fill(cards ? Qt::white : Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    // The rectangle is drawn to w-1 and h-1 so that its one-pixel border stays inside the image.
    p.drawRect(0, 0, w - 1, h - 1);
    if (cards) {
      // Each card shows its own index, from 0 to 36.
      p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(i));
    }
    pictures.push_back(image);
  }
  return PictureSet(w, h, dpr, std::move(pictures));
}
}  // namespace

PictureSet MakeCards(qreal device_pixel_ratio) { return Make(71, 96, 37, device_pixel_ratio, true); }
PictureSet MakeMenuIcons(qreal device_pixel_ratio) {
  return Make(16, 16, 8, device_pixel_ratio, false);
}
QImage RenderWindowIcon(int size_in_pixels) {
  QImage image(size_in_pixels, size_in_pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::darkBlue);
  return image;
}
QIcon ApplicationIcon() { return QIcon(QPixmap::fromImage(RenderWindowIcon(32))); }

}  // namespace zufta::window
