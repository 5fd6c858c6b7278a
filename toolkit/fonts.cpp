// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zufta::toolkit {
namespace {

constexpr int kWindowPixels = 11;
constexpr int kBoldPixels = 13;

// The system's own faces, chosen per system when building (ZUFTA_REGULAR_FACE, ZUFTA_BOLD_FACE).
struct Families {
  QString regular = QStringLiteral(ZUFTA_REGULAR_FACE);
  QString bold = QStringLiteral(ZUFTA_BOLD_FACE);
};

Families& Chosen() {
  static Families families;
  return families;
}

QFont Face(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// The families that can show the window's Cyrillic texts at any pixel size.
QStringList Candidates() {
  QStringList candidates;
  for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic)) {
    if (!QFontDatabase::isPrivateFamily(family) && QFontDatabase::isSmoothlyScalable(family)) {
      candidates << family;
    }
  }
  return candidates;
}

}  // namespace

QString ClosestFamily(const QStringList& families, int pixels, bool bold,
                      const std::vector<TextWidth>& texts) {
  QString closest;
  long best = std::numeric_limits<long>::max();
  for (const QString& family : families) {
    const QFontMetrics metrics(Face(family, pixels, bold));
    long difference = 0;
    for (const TextWidth& sample : texts) {
      difference += std::labs(metrics.horizontalAdvance(sample.text) - sample.width);
    }
    if (difference < best) {
      best = difference;
      closest = family;
    }
  }
  return closest;
}

void FindFaces(const std::vector<TextWidth>& regular_texts,
               const std::vector<TextWidth>& bold_texts) {
  static bool found = false;
  if (found) {
    return;
  }
  found = true;
  Families& chosen = Chosen();
  QStringList stand_ins;
  // The installed families as the database lists them: hasFamily would first ask fontconfig to
  // resolve the name as an alias, which costs more than the rest of the start-up's fonts.
  const QStringList installed = QFontDatabase::families();
  const auto replace = [&](QString& family, int pixels, bool bold,
                           const std::vector<TextWidth>& texts) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      return;
    }
    const QString closest = ClosestFamily(Candidates(), pixels, bold, texts);
    if (closest.isEmpty()) {
      return;  // nothing better to offer: fontconfig's own substitute stays
    }
    stand_ins << QStringLiteral("%1 for %2").arg(closest, family);
    family = closest;
  };
  replace(chosen.regular, kWindowPixels, false, regular_texts);
  replace(chosen.bold, kBoldPixels, true, bold_texts);
  if (!stand_ins.isEmpty()) {
    const QString line = QStringLiteral("%1: faces not installed, using the closest by width: %2\n")
                             .arg(QCoreApplication::applicationName(), stand_ins.join(", "));
    std::fputs(line.toLocal8Bit().constData(), stderr);
  }
}

QFont WindowFont() {
  return Face(Chosen().regular, kWindowPixels, false);
}

QFont BoldNumberFont() {
  return Face(Chosen().bold, kBoldPixels, true);
}

}  // namespace zufta::toolkit
