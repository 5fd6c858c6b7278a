// SPDX-License-Identifier: GPL-3.0-or-later
// The old toolkit's guarantees on their own, on a bare form with no game behind it.
#include <QAccessible>
#include <QFontInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "application.h"
#include "contrast.h"
#include "controls.h"
#include "fonts.h"
#include "form.h"
#include "key_presses.h"
#include "pictures.h"
#include "readers.h"

using namespace zufta::toolkit;

namespace {

// Records the width its resize handler saw and how deep its paint handler ran.
class Probe : public Form {
 public:
  // The paint handler counts every paint. With nest set, it refreshes once from inside the
  // outermost paint only (depth 1), so a refresh gives exactly one nested paint and never recurses
  // further.
  Probe() {
    Client()->SetPaintHandler([this] {
      ++paints;
      if (nest && Client()->PaintDepth() == 1) {
        Client()->Refresh();
      }
    });
  }
  // Width() as read inside the last OnResize call.
  int resized_at = 0;
  int paints = 0;
  // Whether the paint handler refreshes from inside itself.
  bool nest = false;
  int close_queries = 0;

 protected:
  // Reads the width while the handler runs, to show that the new width is already in place.
  void OnResize() override { resized_at = Width(); }
  void OnCloseQuery() override { ++close_queries; }
};

}  // namespace

// Each private slot is one QtTest test, and a slot ending in _data supplies rows to the slot of
// the same name. Q_OBJECT needs the moc output included at the end of the file.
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
  void keyPressesAreFirstRepeatOrStale_data();
  void keyPressesAreFirstRepeatOrStale();
  void aHeldKeyPressesAButtonOnce_data();
  void aHeldKeyPressesAButtonOnce();
  void aKeyThatOpensABoxLeavesItToTheNextPress_data();
  void aKeyThatOpensABoxLeavesItToTheNextPress();
  void contrastIsWcags_data();
  void contrastIsWcags();
  void readableColorKeepsItsHue_data();
  void readableColorKeepsItsHue();
  void frameShadesShowOnAnyWindow_data();
  void frameShadesShowOnAnyWindow();
  void labelFollowsAPaletteChange();
};

void ToolkitTest::widthWriteRunsTheResizeHandlerFirst() {
  Probe form;
  // The form starts at another size so that the SetWidth below is a real change.
  form.SetClientSize(433, 425);
  form.SetWidth(512);
  QCOMPARE(form.resized_at, 512);
  // The client area is 8 narrower than the form: 512 − 504.
  QCOMPARE(form.Client()->width(), 504);
}

void ToolkitTest::refreshIsSynchronousAndNestsOnce() {
  Probe form;
  form.SetClientSize(200, 100);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form, 20000));
  form.nest = true;
  // The counters are reset after the window is exposed, so the paints from showing it do not
  // count.
  form.paints = 0;
  form.Client()->ResetMaxPaintDepth();
  // Refresh paints before it returns. That gives two paints (the outer one and the one nested in
  // it), a highest depth of 2, and a depth back at 0 afterwards.
  form.Refresh();
  QCOMPARE(form.paints, 2);
  QCOMPARE(form.Client()->MaxPaintDepth(), 2);
  QCOMPARE(form.Client()->PaintDepth(), 0);
}

void ToolkitTest::drawnPictureIsOnTheCanvasAtOnce() {
  Probe form;
  form.SetClientSize(200, 150);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form, 20000));
  // The cards are made at the form's device pixel ratio. The canvas is read in device pixels, so
  // logical (20, 20) is pixel (40, 40) at a ratio of 2.
  const auto cards = zufta::pictures::MakeCards(form.devicePixelRatioF());
  // The canvas colour at that spot before drawing, so the last check shows that the draw changed
  // it.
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
  // The width for a single digit.
  const int one = label.Width();
  label.SetCaption(QStringLiteral("1000"));
  // The width is the text's advance in the label's font right after SetCaption, with no layout
  // pass in between. Four digits come out wider than three single ones.
  QCOMPARE(label.Width(), QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("1000")));
  QVERIFY(label.Width() > 3 * one);
}

