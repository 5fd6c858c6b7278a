/*
 * Shows the game's messages in Qt message boxes and keeps C++ exceptions thrown from event
 * handlers inside the event loop. notify catches them around each delivered event and shows their
 * text as an error box.
 */
#include "application.h"

#include <QMessageBox>
#include <stdexcept>

namespace zufta::window {

void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
  QWidget* owner = QApplication::activeWindow();
  // Question and Error map to Qt's Question and Critical icons; any other kind shows Information.
  const QMessageBox::Icon kind = icon == MessageIcon::Question ? QMessageBox::Question
                                 : icon == MessageIcon::Error  ? QMessageBox::Critical
                                                               : QMessageBox::Information;
  QMessageBox box(kind, caption, text, QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ShowException(const std::exception& error) {
  ShowMessage(QString::fromLocal8Bit(error.what()), QGuiApplication::applicationDisplayName(),
              MessageIcon::Error);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
  // Reached only after a caught exception: the event counts as unhandled.
  return false;
}

}  // namespace zufta::window
