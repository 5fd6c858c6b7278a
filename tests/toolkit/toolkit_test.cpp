// The old toolkit's guarantees on their own, on a bare form with no game behind it.
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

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
  Application app(argc, argv);
  ToolkitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "toolkit_test.moc"