void ToolkitTest::menuItemNeverChecksItself() {
  MenuItem item(QStringLiteral("x"), nullptr);
  // A checkable QAction toggles itself when triggered. This item instead stays checked and only
  // emits Click, leaving the checking to whoever handles it.
  item.setCheckable(true);
  item.SetChecked(true);
  QSignalSpy clicks(&item, &MenuItem::Click);
  item.trigger();
  QCOMPARE(clicks.count(), 1);
  QVERIFY(item.Checked());
  // A disabled item emits nothing when triggered, so the count stays at 1.
  item.SetEnabled(false);
  item.trigger();
  QCOMPARE(clicks.count(), 1);
}

void ToolkitTest::disabledButtonIgnoresClicks() {
  QWidget parent;
  Button button(&parent);
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  // Only this first Click, made while the button is enabled, emits clicked; after disabling, the
  // second one emits nothing.
  button.Click();
  button.setEnabled(false);
  button.Click();
  QCOMPARE(clicks, 1);
}

void ToolkitTest::closeAsksTheCloseQueryOnce() {
  Probe form;
  form.SetClientSize(100, 100);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form, 20000));
  // close() asks OnCloseQuery exactly once, accepts, and hides the form.
  QVERIFY(form.close());
  QCOMPARE(form.close_queries, 1);
  QVERIFY(!form.isVisible());
}

void ToolkitTest::noticeCoversTheStandingTextThenGivesWay() {
  QWidget parent;
  StatusBar bar(&parent);
  // A new bar shows empty text.
  QCOMPARE(bar.Text(), QString());
  bar.SetText(QStringLiteral("standing"));
  // A notice covers the standing text for its time, 50 here.
  bar.ShowNotice(QStringLiteral("notice"), 50);
  QCOMPARE(bar.Text(), QStringLiteral("notice"));
  // A standing text set while the notice is up is kept, but it is not shown until the notice ends.
  bar.SetText(QStringLiteral("new standing"));
  QCOMPARE(bar.Text(), QStringLiteral("notice"));
  // Waits up to 20 s for the notice to give way to the latest standing text.
  QTRY_COMPARE_WITH_TIMEOUT(bar.Text(), QStringLiteral("new standing"), 20000);
}

namespace {

// Texts in the window's two faces, with their widths there.
const std::vector<TextWidth> kRegularTexts = {{QString::fromUtf8("Очки компьютера:"), 94},
                                              {QString::fromUtf8("Ваших побед:"), 70},
                                              {QStringLiteral("Deck"), 27}};
// The widths these texts have in the faces the window was designed with. Fonts are chosen by
// comparing against them: 11 px for the regular texts, 13 px bold for these.
const std::vector<TextWidth> kBoldTexts = {{QString::fromUtf8("Туров сыграно:"), 116},
                                           {QStringLiteral("0123456789"), 90}};

// Run as a child with its own font configuration: finds the faces twice and prints the
// families that fontconfig really gives for them.
int ProbeFaces(int argc, char** argv) {
  // A QApplication is built before any font is queried; this child process runs no tests.
  QApplication app(argc, argv);
  FindFaces(kRegularTexts, kBoldTexts);
  // FindFaces is called twice so that the parent can show a missing face is reported only once.
  FindFaces(kRegularTexts, kBoldTexts);
  // Prints two lines on standard output, the regular family and then the bold one, for the parent
  // to split.
  std::printf("%s\n%s\n", qPrintable(QFontInfo(WindowFont()).family()),
              qPrintable(QFontInfo(BoldNumberFont()).family()));
  return 0;
}

QStringList ChildNames(QObject* object) {
  // Asks the accessibility tree, not the widget tree, for the object's children.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  QStringList names;
  for (int i = 0; i < face->childCount(); ++i) {
    names << face->child(i)->text(QAccessible::Name);
    // Each child must report its own index back. A mismatch is written into the list so that the
    // comparison fails visibly.
    if (face->indexOfChild(face->child(i)) != i) {
      names << QStringLiteral("(out of order)");
    }
  }
  return names;
}

}  // namespace

