// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel tests of the picture sets: the rules, not golden images.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "card_art.h"
#include "pictures.h"

namespace {

using namespace zufta::pictures;
namespace art = zufta::pictures::art;

// Canvas fill, so that pixels outside a drawn card can be checked to keep it.
constexpr QRgb kGrey = 0xFFC0C0C0;

// Sets alpha to 255 so that canvas pixels, which carry no alpha, and picture pixels compare on
// colour alone.
QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) | 0xFF000000u;
}

// Colour as Qt's #rrggbb name, for failure messages.
std::string Hex(QRgb rgb) {
  return QColor::fromRgb(rgb).name().toStdString();
}

// The device pixels of the card frame: the three white corner pixels and the one-pixel border,
// with every logical pixel a t x t block.
enum class FramePixel { kWhiteCorner, kBorder, kInside };
// bx and by are the distances, in logical pixels, to the nearest vertical and horizontal edge;
// e.g. with t = 2 and w = 142, px = 141 gives min(141, 0) / 2 = 0.
FramePixel Classify(int px, int py, int w, int h, int t) {
  const int bx = std::min(px, w - 1 - px) / t;
  const int by = std::min(py, h - 1 - py) / t;
  // (0,0), (1,0) and (0,1) in each corner: three logical pixels, so 12 per card and 12 * t * t
  // device pixels.
  if (bx + by <= 1)
    return FramePixel::kWhiteCorner;
  // The outermost row and column, plus the diagonal pixel (1,1) that rounds each corner.
  if (bx == 0 || by == 0 || bx + by == 2)
    return FramePixel::kBorder;
  return FramePixel::kInside;
}

// The mean colour of the part of `image` given by `unit` in fractions of its size.
QColor Average(const QImage& image, const QRectF& unit) {
  // Fractions are truncated and width and height kept at least 1, so n is never zero; on a
  // 16-pixel icon the sky rectangle (0.6, 0.05, 0.3, 0.2) becomes x 9, y 0, 4 wide and 3 high.
  const QRect area(static_cast<int>(unit.x() * image.width()),
                   static_cast<int>(unit.y() * image.height()),
                   std::max(1, static_cast<int>(unit.width() * image.width())),
                   std::max(1, static_cast<int>(unit.height() * image.height())));
  long r = 0;
  long g = 0;
  long b = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
    }
  }
  // Integer mean per channel, truncated.
  const long n = static_cast<long>(area.width()) * area.height();
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// The ratio doubles as the logical pixel size t passed to Classify and as the whole-number scale
// of the expected sizes.
class PicturesTest : public ::testing::TestWithParam<int> {};  // the ratio, 1, 2 or 3

TEST(Cards, SetHas37PicturesOf71By96) {
  const PictureSet cards = MakeCards(1.0);
  EXPECT_EQ(cards.Count(), 37);
  EXPECT_EQ(cards.Width(), 71);
  EXPECT_EQ(cards.Height(), 96);
  EXPECT_EQ(cards.DevicePixelRatio(), 1.0);
  // 36 cards numbered suit * 9 + rank, then the back as the 37th picture.
  EXPECT_EQ(kCardBackIndex, 36);
  for (int i = 0; i < cards.Count(); ++i) {
    const QImage& picture = cards.Picture(i);
    EXPECT_EQ(picture.size(), QSize(71, 96)) << "card " << i;
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    EXPECT_FALSE(picture.hasAlphaChannel()) << "card " << i << " must be opaque";
  }
}

