// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include <QStyleFactory>

#include "application.h"
#include "engine_fixture.h"
#include "language.h"
#include "main_window.h"

namespace zufta::testing {

// The platform of a test: a fixed clock and pauses that are recorded, never waited for.
class RecordingPlatform final : public Platform {
 public:
  std::int64_t clock = 1000000000;
  std::vector<std::int32_t> sleeps;
  std::function<void(std::int32_t)> at_pause;  // runs in place of the wait
  [[nodiscard]] std::int64_t Time() override { return clock; }
  void Sleep(std::int32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    if (at_pause) {
      at_pause(milliseconds);
    }
  }
};

// What a message box showed before the test dismissed it through its own OK button.
struct SeenBox {
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

// Watches for application-modal message boxes and presses their OK button, as a user would.
// `on_box` runs while the box is still up.
class BoxDismisser {
 public:
  BoxDismisser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  std::vector<SeenBox> seen;
  std::function<void()> on_box;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    seen.push_back(
        {box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size())});
    if (on_box) {
      on_box();
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }
  QTimer timer_;
};

// A shown main window on a recording platform, with a deck stacked by the test.
// Window may be a test's subclass of the main window; without a store nothing is kept.
template <class Window = window::TMainWindow>
struct Shown {
  RecordingPlatform platform;
  std::unique_ptr<Window> window;

  explicit Shown(store::SystemStore* store = nullptr) {
    window = std::make_unique<Window>(platform, store);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window.get(), 20000)) {
      qFatal("the window was never exposed");
    }
    // The statistics come a moment after the window, read on the keeper's thread.
    if (!QTest::qWaitFor([this] { return window->StatisticsLoaded(); }, 20000)) {
      qFatal("the statistics were never read");
    }
    QApplication::processEvents();
  }
  void Stack(const std::vector<Card>& cards) { StackDeck(window->Engine().Random(), cards); }
  [[nodiscard]] const GameState& State() const { return window->Engine().State(); }
  // As the window system asks when the user clicks the close box.
  void CloseByTheCloseBox() { window->windowHandle()->close(); }
  // Waits, as long as a close may, for the statistics to be kept: every request carried out.
  [[nodiscard]] bool Settled() const {
    return QTest::qWaitFor([this] { return !window->Keeper().Busy(); }, 20000);
  }
};
using ShownWindow = Shown<>;

// A take and a pass, and the wait for the outcome, which shows once the journal has the tour.
inline void PlayATour(window::TMainWindow& w) {
  QTest::mouseClick(w.TC, Qt::LeftButton);
  QTest::mouseClick(w.NM, Qt::LeftButton);
  if (!QTest::qWaitFor([&w] { return w.Engine().State().phase != Phase::Decided; }, 20000)) {
    qFatal("the tour was never kept");
  }
}

// The main of a Qt Test program over the window: the game's style, its application object with
// the exception display, and the quieter platform warnings of the offscreen screen.
template <class Test>
int RunWindowTests(int argc, char** argv) {
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false\n*.debug=false"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  toolkit::Application app(argc, argv);
  toolkit::Application::SetTitle(QString::fromUtf8("Карточная игра \"Зуфта\""));
  // As the game does at its start: the texts with a number take their forms from it.
  if (!window::InstallLanguage(window::Language::Russian)) {
    return 1;
  }
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace zufta::testing
