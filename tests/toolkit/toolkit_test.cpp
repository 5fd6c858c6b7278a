// SPDX-License-Identifier: GPL-3.0-or-later
// The old toolkit's guarantees on their own, on a bare form with no game behind it.
#include <QAccessible>
#include <QFontInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <string_view>
#include <vector>

#include "application.h"
#include "controls.h"
#include "fonts.h"
#include "form.h"
#include "pictures.h"
#include "readers.h"

using namespace zufta::toolkit;

namespace {

// Records the width its resize handler saw and how deep its paint handler ran.
class Probe : public Form {
 public:
  Probe() {
    Client()->SetPaintHandler([this] {
      ++paints;
      if (nest && Client()->PaintDepth() == 1) {
        Client()->Refresh();
      }
    });
  }
  int resized_at = 0;
  int paints = 0;
  bool nest = false;
  int close_queries = 0;

 protected:
  void OnResize() override { resized_at = Width(); }
  void OnCloseQuery() override { ++close_queries; }
};

}  // namespace

class ToolkitTest : public QObject {
  Q_OBJECT

 private slots:
  void widthWriteRunsTheResizeHandlerFirst();
  void refreshIsSynchronousAndNestsOnce();
  void drawnPictureIsOnTheCanvasAtOnce();
  void labelFitsItsTextAtOnce();
  void menuItemNeverChecksItself();
  void disabledButtonIgnoresClicks();
  void closeAsksTheCloseQueryOnce();
  void noticeCoversTheStandingTextThenGivesWay();
  void facesComeFromTheSystem();
  void closestFamilyFollowsTheWidths_data();
  void closestFamilyFollowsTheWidths();
  void missingFaceIsReplacedAndToldOnce();
  void readersFindAFrameWithoutTheHiddenWidgets();
  void announcerKeepsEachTextUntilTheRingComesRound();
};

void ToolkitTest::widthWriteRunsTheResizeHandlerFirst() {
  Probe form;
  form.SetClientSize(433, 425);
  form.SetWidth(512);
  QCOMPARE(form.resized_at, 512);
  QCOMPARE(form.Client()->width(), 504);
}

void ToolkitTest::refreshIsSynchronousAndNestsOnce() {
  Probe form;
  form.SetClientSize(200, 100);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.nest = true;
  form.paints = 0;
  form.Client()->ResetMaxPaintDepth();
  form.Refresh();
  QCOMPARE(form.paints, 2);
  QCOMPARE(form.Client()->MaxPaintDepth(), 2);
  QCOMPARE(form.Client()->PaintDepth(), 0);
}

void ToolkitTest::drawnPictureIsOnTheCanvasAtOnce() {
  Probe form;
  form.SetClientSize(200, 150);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const auto cards = zufta::pictures::MakeCards(form.devicePixelRatioF());
  const QColor ground = form.Client()->Canvas().pixelColor(30, 30);
  form.Client()->DrawPicture(cards, 20, 20, zufta::pictures::kCardBackIndex);
  // The back's frame is black, its corner pixel white: both are there before any event runs.
  const qreal r = form.Client()->Canvas().devicePixelRatio();
  QCOMPARE(form.Client()->Canvas().pixelColor(qRound(20 * r), qRound(20 * r)), QColor(Qt::white));
  QVERIFY(form.Client()->Canvas().pixelColor(qRound(30 * r), qRound(30 * r)) != ground);
}

void ToolkitTest::labelFitsItsTextAtOnce() {
  QWidget parent;
  Label label(&parent);
  label.SetFontAndColor(BoldNumberFont(), kGreen);
  label.SetCaption(QStringLiteral("0"));
  const int one = label.Width();
  label.SetCaption(QStringLiteral("1000"));
  QCOMPARE(label.Width(), QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("1000")));
  QVERIFY(label.Width() > 3 * one);
}

void ToolkitTest::menuItemNeverChecksItself() {
  MenuItem item(QStringLiteral("x"), nullptr);
  item.setCheckable(true);
  item.SetChecked(true);
  QSignalSpy clicks(&item, &MenuItem::Click);
  item.trigger();
  QCOMPARE(clicks.count(), 1);
  QVERIFY(item.Checked());
  item.SetEnabled(false);
  item.trigger();
  QCOMPARE(clicks.count(), 1);
}

void ToolkitTest::disabledButtonIgnoresClicks() {
  QWidget parent;
  Button button(&parent);
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  button.Click();
  button.setEnabled(false);
  button.Click();
  QCOMPARE(clicks, 1);
}

void ToolkitTest::closeAsksTheCloseQueryOnce() {
  Probe form;
  form.SetClientSize(100, 100);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QVERIFY(form.close());
  QCOMPARE(form.close_queries, 1);
  QVERIFY(!form.isVisible());
}

void ToolkitTest::noticeCoversTheStandingTextThenGivesWay() {
  QWidget parent;
  StatusBar bar(&parent);
  QCOMPARE(bar.Text(), QString());
  bar.SetText(QStringLiteral("standing"));
  bar.ShowNotice(QStringLiteral("notice"), 50);
  QCOMPARE(bar.Text(), QStringLiteral("notice"));
  bar.SetText(QStringLiteral("new standing"));
  QCOMPARE(bar.Text(), QStringLiteral("notice"));
  QTRY_COMPARE(bar.Text(), QStringLiteral("new standing"));
}