TEST(Cards, EachPictureIsDrawnOnFirstUseAndKeptPerRatio) {
  PictureSet cards = MakeCards(1.0);
  for (int i = 0; i < cards.Count(); ++i) {
    // A new set draws nothing until a picture is asked for.
    ASSERT_FALSE(cards.IsDrawn(i)) << "card " << i << " drawn before it was needed";
  }
  QImage canvas(80, 100, QImage::Format_RGB32);
  QPainter painter(&canvas);
  // Drawing the back draws only the back; card 0 stays undrawn.
  cards.Draw(painter, 0, 0, kCardBackIndex);
  painter.end();
  EXPECT_TRUE(cards.IsDrawn(kCardBackIndex));
  EXPECT_FALSE(cards.IsDrawn(0));
  // cacheKey identifies the image data, so an unchanged key means the ace of spades (8) was kept,
  // not drawn again.
  const qint64 ace_at_one = cards.Picture(8).cacheKey();
  EXPECT_EQ(cards.Picture(8).cacheKey(), ace_at_one) << "a kept picture is not drawn again";

  // Each ratio has its own pictures: at 2 the ace is drawn fresh at twice the device size, while
  // the logical width stays 71.
  cards.SetDevicePixelRatio(2.0);
  EXPECT_EQ(cards.DevicePixelRatio(), 2.0);
  EXPECT_EQ(cards.Width(), 71);
  EXPECT_FALSE(cards.IsDrawn(8)) << "a new ratio starts with nothing drawn";
  EXPECT_EQ(cards.Picture(8).size(), QSize(142, 192));
  EXPECT_EQ(cards.Picture(8).devicePixelRatio(), 2.0);
  EXPECT_EQ(cards.Picture(8), MakeCards(2.0).Picture(8)) << "the same as a set made at 2";

  // Back at 1 the ace drawn earlier is still there under the same key, and card 0 is still not
  // drawn.
  cards.SetDevicePixelRatio(1.0);
  EXPECT_TRUE(cards.IsDrawn(8));
  EXPECT_EQ(cards.Picture(8).cacheKey(), ace_at_one) << "going back reuses the pictures kept";
  EXPECT_FALSE(cards.IsDrawn(0));
}

// The pips and indices are shared between the pictures of a set: whichever card draws a piece
// first, every card must come out the same.
TEST(Cards, PicturesDoNotDependOnTheOrderTheyAreDrawnIn) {
  // Forward asks for 0 to 36 and backward for 36 to 0, so shared pieces are first drawn by
  // different cards; 1.5 adds a ratio that is not a whole number.
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    const PictureSet forward = MakeCards(ratio);
    const PictureSet backward = MakeCards(ratio);
    for (int i = 0; i < forward.Count(); ++i) {
      (void)forward.Picture(i);
      (void)backward.Picture(forward.Count() - 1 - i);
    }
    for (int i = 0; i < forward.Count(); ++i) {
      EXPECT_EQ(forward.Picture(i), backward.Picture(i)) << "card " << i << " at " << ratio;
    }
  }
}

TEST(Cards, AllPicturesDiffer) {
  // Every pair of the 37, 666 comparisons in all, must differ.
  const PictureSet cards = MakeCards(1.0);
  for (int i = 0; i < cards.Count(); ++i) {
    for (int j = i + 1; j < cards.Count(); ++j) {
      EXPECT_NE(cards.Picture(i), cards.Picture(j)) << i << " and " << j;
    }
  }
}

TEST(Cards, IndexOutsideTheSetGivesNothing) {
  const PictureSet cards = MakeCards(1.0);
  // -1 and 37 fall outside 0..36 and give a null image; drawing 37 paints nothing, so the canvas
  // stays grey.
  EXPECT_TRUE(cards.Picture(-1).isNull());
  EXPECT_TRUE(cards.Picture(37).isNull());
  QImage canvas(80, 100, QImage::Format_RGB32);
  canvas.fill(kGrey);
  QPainter painter(&canvas);
  cards.Draw(painter, 0, 0, 37);
  painter.end();
  EXPECT_EQ(At(canvas, 10, 10), kGrey);
}

TEST_P(PicturesTest, CornersHaveExactlyThreeWhitePixelsAndTheBorderIsOnePixel) {
  const int ratio = GetParam();
  const PictureSet cards = MakeCards(ratio);
  // Every frame pixel is checked; inside pixels are left to the other tests.
  for (int card = 0; card < cards.Count(); ++card) {
    const QImage& picture = cards.Picture(card);
    ASSERT_EQ(picture.size(), QSize(71 * ratio, 96 * ratio));
    const QRgb border = art::BorderColour(card);
    const int w = picture.width();
    const int h = picture.height();
    int white_corner_pixels = 0;
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const FramePixel kind = Classify(px, py, w, h, ratio);
        if (kind == FramePixel::kInside)
          continue;
        const QRgb pixel = At(picture, px, py);
        if (kind == FramePixel::kWhiteCorner) {
          ++white_corner_pixels;
          ASSERT_EQ(pixel, art::kWhite) << "card " << card << " corner pixel " << px << "," << py;
        } else {
          ASSERT_EQ(pixel, border)
              << "card " << card << " border pixel " << px << "," << py << " is " << Hex(pixel);
        }
      }
    }
    // Three logical corner pixels times four corners, each t x t: 12, 48 and 108 device pixels at
    // ratios 1, 2 and 3.
    EXPECT_EQ(white_corner_pixels, 12 * ratio * ratio);
  }
}

