/*
 * Holds a list of same-sized images with one device-pixel ratio, and draws each one or makes it
 * into an icon by its index. The factory functions build the plain card set and menu icon set, and
 * the window icon. Every picture in a set is drawn at the set's logical width and height, whatever
 * pixel size it holds.
 */
#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <vector>

namespace zufta::window {

// The back of a card is the last of the 37 card pictures; the 36 before it are the faces.
inline constexpr int kCardBackIndex = 36;

// An image list: pictures of one logical size, by index.
class PictureSet {
 public:
  PictureSet() = default;
  PictureSet(int width, int height, qreal device_pixel_ratio, std::vector<QImage> pictures);

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] int Count() const { return static_cast<int>(pictures_.size()); }
  [[nodiscard]] qreal DevicePixelRatio() const { return device_pixel_ratio_; }
  void Draw(QPainter& painter, int x, int y, int index) const;
  [[nodiscard]] const QImage& Picture(int index) const;
  [[nodiscard]] QIcon Icon(int index) const;

 private:
  // Logical size in device-independent units; the images hold this size times the ratio in pixels.
  int width_ = 0;
  int height_ = 0;
  qreal device_pixel_ratio_ = 1;
  std::vector<QImage> pictures_;
};

[[nodiscard]] PictureSet MakeCards(qreal device_pixel_ratio);
[[nodiscard]] PictureSet MakeMenuIcons(qreal device_pixel_ratio);
[[nodiscard]] QImage RenderWindowIcon(int size_in_pixels);
[[nodiscard]] QIcon ApplicationIcon();

}  // namespace zufta::window
