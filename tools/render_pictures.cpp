// SPDX-License-Identifier: GPL-3.0-or-later
// zufta-pictures: renders the game's pictures to PNG files.
//   zufta-pictures --contact-sheet FILE   all 37 cards, the 8 menu icons and the window icon, at
//                                         scale 1 and at scale 2, on the window's grey
//   zufta-pictures --icon SIZE FILE       the application icon at SIZE x SIZE (16..512)
//   zufta-pictures --icon-svg FILE        the application icon as scalable vector art (SVG)
// Bad arguments: a one-line error on stderr and exit code 2.

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pictures.h"

namespace {

using zufta::pictures::MakeCards;
using zufta::pictures::MakeMenuIcons;
using zufta::pictures::PictureSet;
using zufta::pictures::RenderWindowIcon;

constexpr int kGap = 8;

int Fail(const QString& message) {
  std::fprintf(stderr, "zufta-pictures: %s\n", qPrintable(message));
  return 2;
}

// Copies `picture` at its own device pixels (no scaling) with its top-left at `x`, `y`.
void Put(QPainter& painter, int x, int y, QImage picture) {
  picture.setDevicePixelRatio(1.0);
  painter.drawImage(QPoint(x, y), picture);
}

// One block of the sheet: the four suits in rows with the back at the end of the first row, then
// the menu icons and the window icon. Returns the block's height.
int PutBlock(QPainter& painter, int top, qreal scale) {
  const PictureSet cards = MakeCards(scale);
  const PictureSet icons = MakeMenuIcons(scale);
  const int cw = cards.Picture(0).width();
  const int ch = cards.Picture(0).height();
  int y = top;
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 0; rank < 9; ++rank) {
      Put(painter, kGap + rank * (cw + kGap), y, cards.Picture(suit * 9 + rank));
    }
    if (suit == 0)
      Put(painter, kGap + 9 * (cw + kGap) + kGap, y, cards.Picture(36));
    y += ch + kGap;
  }
  const int is = icons.Picture(0).width();
  for (int i = 0; i < icons.Count(); ++i) {
    Put(painter, kGap + i * (is + 2 * kGap), y, icons.Picture(i));
  }
  const int window_icon = static_cast<int>(32 * scale);
  Put(painter, kGap + icons.Count() * (is + 2 * kGap) + kGap, y, RenderWindowIcon(window_icon));
  return y + std::max(is, window_icon) + kGap - top;
}

int WriteContactSheet(const QString& file) {
  const int width = kGap + 10 * (142 + kGap) + kGap;
  const int height = (kGap + 4 * (96 + kGap) + 32 + kGap) + (4 * (192 + kGap) + 64 + kGap) + kGap;
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(QColor(192, 192, 192));  // the classic window grey, so the white corners show
  QPainter painter(&sheet);
  const int first = PutBlock(painter, kGap, 1.0);
  painter.setPen(QColor(96, 96, 96));
  painter.drawLine(0, kGap + first - kGap / 2, width, kGap + first - kGap / 2);
  PutBlock(painter, kGap + first + kGap, 2.0);
  painter.end();
  if (!sheet.save(file, "PNG"))
    return Fail(QStringLiteral("cannot write %1").arg(file));
  return 0;
}

// The outline as SVG path data.
QByteArray SvgPathData(const QPainterPath& path) {
  QByteArray data;
  const auto point = [&](const QPainterPath::Element& e) {
    data += QByteArray::number(e.x, 'g', 6) + ' ' + QByteArray::number(e.y, 'g', 6) + ' ';
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      data += "M ";
    } else if (e.isLineTo()) {
      data += "L ";
    } else if (e.isCurveTo()) {
      data += "C ";
    }
    point(e);
  }
  return data + 'Z';
}

// The same vector drawing as the 512 px icon, written as SVG paths instead of pixels. Qt's
// generator drops the painter's clip, so the outline is put back as an SVG clip path around the
// whole drawing (which also takes SVG 1.1 rather than the generator's SVG Tiny).
int WriteSvgIcon(const QString& file) {
  constexpr int kSize = 512;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(kSize, kSize));
  svg.setViewBox(QRect(0, 0, kSize, kSize));
  svg.setTitle(QStringLiteral("Zufta"));
  QPainter painter(&svg);
  const QPainterPath outline = zufta::pictures::PaintWindowIcon(painter, kSize);
  painter.end();

  QByteArray text = buffer.data();
  const QByteArray head_end = "</desc>\n";
  const qsizetype body = text.indexOf(head_end);
  const qsizetype end = text.lastIndexOf("</svg>");
  if (body < 0 || end < body) {
    return Fail(QStringLiteral("the SVG generator wrote an unexpected document"));
  }
  text.insert(end, "</g>\n");
  text.insert(body + head_end.size(),
              "<defs><clipPath id=\"outline\"><path d=\"" + SvgPathData(outline) +
                  "\"/></clipPath></defs>\n<g clip-path=\"url(#outline)\">\n");
  text.replace(R"(version="1.2" baseProfile="tiny")", R"(version="1.1")");

  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
    return Fail(QStringLiteral("cannot write %1").arg(file));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Painting on images needs no screen: a core application will do, so the tool runs at build
  // time on machines without a display.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zufta-pictures"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders Zufta's card and icon pictures."));
  parser.addHelpOption();
  const QCommandLineOption sheet_option(
      QStringLiteral("contact-sheet"),
      QStringLiteral("Write all cards and icons, at scale 1 and 2, to <file> (PNG)."),
      QStringLiteral("file"));
  const QCommandLineOption icon_option(
      QStringLiteral("icon"),
      QStringLiteral("Write the application icon of <size> pixels to the file that follows."),
      QStringLiteral("size"));
  const QCommandLineOption svg_option(
      QStringLiteral("icon-svg"),
      QStringLiteral("Write the scalable application icon to <file> (SVG)."),
      QStringLiteral("file"));
  parser.addOption(sheet_option);
  parser.addOption(icon_option);
  parser.addOption(svg_option);
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("With --icon: the PNG file to write."));
  if (!parser.parse(QCoreApplication::arguments()))
    return Fail(parser.errorText());
  if (parser.isSet(QStringLiteral("help")))
    parser.showHelp(0);

  const QStringList rest = parser.positionalArguments();
  const int modes = int(parser.isSet(sheet_option)) + int(parser.isSet(icon_option)) +
                    int(parser.isSet(svg_option));
  if (modes != 1) {
    return Fail(QStringLiteral(
        "give exactly one of --contact-sheet FILE, --icon SIZE FILE or --icon-svg FILE"));
  }
  if (!parser.isSet(icon_option) && !rest.isEmpty())
    return Fail(QStringLiteral("unexpected argument '%1'").arg(rest.first()));
  if (parser.isSet(sheet_option))
    return WriteContactSheet(parser.value(sheet_option));
  if (parser.isSet(svg_option))
    return WriteSvgIcon(parser.value(svg_option));
  bool ok = false;
  const int size = parser.value(icon_option).toInt(&ok);
  if (!ok || size < 16 || size > 512) {
    return Fail(QStringLiteral("icon size must be a whole number from 16 to 512"));
  }
  if (rest.size() != 1)
    return Fail(QStringLiteral("--icon SIZE needs exactly one FILE"));
  if (!RenderWindowIcon(size).save(rest.first(), "PNG")) {
    return Fail(QStringLiteral("cannot write %1").arg(rest.first()));
  }
  return 0;
}
