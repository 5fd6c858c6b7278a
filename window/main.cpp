// The game's entry: the application object, its title, the one main window and the event loop.
// The command line is ignored and the exit code is always 0.
#include <QStyleFactory>
#include <exception>
#include <memory>

#include "application.h"
#include "main_window.h"
#include "system_platform.h"

int main(int argc, char** argv) {
  using namespace zufta::window;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  Application app(argc, argv);
  const QString title = QString::fromUtf8("Карточная игра \"Зуфта\"");
  QGuiApplication::setApplicationDisplayName(title);
  QGuiApplication::setDesktopFileName(QStringLiteral("zufta"));
  try {
    SystemPlatform platform;
    auto window = std::make_unique<TMainWindow>(platform);
    window->show();
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}
