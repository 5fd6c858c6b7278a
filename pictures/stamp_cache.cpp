// SPDX-License-Identifier: GPL-3.0-or-later
#include "stamp_cache.h"

#include <QPaintDevice>
#include <QTransform>

#include <cmath>

namespace zufta::pictures::art {
namespace {

// Set only by Scope and read by Current; being thread_local, a Scope on one thread is never seen
// on another.
thread_local StampCache* current = nullptr;

void DrawDirectly(QPainter& painter, QPointF origin, const std::function<void(QPainter&)>& draw) {
  painter.save();
  painter.translate(origin);
  draw(painter);
  painter.restore();
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash;
}

}  // namespace

// Scope keeps the pointer it replaces and puts it back on destruction, so scopes nest and the
// innermost cache wins.
StampCache::Scope::Scope(StampCache& cache) : previous_(current) {
  current = &cache;
}
StampCache::Scope::~Scope() {
  current = previous_;
}
StampCache* StampCache::Current() {
  return current;
}

void StampCache::Draw(QPainter& painter, QPointF origin, QSizeF size, std::uint64_t key,
                      const std::function<void(QPainter&)>& draw) {
  // Pieces are copied in device pixels: only for a painter whose transform is a plain scale (a
  // turn by 180 degrees included) on a device of ratio 1.
  const QTransform world = QTransform::fromTranslate(origin.x(), origin.y()) * painter.transform();
  // A turn, shear or perspective, or a device of ratio other than 1, cannot be copied as whole
  // device pixels, so the piece is painted straight onto the painter.
  if (world.type() > QTransform::TxScale || painter.device() == nullptr ||
      painter.device()->devicePixelRatio() != 1.0) {
    DrawDirectly(painter, origin, draw);
    return;
  }
  const QRectF device = world.mapRect(QRectF(QPointF(0, 0), size));
  // The device bounds are padded by one pixel each side for antialiased edges: a box from 10.3 to
  // 20.6 gives left 9 and width 21 + 1 - 9 = 13.
  const int left = static_cast<int>(std::floor(device.left())) - 1;
  const int top = static_cast<int>(std::floor(device.top())) - 1;
  const int width = static_cast<int>(std::ceil(device.right())) + 1 - left;
  const int height = static_cast<int>(std::ceil(device.bottom())) + 1 - top;
  // The stamp's own transform differs from the painter's by whole pixels only.
  const QTransform local = world * QTransform::fromTranslate(-left, -top);
  // The key adds the scale in 1/4096 steps, the sub-pixel offset in 1/256 steps (dx 1.25 gives
  // 320) and the render hints, so a stamp is reused only where it would paint the same pixels.
  std::uint64_t full = key;
  full = Mix(full, static_cast<std::uint64_t>(std::llround(local.m11() * 4096)));
  full = Mix(full, static_cast<std::uint64_t>(std::llround(local.m22() * 4096)));
  full = Mix(full, static_cast<std::uint64_t>(std::llround(local.dx() * 256)));
  full = Mix(full, static_cast<std::uint64_t>(std::llround(local.dy() * 256)));
  full = Mix(full, static_cast<std::uint64_t>(painter.renderHints().toInt()));
  auto found = stamps_.find(full);
  if (found == stamps_.end()) {
    QImage stamp(width, height, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter stamp_painter(&stamp);
    stamp_painter.setRenderHints(painter.renderHints());
    stamp_painter.setTransform(local);
    draw(stamp_painter);
    stamp_painter.end();
    found = stamps_.emplace(full, std::move(stamp)).first;
  }
  painter.save();
  // With the transform cleared, (left, top) are device pixels, matching where the stamp was laid
  // out.
  painter.resetTransform();
  painter.drawImage(QPoint(left, top), found->second);
  painter.restore();
}

void Stamp(QPainter& painter, QPointF origin, QSizeF size, std::uint64_t key,
           const std::function<void(QPainter&)>& draw) {
  // Without a current Scope nothing is cached and each call paints the piece anew.
  if (StampCache* cache = StampCache::Current()) {
    cache->Draw(painter, origin, size, key, draw);
  } else {
    DrawDirectly(painter, origin, draw);
  }
}

}  // namespace zufta::pictures::art
