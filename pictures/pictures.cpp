// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QIconEngine>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "card_art.h"
#include "stamp_cache.h"

namespace zufta::pictures {

// The pictures are indexed by the engine's card numbers; the back comes right after them.
static_assert(kCardBackIndex == kCardCount && art::kCardsCount == kCardBackIndex + 1);

namespace {

bool IsIntegerRatio(qreal device_pixel_ratio) {
  return std::abs(device_pixel_ratio - std::round(device_pixel_ratio)) < 1e-9;
}

// A painter on `image` whose logical (0, 0)..(logical_width, logical_height) covers the image.
void ScaleToLogical(QPainter& painter, const QImage& image, int logical_width, int logical_height) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(static_cast<qreal>(image.width()) / logical_width,
                static_cast<qreal>(image.height()) / logical_height);
}

// The frame of every picture, set on device pixels so that it is exact at every ratio: one logical
// pixel of border (t device pixels), and at each corner the corner pixel and its two neighbours
// along the edges outside it, white. At a ratio of 2 every logical pixel of the pattern is a 2 x 2
// block.
void SetCardFrame(QImage& image, QRgb border, qreal device_pixel_ratio) {
  const int t = std::max(1, static_cast<int>(std::lround(device_pixel_ratio)));
  const int w = image.width();
  const int h = image.height();
  for (int py = 0; py < h; ++py) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
    const int by = std::min(py, h - 1 - py) / t;
    const auto set = [&](int px) {
      const int bx = std::min(px, w - 1 - px) / t;
      if (bx + by <= 1) {
        line[px] = art::kWhite;
      } else if (bx == 0 || by == 0 || bx + by == 2) {
        line[px] = border;
      }
    };
    if (by <= 2) {
      for (int px = 0; px < w; ++px)
        set(px);
    } else {
      for (int px = 0; px < std::min(w, 3 * t); ++px)
        set(px);
      for (int px = std::max(0, w - 3 * t); px < w; ++px)
        set(px);
    }
  }
}

// Sets the lower half of `image` to its upper half turned by 180 degrees.
void TurnUpperHalfDown(QImage& image) {
  const int w = image.width();
  const int h = image.height();
  for (int y = 0; y < h / 2; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(h - 1 - y));
    for (int x = 0; x < w; ++x)
      to[w - 1 - x] = from[x];
  }
}

bool InRange(int index, int count) {
  return index >= 0 && index < count;
}

}  // namespace

PictureSet::PictureSet(int width, int height, qreal device_pixel_ratio,
                       std::vector<QImage> pictures)
    : width_(width),
      height_(height),
      count_(static_cast<int>(pictures.size())),
      ratios_{{device_pixel_ratio, std::move(pictures)}} {
  for (QImage& picture : ratios_.front().pictures)
    picture.setDevicePixelRatio(device_pixel_ratio);
}

PictureSet::PictureSet(int width, int height, int count, qreal device_pixel_ratio,
                       DrawFunction draw)
    : width_(width),
      height_(height),
      count_(count),
      draw_(std::move(draw)),
      ratios_{{device_pixel_ratio, std::vector<QImage>(static_cast<std::size_t>(count))}} {}

int PictureSet::Width() const {
  return width_;
}
int PictureSet::Height() const {
  return height_;
}
int PictureSet::Count() const {
  return count_;
}
qreal PictureSet::DevicePixelRatio() const {
  return ratios_.empty() ? 1.0 : ratios_[current_].device_pixel_ratio;
}

void PictureSet::SetDevicePixelRatio(qreal device_pixel_ratio) {
  if (!draw_)
    return;
  for (std::size_t i = 0; i < ratios_.size(); ++i) {
    if (ratios_[i].device_pixel_ratio == device_pixel_ratio) {
      current_ = i;
      return;
    }
  }
  ratios_.push_back({device_pixel_ratio, std::vector<QImage>(static_cast<std::size_t>(count_))});
  current_ = ratios_.size() - 1;
}

