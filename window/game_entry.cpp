#include "game_entry.h"

#include <QStyleFactory>
#include <cstdlib>
#include <exception>
#include <memory>

#include "application.h"
#include "main_window.h"
#include "pictures.h"
#include "signals.h"

namespace zufta::window {

using namespace toolkit;

namespace {

// Qt's X plug-in ends the process with exit(1) when the display goes away, from inside the
// event loop: no close, but the exit handlers still run.
void SaveWhenTheProcessEnds() {
  if (MainWindow != nullptr) {
    MainWindow->SaveAtExit();
  }
}

}  // namespace

int RunGame(int argc, char** argv, store::Registry* registry, Platform& platform,
            store::Registry* own) {
  // One look on every desktop: the same style and, below, the same embedded faces.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  Application app(argc, argv);
  Application::SetTitle(QString::fromUtf8("Карточная игра \"Зуфта\""));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.tarviksoftware.Zufta"));
  QGuiApplication::setWindowIcon(pictures::ApplicationIcon());
  try {
    auto window = std::make_unique<TMainWindow>(platform, registry, own);
    TMainWindow* const shown = window.get();
    // A close is final: once saved, the run ends even when a message box is still up.
    window->SetClosedHandler([] { QCoreApplication::quit(); });
    CloseOnTerminationSignals(shown);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, shown,
                     [shown](QSessionManager&) { shown->Checkpoint(); });
    static bool exit_handler = std::atexit(SaveWhenTheProcessEnds) == 0;
    (void)exit_handler;
    window->show();
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}

}  // namespace zufta::window