TEST(Cards, BorderColourFollowsTheRule) {
  // Black on spades and clubs and all twelve court cards, red on the other hearts and diamonds.
  const PictureSet cards = MakeCards(1.0);
  for (int card = 0; card < 36; ++card) {
    const int suit = card / 9;
    const int rank = card % 9;
    // Ranks 5 to 7 are jack, queen and king; suits 1 and 2 are hearts and diamonds.
    const bool court = rank >= 5 && rank <= 7;
    const QRgb expected = (suit == 1 || suit == 2) && !court ? art::kRed : art::kBlack;
    const QImage& picture = cards.Picture(card);
    // The middles of the four edges and (1,1), the diagonal pixel of the top-left corner.
    EXPECT_EQ(At(picture, 35, 0), expected) << "card " << card;
    EXPECT_EQ(At(picture, 0, 48), expected) << "card " << card;
    EXPECT_EQ(At(picture, 70, 48), expected) << "card " << card;
    EXPECT_EQ(At(picture, 35, 95), expected) << "card " << card;
    EXPECT_EQ(At(picture, 1, 1), expected) << "card " << card;
  }
  EXPECT_EQ(At(cards.Picture(kCardBackIndex), 35, 0), art::kBlack);
}

TEST_P(PicturesTest, CornerPipsArePureRedOrBlack) {
  const int ratio = GetParam();
  const PictureSet cards = MakeCards(ratio);
  for (int card = 0; card < 36; ++card) {
    const QRgb expected = (card / 9 == 1 || card / 9 == 2) ? art::kRed : art::kBlack;
    const QImage& picture = cards.Picture(card);
    // The corner pip centre in logical pixels is scaled by the ratio and truncated to a device
    // pixel.
    const QPointF top = art::kCornerPipCentre * ratio;
    const QPoint top_left(static_cast<int>(top.x()), static_cast<int>(top.y()));
    // Turned by 180 degrees about the card's centre: pixel (x, y) goes to (w-1-x, h-1-y).
    const QPoint bottom_right(picture.width() - 1 - top_left.x(),
                              picture.height() - 1 - top_left.y());
    EXPECT_EQ(At(picture, top_left.x(), top_left.y()), expected)
        << "card " << card << " top-left pip is " << Hex(At(picture, top_left.x(), top_left.y()));
    EXPECT_EQ(At(picture, bottom_right.x(), bottom_right.y()), expected)
        << "card " << card << " bottom-right pip";
  }
}

TEST(Cards, NumberCardsAndAcesUseOnlyTheSuitColourOnWhite) {
  // Every pixel of a red number card or ace is pure red blended with white (255, v, v), of a black
  // one a grey (v, v, v): no other colour, so the pips are pure red and pure black.
  for (const int ratio : {1, 2}) {
    const PictureSet cards = MakeCards(ratio);
    for (int card = 0; card < 36; ++card) {
      const int rank = card % 9;
      // Court cards carry other colours and are skipped.
      if (rank >= 5 && rank <= 7)
        continue;
      const bool red = card / 9 == 1 || card / 9 == 2;
      const QImage& picture = cards.Picture(card);
      int coloured = 0;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const QRgb p = At(picture, x, y);
          const int r = qRed(p);
          const int g = qGreen(p);
          const int b = qBlue(p);
          if (red) {
            ASSERT_TRUE(r == 255 && g == b)
                << "card " << card << " at " << x << "," << y << " " << Hex(p);
            // Only fully red pixels (green 0) count as ink; blended edge pixels pass the colour
            // test but not this count.
            if (g == 0)
              ++coloured;
          } else {
            ASSERT_TRUE(r == g && g == b)
                << "card " << card << " at " << x << "," << y << " " << Hex(p);
            if (r == 0)
              ++coloured;
          }
        }
      }
      // More than 300 ink pixels per card at ratio 1, scaled by the ratio squared for device
      // pixels.
      EXPECT_GT(coloured, 300 * ratio * ratio) << "card " << card << " has too little ink";
    }
  }
}