void ToolkitTest::facesComeFromTheSystem() {
  // Relies on the system fonts: Liberation Sans at 11 px regular and DejaVu Sans at 13 px bold
  // must be installed.
  FindFaces(kRegularTexts, kBoldTexts);
  const QFontInfo regular(WindowFont());
  const QFontInfo bold(BoldNumberFont());
  QCOMPARE(regular.family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(regular.pixelSize(), 11);
  QVERIFY(!regular.bold());
  QCOMPARE(bold.family(), QStringLiteral("DejaVu Sans"));
  QCOMPARE(bold.pixelSize(), 13);
  QVERIFY(bold.bold());
  // The chosen regular face measures the first text at the designed 94.
  QCOMPARE(QFontMetrics(WindowFont()).horizontalAdvance(kRegularTexts[0].text), 94);
}

void ToolkitTest::closestFamilyFollowsTheWidths_data() {
  QTest::addColumn<QStringList>("families");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("closest");
  // The six installed families that the rows choose from.
  const QStringList installed = {"DejaVu Sans Mono", "DejaVu Serif",    "DejaVu Sans",
                                 "Liberation Mono",  "Liberation Sans", "Liberation Serif"};
  QTest::newRow("regular texts") << installed << false << "Liberation Sans";
  QTest::newRow("bold numbers") << installed << true << "DejaVu Sans";
  // Among equal candidates, the first in the list wins.
  QTest::newRow("first of equals")
      << QStringList{"DejaVu Sans", "DejaVu Sans"} << false << "DejaVu Sans";
  // With no family to choose from, the result is an empty string.
  QTest::newRow("nothing installed") << QStringList{} << false << QString();
}

void ToolkitTest::closestFamilyFollowsTheWidths() {
  QFETCH(QStringList, families);
  QFETCH(bool, bold);
  QFETCH(QString, closest);
  // Bold rows measure at 13 px against kBoldTexts; regular rows measure at 11 px against
  // kRegularTexts.
  QCOMPARE(ClosestFamily(families, bold ? 13 : 11, bold, bold ? kBoldTexts : kRegularTexts),
           closest);
}

void ToolkitTest::missingFaceIsReplacedAndToldOnce() {
  // ZUFTA_FONTCONFIG is false where faces do not come from fontconfig, and there the test is
  // skipped.
  if (!ZUFTA_FONTCONFIG) {
    QSKIP("the faces come from fontconfig on Linux alone");
  }
  // A font configuration with the DejaVu faces alone: Liberation Sans is missing.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QFile config(dir.filePath("fonts.conf"));
  QVERIFY(config.open(QIODevice::WriteOnly));
  // The config names only the DejaVu directory and puts the cache inside the temporary directory,
  // so nothing outside it is read or written.
  config.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                              "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                              "<cachedir>%1</cachedir></fontconfig>")
                   .arg(dir.filePath("cache"))
                   .toUtf8());
  config.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // FONTCONFIG_FILE points the child at this config; the parent's own fonts stay as they were.
  env.insert("FONTCONFIG_FILE", config.fileName());
  child.setProcessEnvironment(env);
  // Starts the same binary, which main sends to ProbeFaces instead of the tests.
  child.start(QCoreApplication::applicationFilePath(), {"--probe-faces"});
  QVERIFY(child.waitForFinished(30000));
  QCOMPARE(child.exitCode(), 0);
  // The lines on standard error that name the missing face. There must be exactly one, despite the
  // two FindFaces calls.
  const QStringList told = QString::fromLocal8Bit(child.readAllStandardError())
                               .split('\n', Qt::SkipEmptyParts)
                               .filter("Liberation Sans");
  QCOMPARE(told.size(), 1);
  const QStringList families =
      QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(families.size(), 2);
  // The replacement regular face is a DejaVu Sans family, and the one warning names it.
  QVERIFY2(families[0].startsWith("DejaVu Sans"), qPrintable(families[0]));
  QVERIFY2(told[0].contains(families[0]), qPrintable(told[0]));
  // The bold face was already installed and needs no replacement.
  QCOMPARE(families[1], QStringLiteral("DejaVu Sans"));
}

