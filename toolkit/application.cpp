#include "application.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "readers.h"

namespace zufta::toolkit {

void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
  const QPointer<QWidget> owner = QApplication::activeWindow();
  const QMessageBox::Icon kind = icon == MessageIcon::Question ? QMessageBox::Question
                                 : icon == MessageIcon::Error  ? QMessageBox::Critical
                                                               : QMessageBox::Information;
  QMessageBox box(kind, caption, text, QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  // Without a window manager nobody else gives the box the keyboard, and only its OK button
  // can go on.
  QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
  box.exec();
  if (owner != nullptr) {
    owner->activateWindow();
  }
}

void ShowException(const std::exception& error) {
  ShowMessage(QString::fromLocal8Bit(error.what()), Application::Title(), MessageIcon::Error);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  InstallReaderSupport();
}

QString Application::title_;

void Application::SetTitle(const QString& title) {
  title_ = title;
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
  return false;
}

}  // namespace zufta::toolkit