TEST(Cards, CourtCardsHaveTheBlackFrameAndTheFourColours) {
  const PictureSet cards = MakeCards(1.0);
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 5; rank <= 7; ++rank) {
      const int card = suit * 9 + rank;
      const QImage& picture = cards.Picture(card);
      // The frame coordinates are logical pixels at ratio 1, matching the set made at 1 above.
      for (int y = art::kFrameTop; y <= art::kFrameBottom; ++y) {
        ASSERT_EQ(At(picture, art::kFrameLeft, y), art::kBlack) << "card " << card << " y " << y;
        ASSERT_EQ(At(picture, art::kFrameRight, y), art::kBlack) << "card " << card << " y " << y;
      }
      for (int x = art::kFrameLeft; x <= art::kFrameRight; ++x) {
        ASSERT_EQ(At(picture, x, art::kFrameTop), art::kBlack) << "card " << card << " x " << x;
        ASSERT_EQ(At(picture, x, art::kFrameBottom), art::kBlack) << "card " << card;
      }
      // Yellow, red and blue each cover a good part of the figure.
      int yellow = 0;
      int red = 0;
      int blue = 0;
      for (int y = art::kFrameTop + 1; y < art::kFrameBottom; ++y) {
        for (int x = art::kFrameLeft + 1; x < art::kFrameRight; ++x) {
          const QColor c = QColor::fromRgb(At(picture, x, y));
          // Skips greys, whites and dark pixels so that hue is only read where the colour is
          // strong.
          if (c.saturation() < 150 || c.value() < 150)
            continue;
          const int hue = c.hue();
          if (hue >= 35 && hue <= 60)
            ++yellow;
          // Red hue wraps around 0, so it takes two ranges.
          if (hue <= 10 || hue >= 350)
            ++red;
          if (hue >= 215 && hue <= 240)
            ++blue;
        }
      }
      EXPECT_GT(yellow, 25) << "card " << card;
      EXPECT_GT(red, 25) << "card " << card;
      EXPECT_GT(blue, 25) << "card " << card;
      // Mirrored at the centre: the figure is the same turned by 180 degrees.
      const QImage turned = picture.mirrored(true, true);
      int differ = 0;
      for (int y = art::kFrameTop; y <= art::kFrameBottom; ++y) {
        for (int x = art::kFrameLeft; x <= art::kFrameRight; ++x) {
          if (At(picture, x, y) != At(turned, x, y))
            ++differ;
        }
      }
      EXPECT_EQ(differ, 0) << "card " << card << " is not double-ended";
    }
  }
}

TEST_P(PicturesTest, TheBacksOnlyWhitePixelsAreItsCornerPixels) {
  const int ratio = GetParam();
  // Any white pixel of the back must be one of its corner pixels, and the count shows all 12 * t *
  // t of those are white.
  const QImage back = MakeCards(ratio).Picture(kCardBackIndex);
  int white = 0;
  for (int y = 0; y < back.height(); ++y) {
    for (int x = 0; x < back.width(); ++x) {
      if (At(back, x, y) != art::kWhite)
        continue;
      ++white;
      EXPECT_EQ(Classify(x, y, back.width(), back.height(), ratio), FramePixel::kWhiteCorner)
          << "white at " << x << "," << y;
    }
  }
  EXPECT_EQ(white, 12 * ratio * ratio);
}