void ToolkitTest::readersFindAFrameWithoutTheHiddenWidgets() {
  Probe form;
  form.SetClientSize(200, 100);
  Label shown(form.Client());
  shown.SetCaption(QStringLiteral("Points: 7"));
  Label caption(form.Client());
  caption.SetCaption(QStringLiteral("Points:"));
  // The caption label and the bevel are hidden from readers, so the shown label, whose text
  // includes the caption's, is the only child readers find.
  HideFromReaders(&caption);
  Bevel line(form.Client(), Bevel::Shape::Box);
  HideFromReaders(&line);
  // The form itself appears as a window in the accessibility tree.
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
  QVERIFY(QTest::qWaitForWindowExposed(&form, 20000));
  QCOMPARE(announcer.Last(), QString());
  // Before the first Announce there are no children in the accessibility tree at all.
  QCOMPARE(ChildNames(form.Client()), QStringList{});  // nothing said, nothing in the tree
  // Announces kRing + 1 texts, one more than the ring holds, so the ring comes round once.
  for (int i = 1; i <= Announcer::kRing + 1; ++i) {
    announcer.Announce(QStringLiteral("text %1").arg(i));
  }
  QCOMPARE(announcer.Last(), QStringLiteral("text %1").arg(Announcer::kRing + 1));
  // Only the newest notice is visible, so it is the only child readers find.
  QCOMPARE(ChildNames(form.Client()), QStringList{announcer.Last()});
  const std::vector<QWidget*>& notices = announcer.Notices();
  QCOMPARE(QAccessible::queryAccessibleInterface(notices[0])->role(), QAccessible::Notification);
  // The first object was taken again for the newest text; the second still holds its own.
  QCOMPARE(notices[0]->accessibleName(), announcer.Last());
  QVERIFY(notices[0]->isVisible());
  QCOMPARE(notices[1]->accessibleName(), QStringLiteral("text 2"));
  QVERIFY(!notices[1]->isVisible());
}

namespace {

// One step of a key's life: pressed (marked as a repeat or not), let go, the held keys
// forgotten, or the keyboard gone to another window (a release may be lost); with the window
// system's time stamp and what the press is taken for.
struct KeyStep {
  // kForget and kLost steps use no other field, and is is checked on presses only.
  enum { kPress, kRelease, kForget, kLost } what;
  // The window system's own repeat mark on the event.
  bool autorepeat = false;
  // The event's time stamp. A release and a press with equal stamps matter on X11.
  quint64 at = 0;
  // The kind that Press must return.
  KeyPresses::PressKind is = KeyPresses::PressKind::kFirst;
};
using KeySteps = std::vector<KeyStep>;

}  // namespace

// Lets KeySteps be used as a QtTest column.
Q_DECLARE_METATYPE(KeySteps)

