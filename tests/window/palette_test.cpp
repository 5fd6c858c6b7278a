// SPDX-License-Identifier: GPL-3.0-or-later
// The window's colours as painted, read back from the pixels of the real window under a light, a
// dark and two high-contrast palettes: on the light one the designed teal and green are exact; on
// the dark ones every text and number reaches 4.5:1 against what lies behind it; the sunken frames
// show; the cards keep their white faces; and a palette change while the game runs is followed.
#include <QImage>
#include <QMap>
#include <initializer_list>

#include "contrast.h"
#include "fonts.h"
#include "window_fixture.h"

using namespace zufta;
using namespace zufta::window;
using zufta::testing::ShownWindow;

namespace {

QPalette Dark() {
  // Adwaita's dark colours, as the GTK theme gives them to Qt.
  QPalette p(QColor(53, 53, 53), QColor(53, 53, 53));
  p.setColor(QPalette::WindowText, QColor(238, 238, 236));
  p.setColor(QPalette::ButtonText, QColor(238, 238, 236));
  p.setColor(QPalette::Base, QColor(45, 45, 45));
  p.setColor(QPalette::Text, QColor(238, 238, 236));
  return p;
}

QPalette HighContrast(const QColor& window, const QColor& text) {
  QPalette p(window, window);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    p.setColor(role, text);
  }
  p.setColor(QPalette::Base, window);
  return p;
}

// What a label shows, read from the grabbed window: the colour most of its rectangle has (what
// lies behind the text), and the colour that stands out most from it (the core of its strokes).
struct Seen {
  QColor behind;
  QColor text;
  [[nodiscard]] double Ratio() const { return toolkit::ContrastRatio(text, behind); }
};

Seen Read(const QImage& image, const QRect& rect) {
  QMap<QRgb, int> count;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      ++count[image.pixel(x, y)];
    }
  }
  QRgb behind = 0;
  for (auto it = count.cbegin(); it != count.cend(); ++it) {
    if (it.value() > count.value(behind)) {
      behind = it.key();
    }
  }
  QColor text(behind);
  for (auto it = count.cbegin(); it != count.cend(); ++it) {
    if (toolkit::ContrastRatio(QColor(it.key()), QColor(behind)) >
        Seen{QColor(behind), text}.Ratio()) {
      text = QColor(it.key());
    }
  }
  return {QColor(behind), text};
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

}  // namespace

class PaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { light_ = QApplication::palette(); }
  void cleanup() { QApplication::setPalette(light_); }
  void panelReadsOnEveryPalette_data();
  void panelReadsOnEveryPalette();
  void paletteChangeWhileRunningIsFollowed();

 private:
  // Checks every label, every frame and the first card of the painted window.
  static void CheckWindow(TMainWindow& window, bool dark);
  QPalette light_;
};

void PaletteTest::panelReadsOnEveryPalette_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::addColumn<bool>("dark");
  QTest::newRow("light, as designed") << light_ << false;
  QTest::newRow("dark") << Dark() << true;
  QTest::newRow("high contrast, black") << HighContrast(Qt::black, Qt::white) << true;
  QTest::newRow("high contrast, white") << HighContrast(Qt::white, Qt::black) << false;
}

void PaletteTest::panelReadsOnEveryPalette() {
  QFETCH(QPalette, palette);
  QFETCH(bool, dark);
  QApplication::setPalette(palette);
  ShownWindow shown;
  shown.window->TC->click();  // numbers of two digits, and a card on the table
  CheckWindow(*shown.window, dark);
}

void PaletteTest::paletteChangeWhileRunningIsFollowed() {
  ShownWindow shown;
  shown.window->TC->click();
  QApplication::setPalette(Dark());
  QApplication::processEvents();
  CheckWindow(*shown.window, true);
  QApplication::setPalette(light_);
  QApplication::processEvents();
  CheckWindow(*shown.window, false);
}

void PaletteTest::CheckWindow(TMainWindow& window, bool dark) {
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor window_colour = window.Client()->palette().color(QPalette::Window);
  QCOMPARE(toolkit::IsDark(window_colour), dark);
  const bool designed_exact = !dark;

  for (const Label* label : window.Client()->findChildren<Label*>()) {
    if (!label->isVisible() || label->text().isEmpty()) {
      continue;
    }
    const Seen seen = Read(image, InWindow(label, &window));
    const QString what = QStringLiteral("%1: %2 on %3, %4:1")
                             .arg(label->text(), seen.text.name(), seen.behind.name())
                             .arg(seen.Ratio(), 0, 'f', 2);
    qInfo("%s", qPrintable(what));
    QCOMPARE(seen.behind.rgb(), window_colour.rgb());
    const QColor designed = label->DesignedColor();
    if (designed_exact && designed.isValid()) {
      // The design's own colours, exactly, whatever their ratio on this grey.
      QVERIFY2(seen.text.rgb() == designed.rgb(), qPrintable(what));
    } else {
      QVERIFY2(seen.Ratio() >= toolkit::kTextContrast, qPrintable(what));
    }
    if (designed.isValid() && dark) {
      QCOMPARE(seen.text.hslHue(), designed.hslHue());  // a shade of the same hue
    }
  }

  // The style's own texts: the enabled button and the menu bar's titles, on any palette.
  for (const QWidget* widget : std::initializer_list<const QWidget*>{window.TC, window.MenuBar()}) {
    const Seen seen = Read(image, InWindow(widget, &window).adjusted(2, 2, -2, -2));
    QVERIFY2(seen.Ratio() >= toolkit::kTextContrast,
             qPrintable(QStringLiteral("%1: %2 on %3")
                            .arg(widget->metaObject()->className(), seen.text.name(),
                                 seen.behind.name())));
  }

  const toolkit::FrameShades shades = toolkit::VisibleFrameShades(window.Client()->palette());
  for (const Bevel* bevel :
       {window.Info, window.HLine, window.VL1, window.VL2, window.VL3, window.VL4}) {
    const QRect at = InWindow(bevel, &window);
    const bool line = bevel == window.HLine;
    const QColor shadow = image.pixelColor(line ? at.center().x() : at.left(),
                                           line ? at.bottom() - 1 : at.center().y());
    const QColor light =
        image.pixelColor(line ? at.center().x() : at.right(), line ? at.bottom() : at.center().y());
    QCOMPARE(shadow.rgb(), shades.shadow.rgb());
    QCOMPARE(light.rgb(), shades.light.rgb());
    if (dark) {
      QVERIFY(toolkit::ContrastRatio(shadow, window_colour) >= toolkit::kFrameContrast);
      QVERIFY(toolkit::ContrastRatio(light, window_colour) >= toolkit::kFrameContrast);
    }
  }

  // The first card of the player's row: white beside its left edge, half way down.
  const QPoint card = window.Client()->mapTo(&window, QPoint(10 + 4, 30 + 48));
  QCOMPARE(image.pixelColor(card).rgb(), QColor(Qt::white).rgb());
}

int main(int argc, char** argv) {
  return zufta::testing::RunWindowTests<PaletteTest>(argc, argv);
}

#include "palette_test.moc"