bool PictureSet::IsDrawn(int index) const {
  return InRange(index, count_) &&
         !ratios_[current_].pictures[static_cast<std::size_t>(index)].isNull();
}

const QImage& PictureSet::Picture(int index) const {
  static const QImage none;
  if (!InRange(index, count_))
    return none;
  AtRatio& at = ratios_[current_];
  QImage& picture = at.pictures[static_cast<std::size_t>(index)];
  if (picture.isNull() && draw_)
    picture = draw_(index, at.device_pixel_ratio);
  return picture;
}

void PictureSet::Draw(QPainter& painter, int x, int y, int index) const {
  const QImage& picture = Picture(index);
  if (picture.isNull())
    return;
  const qreal ratio = DevicePixelRatio();
  const bool exact = IsIntegerRatio(ratio) && picture.width() == width_ * std::lround(ratio) &&
                     picture.height() == height_ * std::lround(ratio);
  if (exact) {
    // On a canvas of the same ratio this is a copy of device pixels: no resampling.
    painter.drawImage(QPoint(x, y), picture);
    return;
  }
  // A fractional ratio (1.5): the picture's device size is rounded (107 x 144), so it cannot match
  // the logical rectangle's 106.5 x 144 device pixels. Rather than resample it (blurred), copy it
  // unscaled with its top-left on the device pixel where (x, y) falls (rounded down): it then
  // covers the whole logical rectangle (at 1.5 exactly, reaching half a pixel past its right or
  // bottom edge at most) and stays as sharp as at 2.
  const QTransform device = painter.deviceTransform();
  const qreal device_ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1;
  if (device.type() <= QTransform::TxScale && device.m11() > 0 &&
      std::abs(device.m11() - ratio) < 1e-9 && std::abs(device.m22() - ratio) < 1e-9 &&
      device_ratio > 0) {
    const QPointF at = device.map(QPointF(x, y));
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / device_ratio, 1 / device_ratio));
    painter.drawImage(QRectF(std::floor(at.x() + 1e-6), std::floor(at.y() + 1e-6), picture.width(),
                             picture.height()),
                      picture, QRectF(0, 0, picture.width(), picture.height()));
    painter.restore();
    return;
  }
  // Any other transform: scale it smoothly into the logical rectangle.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(x, y, width_, height_), picture);
  painter.restore();
}

namespace {

// An icon that draws its picture when first shown: a menu's icons cost nothing until the menu
// opens. Qt's own icon of the picture does the rest (the greyed form of a disabled item).
class LazyIcon final : public QIconEngine {
 public:
  LazyIcon(PictureSet set, int index) : set_(std::move(set)), index_(index) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  [[nodiscard]] QIconEngine* clone() const override { return new LazyIcon(set_, index_); }

 private:
  QIcon& Real() {
    if (real_.isNull()) {
      real_ = QIcon(QPixmap::fromImage(set_.Picture(index_)));
    }
    return real_;
  }

  PictureSet set_;
  int index_;
  QIcon real_;
};

}  // namespace

QIcon PictureSet::Icon(int index) const {
  if (!InRange(index, count_)) {
    return {};
  }
  if (IsDrawn(index)) {
    return QIcon(QPixmap::fromImage(Picture(index)));
  }
  return QIcon(new LazyIcon(*this, index));
}

int DeviceSize(int logical, qreal device_pixel_ratio) {
  return std::max(logical, static_cast<int>(std::lround(logical * device_pixel_ratio)));
}