void ToolkitTest::keyPressesAreFirstRepeatOrStale_data() {
  using K = KeyPresses::PressKind;
  // Short names keep each row compact.
  constexpr auto P = KeyStep::kPress;
  constexpr auto R = KeyStep::kRelease;
  constexpr auto F = KeyStep::kForget;
  constexpr auto L = KeyStep::kLost;
  // x11 decides whether a release and a press with the same time stamp are taken as one held key.
  QTest::addColumn<bool>("x11");
  QTest::addColumn<KeySteps>("steps");
  // Presses marked by the window system are repeats. The release at 200 ends the hold, so the
  // press at 300 is a first press.
  QTest::newRow("repeats marked by the window system") << true
                                                       << KeySteps{{P, false, 100, K::kFirst},
                                                                   {P, true, 130, K::kRepeat},
                                                                   {P, true, 160, K::kRepeat},
                                                                   {R, false, 200},
                                                                   {P, false, 300, K::kFirst}};
  // The press at 130 follows a release stamped 130, so it is a repeat. The release at 400 has no
  // press at its time, so the press at 500 is a first press.
  QTest::newRow("the X server's release and press of one time")
      << true << KeySteps{{P, false, 100, K::kFirst},  {R, false, 130},
                          {P, false, 130, K::kRepeat}, {R, false, 160},
                          {P, false, 160, K::kRepeat}, {R, false, 400},
                          {P, false, 500, K::kFirst}};
  // A second press with no release in between is a repeat, even without the mark.
  QTest::newRow("a press while the key is down")
      << true << KeySteps{{P, false, 100, K::kFirst}, {P, false, 130, K::kRepeat}};
  // After ForgetHeldKeys, the still-held key's presses are stale, whether marked or paired. Only a
  // release with no press at its time ends this, so the press at 400 is a first press.
  QTest::newRow("held through a forget, stale until let go")
      << true << KeySteps{{P, false, 100, K::kFirst}, {F},
                          {P, true, 130, K::kStale},  {R, false, 160},
                          {P, false, 160, K::kStale}, {R, false, 300},
                          {P, false, 400, K::kFirst}};
  // Off X11, a same-time pair is not taken as one hold, so the press at 130 is a first press.
  QTest::newRow("off X11 a press in the release's millisecond is a first press")
      << false << KeySteps{{P, false, 100, K::kFirst}, {R, false, 130}, {P, false, 130, K::kFirst}};
  // Forgetting affects only keys that are still down.
  QTest::newRow("a key let go before the forget is fresh after it")
      << true
      << KeySteps{{P, false, 100, K::kFirst}, {R, false, 120}, {F}, {P, false, 200, K::kFirst}};
  // Once releases may be lost, an unmarked press of a key thought to be down is a first press.
  // After it the key counts as down again, so the press at 530 is a repeat.
  QTest::newRow("a release lost to another window: the next press is a first")
      << true
      << KeySteps{{P, false, 100, K::kFirst},
                  {L},
                  {P, false, 500, K::kFirst},
                  {P, false, 530, K::kRepeat}};
  QTest::newRow("off X11 a release lost to another window: the next press is a first")
      << false << KeySteps{{P, false, 100, K::kFirst}, {L}, {P, false, 500, K::kFirst}};
  // A same-time pair still marks a hold after ReleasesMayBeLost, so the press at 130 is a repeat.
  QTest::newRow("held on into another window, the X server's pairs are repeats")
      << true << KeySteps{{P, false, 100, K::kFirst},
                          {L},
                          {R, false, 130},
                          {P, false, 130, K::kRepeat},
                          {R, false, 400},
                          {P, false, 500, K::kFirst}};
  // A marked repeat stays a repeat after the change of window, and so does the unmarked press
  // after it.
  QTest::newRow("held on into another window, marked repeats are repeats")
      << true
      << KeySteps{{P, false, 100, K::kFirst},
                  {L},
                  {P, true, 130, K::kRepeat},
                  {P, false, 160, K::kRepeat}};
  // The stale state survives the change of window until a real release.
  QTest::newRow("held through a forget into another window, stale until let go")
      << true
      << KeySteps{{P, false, 100, K::kFirst},
                  {F},
                  {L},
                  {P, true, 130, K::kStale},
                  {R, false, 160},
                  {P, false, 160, K::kStale},
                  {R, false, 300},
                  {P, false, 400, K::kFirst}};
  // A forgotten key whose release was lost: its next unmarked press is a first press, not a stale
  // one.
  QTest::newRow("held through a forget, its release lost: a fresh press acts")
      << true << KeySteps{{P, false, 100, K::kFirst}, {F}, {L}, {P, false, 500, K::kFirst}};
  // The release at 130 and the press at 130 still form a pair, even though ReleasesMayBeLost came
  // between them.
  QTest::newRow("the X server's pair split by a change of windows is a repeat")
      << true
      << KeySteps{{P, false, 100, K::kFirst}, {R, false, 130}, {L}, {P, false, 130, K::kRepeat}};
}

// Plays the steps in order on one KeyPresses with Return, checking the result of each press only.
void ToolkitTest::keyPressesAreFirstRepeatOrStale() {
  QFETCH(bool, x11);
  QFETCH(KeySteps, steps);
  KeyPresses keys(x11);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const KeyStep& step = steps[i];
    switch (step.what) {
      case KeyStep::kPress:
        QCOMPARE(keys.Press(Qt::Key_Return, step.autorepeat, step.at), step.is);
        break;
      case KeyStep::kRelease:
        keys.Release(Qt::Key_Return, step.autorepeat, step.at);
        break;
      case KeyStep::kForget:
        keys.ForgetHeldKeys();
        break;
      case KeyStep::kLost:
        keys.ReleasesMayBeLost();
        break;
    }
  }
}

namespace {

// A key as the window system gives it. The keypad's Enter comes with the keypad's flag.
struct TypedKey {
  int key;
  Qt::KeyboardModifiers modifiers;
  void Send(QWindow* window, bool press, bool repeat) const {
    // Return, Enter and keypad Enter all carry a carriage return as their text; Space carries a
    // space.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    // Enters through the window system's way in, so the window's shortcuts and focus handling see
    // it as a real key.
    QTest::simulateEvent(window, press, key, modifiers, text, repeat);
  }
};

const TypedKey kReturn{Qt::Key_Return, Qt::NoModifier};
const TypedKey kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier};

// The window with the keyboard: a modal box while one is up, else the form.
QWindow* KeyboardWindow(QWidget& form) {
  // While a modal box is up it holds the keyboard, so keys go to its window.
  QWidget* box = QApplication::activeModalWidget();
  return box != nullptr ? box->windowHandle() : form.windowHandle();
}