TEST(Cards, DrawIsPixelExactAtRatioOneAndCoversTheWholeRectangle) {
  const PictureSet cards = MakeCards(1.0);
  QImage canvas(120, 130, QImage::Format_RGB32);
  canvas.fill(kGrey);
  QPainter painter(&canvas);
  // Antialiasing is on, yet at ratio 1 the copy must match the picture pixel for pixel, with
  // nothing resampled.
  painter.setRenderHint(QPainter::Antialiasing, true);
  cards.Draw(painter, 7, 5, 12);
  painter.end();
  const QImage& picture = cards.Picture(12);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // Card 12 drawn at (7,5) covers x 7..77 and y 5..100; everything else must keep the grey.
      const bool inside = x >= 7 && x < 7 + 71 && y >= 5 && y < 5 + 96;
      const QRgb expected = inside ? At(picture, x - 7, y - 5) : kGrey;
      ASSERT_EQ(At(canvas, x, y), expected) << x << "," << y;
    }
  }
  // The rounded corners come out white on the grey.
  EXPECT_EQ(At(canvas, 7, 5), art::kWhite);
  EXPECT_EQ(At(canvas, 7 + 70, 5 + 95), art::kWhite);
  // The pixel just left of the card stays grey: the white corner starts exactly at the card's
  // edge.
  EXPECT_EQ(At(canvas, 6, 5), kGrey);
}

TEST_P(PicturesTest, TwoBacksTwoPixelsApartLeaveOnlyATwoPixelStripOfTheLowerOne) {
  const int ratio = GetParam();
  const PictureSet cards = MakeCards(ratio);
  QImage canvas(100 * ratio, 120 * ratio, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(kGrey);
  QPainter painter(&canvas);
  // Both positions are logical; on a canvas at the same ratio the second back starts 2 * ratio
  // device pixels right of and below the first.
  cards.Draw(painter, 10, 10, kCardBackIndex);
  cards.Draw(painter, 12, 12, kCardBackIndex);
  painter.end();
  QImage back = cards.Picture(kCardBackIndex);
  const int d = ratio;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // Device-pixel rectangles of the two backs; where both hold, the upper one, drawn last, must
      // show.
      const bool upper = x >= 12 * d && x < (12 + 71) * d && y >= 12 * d && y < (12 + 96) * d;
      const bool lower = x >= 10 * d && x < (10 + 71) * d && y >= 10 * d && y < (10 + 96) * d;
      QRgb expected = kGrey;
      if (upper) {
        expected = At(back, x - 12 * d, y - 12 * d);
      } else if (lower) {
        // Only the strip along the lower back's top and left edges (2 logical pixels) shows.
        ASSERT_TRUE(x < 12 * d || y < 12 * d) << x << "," << y;
        expected = At(back, x - 10 * d, y - 10 * d);
      }
      ASSERT_EQ(At(canvas, x, y), expected) << x << "," << y;
    }
  }
  // The upper back's white corner pixels cover the lower back: white, not grey, not the lower one.
  EXPECT_EQ(At(canvas, 12 * d, 12 * d), art::kWhite);
}

TEST(Cards, AtRatioTwoThePicturesAre142By192AndDrawnWithoutResampling) {
  const PictureSet cards = MakeCards(2.0);
  EXPECT_EQ(cards.Width(), 71);
  EXPECT_EQ(cards.Height(), 96);
  EXPECT_EQ(cards.DevicePixelRatio(), 2.0);
  for (int i = 0; i < cards.Count(); ++i) {
    EXPECT_EQ(cards.Picture(i).size(), QSize(142, 192)) << "card " << i;
    EXPECT_EQ(cards.Picture(i).devicePixelRatio(), 2.0);
  }
  // With the canvas at ratio 2 the logical position (3, 4) lands at device (6, 8); the
  // smooth-transform hint is on, and the copy must still be exact.
  QImage canvas(200, 220, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(2.0);
  canvas.fill(kGrey);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  cards.Draw(painter, 3, 4, 25);
  painter.end();
  const QImage& picture = cards.Picture(25);
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 142; ++x) {
      ASSERT_EQ(At(canvas, 6 + x, 8 + y), At(picture, x, y)) << x << "," << y;
    }
  }
  // The pixels just left of and just right of the 142-pixel picture stay grey.
  EXPECT_EQ(At(canvas, 5, 8), kGrey);
  EXPECT_EQ(At(canvas, 6 + 142, 8), kGrey);
}

