// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture sets: the 37 card pictures (`Cards`), the 8 menu icons (`IL`) and the
// window icon. Every picture is drawn by the program as vector art with QPainter, at the device
// pixel ratio it is asked for, so it is pixel exact at 1 and sharp at 1.5, 2 or 3.

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace zufta::pictures {

inline constexpr int kCardBackIndex = 36;

// An image list: pictures of one logical size, by index. A set made with a drawing function draws
// each picture the first time it is read or drawn and keeps it; it keeps the pictures of every
// device pixel ratio it has been at, so a window that goes back to a screen draws nothing again.
class PictureSet {
 public:
  // Draws picture `index` (0..count-1) at a device pixel ratio; the result has that ratio set.
  using DrawFunction = std::function<QImage(int index, qreal device_pixel_ratio)>;

  PictureSet() = default;
  // `pictures` are of the device size for `device_pixel_ratio`; the set stamps the ratio on them.
  // Such a set has nothing to draw at another ratio: it keeps its pictures and its ratio.
  PictureSet(int width, int height, qreal device_pixel_ratio, std::vector<QImage> pictures);
  // A set that draws its `count` pictures when first needed.
  PictureSet(int width, int height, int count, qreal device_pixel_ratio, DrawFunction draw);

  [[nodiscard]] int Width() const;   // logical pixels (71 for the cards, 16 for the icons)
  [[nodiscard]] int Height() const;  // 96 / 16
  [[nodiscard]] int Count() const;   // 37 / 8
  [[nodiscard]] qreal DevicePixelRatio() const;
  // From now on pictures are read and drawn at `device_pixel_ratio`, those kept for it reused.
  void SetDevicePixelRatio(qreal device_pixel_ratio);
  // Whether picture `index` has been drawn at the current ratio.
  [[nodiscard]] bool IsDrawn(int index) const;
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
  // The pictures of one ratio; a null image is one not drawn yet.
  struct AtRatio {
    qreal device_pixel_ratio = 1.0;
    std::vector<QImage> pictures;
  };

  int width_ = 0;
  int height_ = 0;
  int count_ = 0;
  DrawFunction draw_;
  // Reading a picture may draw it: the kept pictures are a cache behind a const reading.
  mutable std::vector<AtRatio> ratios_;
  std::size_t current_ = 0;
};

// The device size of a picture of `logical` pixels at `device_pixel_ratio`: rounded to the nearest
// pixel (71 at 1.5 gives 107), never below the logical size.
[[nodiscard]] int DeviceSize(int logical, qreal device_pixel_ratio);

// Each picture is drawn when first needed (the pips and corner indices the cards share are drawn
// once for the whole set), a menu icon when its menu first opens.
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
// The window icon at the sizes a title bar and a task switcher use: 16, 24, 32, 48, 64. The larger
// installed icons are files of their own, so drawing them here would only cost start-up time.
[[nodiscard]] QIcon ApplicationIcon();

}  // namespace zufta::pictures