namespace {

// Texts in the window's two faces, with their widths there.
const std::vector<TextWidth> kRegularTexts = {{QString::fromUtf8("Очки компьютера:"), 94},
                                              {QString::fromUtf8("Ваших побед:"), 70},
                                              {QStringLiteral("Deck"), 27}};
const std::vector<TextWidth> kBoldTexts = {{QString::fromUtf8("Туров сыграно:"), 116},
                                           {QStringLiteral("0123456789"), 90}};

// Run as a child with its own font configuration: finds the faces twice and prints the
// families that fontconfig really gives for them.
int ProbeFaces(int argc, char** argv) {
  QApplication app(argc, argv);
  FindFaces(kRegularTexts, kBoldTexts);
  FindFaces(kRegularTexts, kBoldTexts);
  std::printf("%s\n%s\n", qPrintable(QFontInfo(WindowFont()).family()),
              qPrintable(QFontInfo(BoldNumberFont()).family()));
  return 0;
}

QStringList ChildNames(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  QStringList names;
  for (int i = 0; i < face->childCount(); ++i) {
    names << face->child(i)->text(QAccessible::Name);
    if (face->indexOfChild(face->child(i)) != i) {
      names << QStringLiteral("(out of order)");
    }
  }
  return names;
}

}  // namespace

void ToolkitTest::facesComeFromTheSystem() {
  FindFaces(kRegularTexts, kBoldTexts);
  const QFontInfo regular(WindowFont());
  const QFontInfo bold(BoldNumberFont());
  QCOMPARE(regular.family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(regular.pixelSize(), 11);
  QVERIFY(!regular.bold());
  QCOMPARE(bold.family(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(bold.pixelSize(), 13);
  QVERIFY(bold.bold());
  QCOMPARE(QFontMetrics(WindowFont()).horizontalAdvance(kRegularTexts[0].text), 94);
}

void ToolkitTest::closestFamilyFollowsTheWidths_data() {
  QTest::addColumn<QStringList>("families");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("closest");
  const QStringList installed = {"DejaVu Sans Mono", "DejaVu Serif",    "DejaVu Sans",
                                 "Liberation Mono",  "Liberation Sans", "Liberation Serif"};
  QTest::newRow("regular texts") << installed << false << "Liberation Sans";
  QTest::newRow("bold numbers") << installed << true << "DejaVu Sans";
  QTest::newRow("first of equals")
      << QStringList{"DejaVu Sans", "DejaVu Sans"} << false << "DejaVu Sans";
  QTest::newRow("nothing installed") << QStringList{} << false << QString();
}

void ToolkitTest::closestFamilyFollowsTheWidths() {
  QFETCH(QStringList, families);
  QFETCH(bool, bold);
  QFETCH(QString, closest);
  QCOMPARE(ClosestFamily(families, bold ? 13 : 11, bold, bold ? kBoldTexts : kRegularTexts),
           closest);
}

void ToolkitTest::missingFaceIsReplacedAndToldOnce() {
  if (!ZUFTA_FONTCONFIG) {
    QSKIP("the faces come from fontconfig on Linux alone");
  }
  // A font configuration with the DejaVu faces alone: Liberation Sans is missing.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QFile config(dir.filePath("fonts.conf"));
  QVERIFY(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                              "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                              "<cachedir>%1</cachedir></fontconfig>")
                   .arg(dir.filePath("cache"))
                   .toUtf8());
  config.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FONTCONFIG_FILE", config.fileName());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--probe-faces"});
  QVERIFY(child.waitForFinished(30000));
  QCOMPARE(child.exitCode(), 0);
  const QStringList told = QString::fromLocal8Bit(child.readAllStandardError())
                               .split('\n', Qt::SkipEmptyParts)
                               .filter("Liberation Sans");
  QCOMPARE(told.size(), 1);
  const QStringList families =
      QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(families.size(), 2);
  QVERIFY2(families[0].startsWith("DejaVu Sans"), qPrintable(families[0]));
  QVERIFY2(told[0].contains(families[0]), qPrintable(told[0]));
  QCOMPARE(families[1], QStringLiteral("DejaVu Sans"));
}

void ToolkitTest::readersFindAFrameWithoutTheHiddenWidgets() {
  Probe form;
  form.SetClientSize(200, 100);
  Label shown(form.Client());
  shown.SetCaption(QStringLiteral("Points: 7"));
  Label caption(form.Client());
  caption.SetCaption(QStringLiteral("Points:"));
  HideFromReaders(&caption);
  Bevel line(form.Client(), Bevel::Shape::Box);
  HideFromReaders(&line);
  QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
  QCOMPARE(ChildNames(form.Client()), QStringList{QStringLiteral("Points: 7")});
  QVERIFY(!HiddenFromReaders(&shown));
  QVERIFY(HiddenFromReaders(&caption));
}

void ToolkitTest::announcerKeepsEachTextUntilTheRingComesRound() {
  Probe form;
  form.SetClientSize(200, 100);
  Announcer announcer(form.Client());
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(announcer.Last(), QString());
  QCOMPARE(ChildNames(form.Client()), QStringList{});  // nothing said, nothing in the tree
  for (int i = 1; i <= Announcer::kRing + 1; ++i) {
    announcer.Announce(QStringLiteral("text %1").arg(i));
  }
  QCOMPARE(announcer.Last(), QStringLiteral("text %1").arg(Announcer::kRing + 1));
  QCOMPARE(ChildNames(form.Client()), QStringList{announcer.Last()});
  const std::vector<QWidget*>& notices = announcer.Notices();
  QCOMPARE(QAccessible::queryAccessibleInterface(notices[0])->role(), QAccessible::Notification);
  // The first object was taken again for the newest text; the second still holds its own.
  QCOMPARE(notices[0]->accessibleName(), announcer.Last());
  QVERIFY(notices[0]->isVisible());
  QCOMPARE(notices[1]->accessibleName(), QStringLiteral("text 2"));
  QVERIFY(!notices[1]->isVisible());
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--probe-faces") {
    return ProbeFaces(argc, argv);
  }
  Application app(argc, argv);
  ToolkitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "toolkit_test.moc"
