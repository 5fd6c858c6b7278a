// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing the same small piece (a pip, a corner index) many times costs a path fill each time. A
// StampCache draws each piece once per device size and sub-pixel phase into a small transparent
// image, and then copies that image wherever the piece recurs. The copy lands on the same device
// pixels as a direct drawing would, with the same coverage (to within one unit of rounding).

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace zufta::pictures::art {

class StampCache {
 public:
  StampCache() = default;
  StampCache(const StampCache&) = delete;
  StampCache& operator=(const StampCache&) = delete;

  // Makes `cache` the one that Stamp uses on this thread while the scope lasts. A cache outlives
  // its scopes, so pictures drawn one by one, each when first needed, share their pieces.
  class Scope {
   public:
    explicit Scope(StampCache& cache);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StampCache* previous_;
  };

  [[nodiscard]] static StampCache* Current();

  // Draws a piece whose drawing `draw` paints within (0, 0)..`size` in its own logical coordinates,
  // placed at `origin` in the painter's. `key` names the piece's look (not its place): equal keys
  // must draw equal pieces.
  void Draw(QPainter& painter, QPointF origin, QSizeF size, std::uint64_t key,
            const std::function<void(QPainter&)>& draw);

 private:
  std::unordered_map<std::uint64_t, QImage> stamps_;
};

// Draws through the current cache, or directly when there is none.
void Stamp(QPainter& painter, QPointF origin, QSizeF size, std::uint64_t key,
           const std::function<void(QPainter&)>& draw);

}  // namespace zufta::pictures::art