// A shown form with one button.
struct ButtonForm {
  Form form;
  // Parented to the client, so the form deletes it. It is declared after form so that the client
  // exists when the button is made.
  Button* button = new Button(form.Client());
  ButtonForm() {
    form.SetClientSize(200, 100);
    button->SetBounds(10, 10, 80, 25);
    form.show();
  }
};

}  // namespace

// Lets TypedKey be used as a QtTest column.
Q_DECLARE_METATYPE(TypedKey)

void ToolkitTest::aHeldKeyPressesAButtonOnce_data() {
  QTest::addColumn<TypedKey>("key");
  QTest::newRow("Return") << kReturn;
  // Enter without the keypad flag is also tried.
  QTest::newRow("Enter") << TypedKey{Qt::Key_Enter, Qt::NoModifier};
  QTest::newRow("keypad Enter") << kKeypadEnter;
  QTest::newRow("Space") << TypedKey{Qt::Key_Space, Qt::NoModifier};
}

// Through the window system's way in, as a real keyboard: the window, its shortcuts, the button.
void ToolkitTest::aHeldKeyPressesAButtonOnce() {
  QFETCH(TypedKey, key);
  ButtonForm f;
  int clicks = 0;
  connect(f.button, &QPushButton::clicked, [&] { ++clicks; });
  // Keys need an active window, and the button gets focus so that they reach it.
  QVERIFY(QTest::qWaitForWindowActive(&f.form, 20000));
  f.button->setFocus();
  QWindow* window = f.form.windowHandle();
  key.Send(window, true, false);
  // Five marked repeats while the key is held must not click again.
  for (int i = 0; i < 5; ++i) {
    key.Send(window, true, true);
  }
  key.Send(window, false, false);
  // One press, held and then let go, is exactly one click.
  QCOMPARE(clicks, 1);
  // A new press is a new click, even within the millisecond off X11.
  key.Send(window, true, false);
  key.Send(window, false, false);
  QCOMPARE(clicks, 2);
}

void ToolkitTest::aKeyThatOpensABoxLeavesItToTheNextPress_data() {
  QTest::addColumn<TypedKey>("key");
  QTest::addColumn<int>("repeats_lost");  // while the box is up but has not the keyboard yet
  QTest::addColumn<int>("repeats_in_box");
  QTest::addColumn<bool>("let_go_in_box");
  for (const auto& [name, key] : {std::pair{QByteArray("Return"), kReturn},
                                  std::pair{QByteArray("keypad Enter"), kKeypadEnter}}) {
    // Three rows per key. In the first, the key is let go at once. In the second, three repeats
    // and the release are lost to the blocked form. In the third, three repeats are lost, then
    // twelve repeats and the release go to the box.
    QTest::newRow(name + " let go as the box comes up") << key << 0 << 0 << false;
    QTest::newRow(name + " held as the box comes up, let go before it has the keyboard")
        << key << 3 << 0 << false;
    QTest::newRow(name + " held as the box comes up, let go in it") << key << 3 << 12 << true;
  }
}