QImage RenderCard(int index, qreal device_pixel_ratio) {
  if (!InRange(index, art::kCardsCount))
    return {};
  QImage image(DeviceSize(art::kCardWidth, device_pixel_ratio),
               DeviceSize(art::kCardHeight, device_pixel_ratio), QImage::Format_RGB32);
  image.fill(art::kWhite);
  {
    QPainter painter(&image);
    ScaleToLogical(painter, image, art::kCardWidth, art::kCardHeight);
    if (index == kCardBackIndex) {
      art::PaintLandscape(painter, QRectF(0, 0, art::kCardWidth, art::kCardHeight));
    } else if (art::IsCourt(art::RankOf(index))) {
      // A court card is the same turned by 180 degrees: its upper half is drawn, and the lower
      // half is that half turned pixel for pixel, so the two ends match exactly.
      painter.setClipRect(QRectF(0, 0, art::kCardWidth, art::kCardHeight / 2.0));
      art::PaintFace(painter, index);
    } else {
      art::PaintFace(painter, index);
    }
  }
  if (index != kCardBackIndex && art::IsCourt(art::RankOf(index)))
    TurnUpperHalfDown(image);
  SetCardFrame(image, art::BorderColour(index), device_pixel_ratio);
  image.setDevicePixelRatio(device_pixel_ratio);
  return image;
}

QImage RenderMenuIcon(int index, qreal device_pixel_ratio) {
  if (!InRange(index, art::kMenuIconsCount))
    return {};
  const int size = DeviceSize(art::kIconSize, device_pixel_ratio);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    ScaleToLogical(painter, image, art::kIconSize, art::kIconSize);
    art::PaintMenuIcon(painter, index);
  }
  image.setDevicePixelRatio(device_pixel_ratio);
  return image;
}

PictureSet MakeCards(qreal device_pixel_ratio) {
  // The pips and indices recur: each is drawn once, whichever card first needs it. Its key holds
  // the device scale, so one cache serves every ratio.
  auto stamps = std::make_shared<art::StampCache>();
  return {art::kCardWidth, art::kCardHeight, art::kCardsCount, device_pixel_ratio,
          [stamps](int index, qreal ratio) {
            const art::StampCache::Scope use(*stamps);
            return RenderCard(index, ratio);
          }};
}

PictureSet MakeMenuIcons(qreal device_pixel_ratio) {
  return {art::kIconSize, art::kIconSize, art::kMenuIconsCount, device_pixel_ratio, RenderMenuIcon};
}

QImage RenderWindowIcon(int size_in_pixels) {
  const int size = std::clamp(size_in_pixels, 16, 512);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintWindowIcon(painter, size);
  return image;
}

QPainterPath PaintWindowIcon(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The landscape is laid out for a square of 32; larger icons scale it.
  const qreal scale = size / 32.0;
  painter.scale(scale, scale);
  const QRectF square(0, 0, 32, 32);
  QPainterPath outline;
  if (size < 48) {
    // Small sizes: the card's own corner, pixel exact (one pixel cut at each corner, on the
    // diagonal), so the border stays crisp at 16 and 32.
    const qreal c = 2.0 / scale;  // two device pixels
    outline.moveTo(c, 0);
    outline.lineTo(32 - c, 0);
    outline.lineTo(32, c);
    outline.lineTo(32, 32 - c);
    outline.lineTo(32 - c, 32);
    outline.lineTo(c, 32);
    outline.lineTo(0, 32 - c);
    outline.lineTo(0, c);
    outline.closeSubpath();
  } else {
    outline.addRoundedRect(square, 4.5, 4.5);
  }
  painter.save();
  painter.setClipPath(outline);
  art::PaintLandscape(painter, square);
  painter.restore();
  // A thin dark frame: one pixel at 16..48, a little more in the large sizes.
  const qreal pen = std::max(1.0, std::round(size / 48.0)) / scale;
  painter.setPen(QPen(QColor(0, 0, 0), pen * 2));  // half of it falls outside and is clipped
  painter.setClipPath(outline);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  return QTransform::fromScale(scale, scale).map(outline);
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    icon.addPixmap(QPixmap::fromImage(RenderWindowIcon(size)));
  }
  return icon;
}

}  // namespace zufta::pictures