// Sharpness at a ratio of 2: the picture has detail finer than a logical pixel (it is drawn at 2,
// not scaled up from 1), its edges are as hard as at 1, and it is the same picture.
TEST(Cards, AtRatioTwoThePicturesAreNoLessSharp) {
  const PictureSet one = MakeCards(1.0);
  const PictureSet two = MakeCards(2.0);
  // Number cards, two court cards (6 and 32), the ace of spades (8) and the back.
  for (const int card : {0, 13, 20, 32, 6, 8, kCardBackIndex}) {
    const QImage& small = one.Picture(card);
    const QImage& large = two.Picture(card);
    // A 2 x 2 device block whose four pixels are not all equal shows detail finer than one logical
    // pixel.
    int mixed_blocks = 0;
    long difference = 0;
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 71; ++x) {
        const QRgb a = At(large, 2 * x, 2 * y);
        const QRgb b = At(large, 2 * x + 1, 2 * y);
        const QRgb c = At(large, 2 * x, 2 * y + 1);
        const QRgb e = At(large, 2 * x + 1, 2 * y + 1);
        if (a != b || a != c || a != e)
          ++mixed_blocks;
        // The block's mean grey is compared with the matching pixel at ratio 1; the average
        // difference over the 71 x 96 pixels must stay under 12 grey levels.
        const int mean = (qGray(a) + qGray(b) + qGray(c) + qGray(e)) / 4;
        difference += std::abs(mean - qGray(At(small, x, y)));
      }
    }
    EXPECT_GT(mixed_blocks, 150) << "card " << card << " looks scaled up";
    EXPECT_LT(difference / (71.0 * 96.0), 12.0) << "card " << card << " differs from ratio 1";
  }
  // Edge hardness: across a pip's edge, the antialiased band is no wider in device pixels at 2
  // than at 1. Count the pixels strictly between white and red along a row through a pip.
  const auto soft = [](const QImage& image, int y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
      const int g = qGreen(At(image, x, y));
      // Green is 255 on white and 0 on pure red, so values strictly between count the soft edge
      // pixels of the row.
      if (g > 20 && g < 235)
        ++count;
    }
    return count;
  };
  const int soft_one = soft(one.Picture(9), 48);  // the six of hearts' middle row
  const int soft_two = soft(two.Picture(9), 96);
  // The row at ratio 2 may hold at most two more soft pixels than the same row at ratio 1, though
  // it is twice as long.
  EXPECT_LE(soft_two, soft_one + 2);
}

TEST(Cards, AtRatioOneAndAHalfThePicturesAreRoundedCopiedUnscaledAndCoverTheirRectangle) {
  const PictureSet cards = MakeCards(1.5);
  // 71 * 1.5 = 106.5 is rounded to 107 device pixels wide, and 96 * 1.5 = 144 high.
  EXPECT_EQ(cards.Picture(0).size(), QSize(107, 144));
  EXPECT_EQ(cards.Width(), 71);
  for (const int x : {4, 5}) {  // device x 6 (whole) and 7.5 (half)
    QImage canvas(150, 180, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(1.5);
    canvas.fill(kGrey);
    QPainter painter(&canvas);
    cards.Draw(painter, x, 4, kCardBackIndex);
    painter.end();
    // x = 4 gives device 6, x = 5 gives 7.5 and is rounded down to 7; y = 4 gives device 6.
    const int left = x * 3 / 2;  // rounded down
    const QImage& back = cards.Picture(kCardBackIndex);
    for (int y = 0; y < canvas.height(); ++y) {
      for (int dx = 0; dx < canvas.width(); ++dx) {
        const bool inside = dx >= left && dx < left + 107 && y >= 6 && y < 6 + 144;
        const QRgb expected = inside ? At(back, dx - left, y - 6) : kGrey;
        ASSERT_EQ(At(canvas, dx, y), expected) << "x " << x << ": " << dx << "," << y;
      }
    }
    // The logical rectangle's device pixels, [1.5 x, 1.5 x + 106.5), are all covered.
    EXPECT_LE(left, x * 1.5);
    // For x = 5: 7 <= 7.5 and 7 + 107 = 114 >= 114, so rounding the left edge down and the width
    // up still leaves no device pixel of the rectangle uncovered.
    EXPECT_GE(left + 107, x * 1.5 + 106.5);
  }
}

TEST(MenuIcons, EightTransparentIconsOf16) {
  for (const int ratio : {1, 2}) {
    // At ratios 1 and 2 the icons are 16 logical pixels square; each must be more than a tenth
    // fully transparent and more than a fifth fully opaque, over 25 and 51 of 256 pixels at ratio
    // 1.
    const PictureSet icons = MakeMenuIcons(ratio);
    EXPECT_EQ(icons.Count(), 8);
    EXPECT_EQ(icons.Width(), 16);
    EXPECT_EQ(icons.Height(), 16);
    for (int i = 0; i < icons.Count(); ++i) {
      const QImage& icon = icons.Picture(i);
      EXPECT_EQ(icon.size(), QSize(16 * ratio, 16 * ratio));
      EXPECT_TRUE(icon.hasAlphaChannel());
      int clear = 0;
      int solid = 0;
      for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
          const int alpha = qAlpha(icon.pixel(x, y));
          if (alpha == 0)
            ++clear;
          if (alpha == 255)
            ++solid;
        }
      }
      const int area = icon.width() * icon.height();
      EXPECT_GT(clear, area / 10) << "icon " << i << " has too little transparent ground";
      EXPECT_GT(solid, area / 5) << "icon " << i << " is too faint";
    }
  }
}