// The key's release, and the repeats before it, go to the form the box blocks until the box has
// the keyboard, and Qt drops them there: the box still closes on the first press that begins
// while it is up, and on no repeat of the press that opened it.
void ToolkitTest::aKeyThatOpensABoxLeavesItToTheNextPress() {
  QFETCH(TypedKey, key);
  QFETCH(int, repeats_lost);
  QFETCH(int, repeats_in_box);
  QFETCH(bool, let_go_in_box);
  ButtonForm f;
  Application::SetMainForm(&f.form);
  int boxes = 0;
  connect(f.button, &QPushButton::clicked, [&] {
    ++boxes;
    // ShowMessage runs the box's own loop, so the click handler, and the key press behind it,
    // return only after the box closes.
    ShowMessage(QStringLiteral("text"), QStringLiteral("caption"), MessageIcon::Information);
  });
  QVERIFY(QTest::qWaitForWindowActive(&f.form, 20000));
  f.button->setFocus();
  bool stayed_up = false;
  bool closed_by_one = false;
  // The timer fires inside the box's loop every 5 ms until the box is up and active. Everything
  // after the opening press happens in its handler.
  QTimer watch;
  watch.setInterval(5);
  connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Until the box is shown and active, keys would not reach it, so the handler waits for the
    // next tick.
    if (box == nullptr || !box->isVisible() || !box->isActiveWindow()) {
      return;
    }
    // Stopped at once so that the handler acts only once.
    watch.stop();
    QWindow* blocked = f.form.windowHandle();
    // These repeats, and the release unless it happens in the box, go to the blocked form, where
    // the window system sends them before the box has the keyboard.
    for (int i = 0; i < repeats_lost; ++i) {
      key.Send(blocked, true, true);
    }
    if (!let_go_in_box) {
      key.Send(blocked, false, false);
    }
    for (int i = 0; i < repeats_in_box; ++i) {
      key.Send(box->windowHandle(), true, true);
    }
    if (let_go_in_box) {
      key.Send(box->windowHandle(), false, false);
    }
    // The box must have survived the opening key's repeats and release.
    stayed_up = box->isVisible();
    // The first press that begins while the box is up must close it.
    key.Send(box->windowHandle(), true, false);
    closed_by_one = !box->isVisible();
    if (box->isVisible()) {
      box->done(QMessageBox::Ok);  // so that the test goes on to say what it saw
    }
  });
  // Started before the press, because that press returns only after the box's loop ends.
  watch.start();
  // Opens the box, and returns once the box has closed.
  key.Send(f.form.windowHandle(), true, false);
  // The closing press let go once the box's loop has returned, as the window system would: sent
  // from inside it after the box closed, Windows' dispatcher consumes the loop's wake-up and
  // waits on for the next message.
  key.Send(KeyboardWindow(f.form), false, false);
  QVERIFY(stayed_up);
  QVERIFY(closed_by_one);
  // Exactly one box was opened, so no repeat clicked the button again.
  QCOMPARE(boxes, 1);
}

void ToolkitTest::contrastIsWcags_data() {
  QTest::addColumn<QColor>("a");
  QTest::addColumn<QColor>("b");
  QTest::addColumn<double>("ratio");
  // By the WCAG formula, white's luminance of 1 and black's of 0 give (1 + 0.05) / (0 + 0.05) =
  // 21, the highest ratio possible.
  QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
  // The lighter colour always goes on top of the ratio, so the order of the arguments does not
  // matter.
  QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
  // Any colour on itself gives 1.
  QTest::newRow("a colour on itself") << QColor(0, 128, 128) << QColor(0, 128, 128) << 1.0;
  // #767676 is the lightest grey that passes 4.5:1 on white, #777777 the darkest that fails.
  QTest::newRow("grey 118 on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
  QTest::newRow("grey 119 on white") << QColor(119, 119, 119) << QColor(Qt::white) << 4.48;
  // Teal and green both fall below 4.5 on the light window.
  QTest::newRow("teal on the light window") << QColor(0, 128, 128) << QColor(239, 239, 239) << 4.15;
  QTest::newRow("green on the light window") << QColor(0, 128, 0) << QColor(239, 239, 239) << 4.47;
}

void ToolkitTest::contrastIsWcags() {
  QFETCH(QColor, a);
  QFETCH(QColor, b);
  QFETCH(double, ratio);
  // The rows are given to two decimals, hence the 0.005 tolerance.
  QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.005,
           qPrintable(QString::number(ContrastRatio(a, b))));
}

void ToolkitTest::readableColorKeepsItsHue_data() {
  QTest::addColumn<QColor>("designed");
  QTest::addColumn<QColor>("window");
  QTest::addColumn<bool>("kept");
  const QColor teal(0, 128, 128);
  const QColor green(0, 128, 0);
  // Teal is kept on the light window even though its ratio there, 4.15 by contrastIsWcags, is
  // below 4.5.
  QTest::newRow("light window: teal exactly, a little short")
      << teal << QColor(239, 239, 239) << true;
  QTest::newRow("white: green exactly") << green << QColor(Qt::white) << true;
  // On dark windows, the designed colour is replaced by a lighter one.
  QTest::newRow("dark grey: lighter teal") << teal << QColor(53, 53, 53) << false;
  QTest::newRow("dark grey: lighter green") << green << QColor(53, 53, 53) << false;
  QTest::newRow("black: lighter teal") << teal << QColor(Qt::black) << false;
  QTest::newRow("dark blue: lighter green") << green << QColor(0, 0, 96) << false;
  // On a window just below half lightness, teal is darkened instead.
  QTest::newRow("just below half: darker teal") << teal << QColor(126, 126, 126) << false;
  // A colour that already reads on a dark window is kept unchanged.
  QTest::newRow("dark, and already readable") << QColor(120, 255, 120) << QColor(Qt::black) << true;
}

