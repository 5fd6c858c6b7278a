// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "fixed_size.h"
#include "readers.h"

namespace zufta::toolkit {

namespace {
QPointer<QWidget> main_form;
}  // namespace

void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
  // Not the active window: that is nobody once the main window is hidden, and a box without an
  // owner would outlive it on its own.
  const QPointer<QWidget> owner = Application::MainForm();
  const QMessageBox::Icon kind = icon == MessageIcon::Question ? QMessageBox::Question
                                 : icon == MessageIcon::Error  ? QMessageBox::Critical
                                                               : QMessageBox::Information;
  // The owner makes the box transient for it: a compositor places it over the owner, and keeps
  // it there.
  QMessageBox box(kind, caption, text, QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  KeepFixedSize(&box);
  // Without a window manager nobody else gives the box the keyboard, and only its OK button
  // can go on.
  QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
  box.exec();
  if (owner != nullptr) {
    owner->activateWindow();
  }
}

bool WindowsCanBePlaced() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ShowException(const std::exception& error) {
  ShowMessage(QString::fromLocal8Bit(error.what()), Application::Title(), MessageIcon::Error);
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), key_presses_(platformName() == QLatin1String("xcb")) {
  InstallReaderSupport();
}

QString Application::title_;

void Application::SetTitle(const QString& title) {
  title_ = title;
}

void Application::SetMainForm(QWidget* form) {
  main_form = form;
}

QWidget* Application::MainForm() {
  return main_form;
}

void Application::ForgetHeldKeys() {
  if (auto* app = dynamic_cast<Application*>(QCoreApplication::instance())) {
    app->key_presses_.ForgetHeldKeys();
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  if (key_presses_.Drop(receiver, event)) {
    return true;
  }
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
