#include "fonts.h"

#include <QFontDatabase>

namespace zufta::toolkit {
namespace {

QFont Face(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace

void LoadEmbeddedFonts() {
  static const bool loaded = [] {
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans-Bold.ttf"));
    return true;
  }();
  (void)loaded;
}

QFont WindowFont() {
  return Face(QStringLiteral("Liberation Sans"), 11, false);
}

QFont BoldNumberFont() {
  return Face(QStringLiteral("DejaVu Sans"), 13, true);
}

}  // namespace zufta::toolkit
