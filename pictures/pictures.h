#pragma once

// The picture sets: the 37 card pictures (`Cards`), the 8 menu icons (`IL`) and the
// window icon. Every picture is drawn by the program as vector art with QPainter, at the device
// pixel ratio it is asked for, so it is pixel exact at 1 and sharp at 1.5, 2 or 3.

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtGlobal>

#include <vector>

namespace zufta::pictures {

inline constexpr int kCardBackIndex = 36;

// An image list: pictures of one logical size, by index.
class PictureSet {
 public:
  PictureSet() = default;
  // `pictures` are of the device size for `device_pixel_ratio`; the set stamps the ratio on them.
  PictureSet(int width, int height, qreal device_pixel_ratio, std::vector<QImage> pictures);

  [[nodiscard]] int Width() const;   // logical pixels (71 for the cards, 16 for the icons)
  [[nodiscard]] int Height() const;  // 96 / 16
  [[nodiscard]] int Count() const;   // 37 / 8
  [[nodiscard]] qreal DevicePixelRatio() const;
  // Draws picture `index` with its top-left corner at logical (x, y); for the cards every pixel of
  // the Width x Height rectangle is painted (white where the picture is white), nothing shows
  // through. At an integer ratio the picture is copied pixel for pixel onto the rectangle's device
  // pixels. At a fractional ratio (1.5: pictures of 107 x 144 for 106.5 x 144) it is copied
  // unscaled, its top-left on the device pixel where (x, y) falls, rounded down, so it stays sharp
  // and covers the whole rectangle (at 1.5 it may reach half a pixel past it). Under any other
  // transform (a painter that scales or turns) it is scaled smoothly into the logical rectangle.
  void Draw(QPainter& painter, int x, int y, int index) const;
  [[nodiscard]] const QImage& Picture(int index) const;  // devicePixelRatio set on the image
  [[nodiscard]] QIcon Icon(int index) const;  // for menu items; Qt greys it when disabled
  // An index outside 0..Count()-1 is a caller's bug: Picture gives a null image, Icon a null icon
  // and Draw draws nothing (the program raises no exceptions of its own).

 private:
  int width_ = 0;
  int height_ = 0;
  qreal device_pixel_ratio_ = 1.0;
  std::vector<QImage> pictures_;
};

// The device size of a picture of `logical` pixels at `device_pixel_ratio`: rounded to the nearest
// pixel (71 at 1.5 gives 107), never below the logical size.
[[nodiscard]] int DeviceSize(int logical, qreal device_pixel_ratio);

[[nodiscard]] PictureSet MakeCards(qreal device_pixel_ratio);
[[nodiscard]] PictureSet MakeMenuIcons(qreal device_pixel_ratio);
// One card picture alone, as MakeCards makes it (opaque, devicePixelRatio set); null when `index`
// is not 0..36.
[[nodiscard]] QImage RenderCard(int index, qreal device_pixel_ratio);
// One menu icon alone, as MakeMenuIcons makes it (transparent ground, devicePixelRatio set); null
// when `index` is not 0..7.
[[nodiscard]] QImage RenderMenuIcon(int index, qreal device_pixel_ratio);
[[nodiscard]] QImage RenderWindowIcon(int size_in_pixels);  // the small landscape, square, 16..512
// Paints the window icon for a square of `size` pixels from (0, 0) on any paint device (an SVG
// generator as well as an image); below 48 the outline is cut for crisp pixels. Returns that
// outline, which clips the picture: a device that cannot clip (Qt's SVG generator) needs it.
QPainterPath PaintWindowIcon(QPainter& painter, int size);
[[nodiscard]] QIcon ApplicationIcon();  // 16, 32, 48, 64, 128, 256

}  // namespace zufta::pictures