void ToolkitTest::readableColorKeepsItsHue() {
  QFETCH(QColor, designed);
  QFETCH(QColor, window);
  QFETCH(bool, kept);
  // ReadableOn returns either the designed colour itself, or a colour of the same hue and
  // saturation with its lightness changed.
  const QColor shown = ReadableOn(designed, window);
  if (kept) {
    QCOMPARE(shown, designed);
    return;
  }
  // A changed colour must reach kTextContrast on the window.
  QVERIFY2(ContrastRatio(shown, window) >= kTextContrast,
           qPrintable(QString::number(ContrastRatio(shown, window))));
  QCOMPARE(shown.hslHue(), designed.hslHue());
  QCOMPARE(shown.hslSaturation(), designed.hslSaturation());
  // The least change that reads: one step less would not.
  const int step = shown.lightness() > designed.lightness() ? -1 : 1;
  const QColor closer = QColor::fromHsl(designed.hslHue(), designed.hslSaturation(),
                                        shown.toHsl().lightness() + step);
  // That step back must fall short of kTextContrast, which shows the change is the least one that
  // reads.
  QVERIFY(ContrastRatio(closer, window) < kTextContrast);
}

void ToolkitTest::frameShadesShowOnAnyWindow_data() {
  QTest::addColumn<QColor>("window");
  QTest::newRow("light grey") << QColor(239, 239, 239);
  QTest::newRow("dark grey") << QColor(53, 53, 53);
  QTest::newRow("black") << QColor(Qt::black);
}

void ToolkitTest::frameShadesShowOnAnyWindow() {
  QFETCH(QColor, window);
  // This QPalette constructor takes one colour for both button and window and derives the other
  // roles from them.
  const QPalette palette(window, window);
  const FrameShades shades = VisibleFrameShades(palette);
  // Light windows keep the palette's own shades.
  if (!IsDark(window)) {
    // The palette's own shades, as the window was designed with them.
    QCOMPARE(shades.shadow, palette.color(QPalette::Dark));
    QCOMPARE(shades.light, palette.color(QPalette::Light));
    return;
  }
  // On a dark window, the shadow reaches kFrameContrast and the light edge stands out more than
  // the shadow.
  QVERIFY(ContrastRatio(shades.shadow, window) >= kFrameContrast);
  QVERIFY(ContrastRatio(shades.light, window) > ContrastRatio(shades.shadow, window));
}

void ToolkitTest::labelFollowsAPaletteChange() {
  // Saved so that the application palette can be put back at the end for the tests that follow.
  const QPalette before = QApplication::palette();
  Form form;
  auto* designed = new Label(form.Client());
  designed->SetFontAndColor(WindowFont(), kTeal);
  auto* plain = new Label(form.Client());
  // plain takes the palette's own text colour, so it should follow the palette rather than be
  // adjusted.
  plain->SetFontAndColor(WindowFont(), form.Client()->palette().color(QPalette::WindowText));
  const auto text = [](const Label* label) { return label->palette().color(QPalette::WindowText); };
  QCOMPARE(text(designed), kTeal);
  // Qt hands a new application palette to the windows it has made for the screen.
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form, 20000));

  // A dark palette: a 53 grey window with near-white text.
  QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
  QApplication::setPalette(dark);
  // Delivers the palette change events before the checks run.
  QApplication::processEvents();
  // The teal label is lightened to read on the dark window, keeping its hue.
  QVERIFY(ContrastRatio(text(designed), QColor(53, 53, 53)) >= kTextContrast);
  QCOMPARE(text(designed).hslHue(), kTeal.hslHue());
  // The plain label takes the new text colour unchanged.
  QCOMPARE(text(plain), QColor(238, 238, 236));

  QApplication::setPalette(before);
  QApplication::processEvents();
  // Restoring the palette brings the designed teal back exactly.
  QCOMPARE(text(designed), kTeal);
  QCOMPARE(text(plain), before.color(QPalette::WindowText));
}

int main(int argc, char** argv) {
  // The child started by missingFaceIsReplacedAndToldOnce probes faces with a plain QApplication
  // and runs no tests.
  if (argc > 1 && std::string_view(argv[1]) == "--probe-faces") {
    return ProbeFaces(argc, argv);
  }
  // Otherwise the toolkit's Application is built before the tests run.
  Application app(argc, argv);
  ToolkitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "toolkit_test.moc"