TEST(MenuIcons, AllDiffer) {
  // Eight icons, 28 pairs, none alike.
  const PictureSet icons = MakeMenuIcons(1.0);
  for (int i = 0; i < icons.Count(); ++i) {
    for (int j = i + 1; j < icons.Count(); ++j) {
      EXPECT_NE(icons.Picture(i), icons.Picture(j)) << i << " and " << j;
    }
  }
}

TEST(MenuIcons, IconIsGreyedWhenDisabled) {
  const PictureSet icons = MakeMenuIcons(1.0);
  for (int i = 0; i < icons.Count(); ++i) {
    // Pixels more than half opaque with HSV saturation over 80 count as coloured; a greyed icon
    // must have fewer than 3 of them.
    const QIcon icon = icons.Icon(i);
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(16, 16));
    int saturated_normal = 0;
    int saturated_disabled = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (qAlpha(normal.pixel(x, y)) > 128 &&
            QColor::fromRgb(normal.pixel(x, y)).hsvSaturation() > 80) {
          ++saturated_normal;
        }
        if (qAlpha(disabled.pixel(x, y)) > 128 &&
            QColor::fromRgb(disabled.pixel(x, y)).hsvSaturation() > 80) {
          ++saturated_disabled;
        }
      }
    }
    EXPECT_NE(normal, disabled) << "icon " << i;
    EXPECT_LT(saturated_disabled, 3) << "icon " << i << " is not greyed";
    if (i != 6) {  // the cogwheels are grey already
      EXPECT_GT(saturated_normal, 10) << "icon " << i << " has no colour";
    }
  }
}

TEST(WindowIcon, SquareLandscapeWithTransparentCorners) {
  for (const int size : {16, 32, 48, 256}) {
    const QImage icon = RenderWindowIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    // Transparent top-left and bottom-right corners and an opaque centre at each size.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0) << size;
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    // Blue sky above, red-orange sand below.
    const QColor sky = Average(icon, QRectF(0.6, 0.05, 0.3, 0.2));
    const QColor sand = Average(icon, QRectF(0.2, 0.85, 0.3, 0.1));
    EXPECT_GT(sky.blue(), sky.red()) << size;
    // The sand's mean red must exceed its blue by more than 60 levels.
    EXPECT_GT(sand.red(), sand.blue() + 60) << size;
    EXPECT_GT(sand.red(), sand.green()) << size;
  }
  // The window icon holds the sizes a title bar and a task switcher use, and no larger one: the
  // X server would be sent every size it holds.
  const QIcon app = ApplicationIcon();
  const QList<QSize> sizes = app.availableSizes();
  // The exact list, in this order, as availableSizes returns it.
  EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
}

// Test names end in Ratio1, Ratio2 and Ratio3 in place of the raw parameter index.
INSTANTIATE_TEST_SUITE_P(Ratios, PicturesTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Ratio" + std::to_string(info.param);
                         });

}  // namespace

// The platform is set only when QT_QPA_PLATFORM is unset or empty, so a platform chosen in the
// environment is kept.
int main(int argc, char** argv) {
  // The pictures need no screen; keep the tests runnable without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);  // disabled icons are greyed by the widget style, as in the menu
  return RUN_ALL_TESTS();
}
