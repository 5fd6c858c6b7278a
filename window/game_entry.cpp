#include "game_entry.h"

#include <QStyleFactory>
#include <exception>
#include <memory>

#include "application.h"
#include "language.h"
#include "main_window.h"
#include "pictures.h"

namespace zufta::window {

using namespace toolkit;

int RunGame(int argc, char** argv, store::Registry* registry, Platform& platform) {
  // One look on every desktop: the same style and, in the window, the same faces.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  Application app(argc, argv);
  InstallLanguage(SystemLanguage());
  Application::SetTitle(QCoreApplication::translate("TMainWindow", "Карточная игра \"Зуфта\""));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.tarviksoftware.Zufta"));
  QGuiApplication::setWindowIcon(pictures::ApplicationIcon());
  try {
    auto window = std::make_unique<TMainWindow>(platform, registry);
    window->show();
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}

}  // namespace zufta::window
