// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixed_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace zufta::toolkit {
namespace {

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Watches the widget for its platform window and that window for the states the window system
// reports.
class SizeKeeper final : public QObject {
 public:
  explicit SizeKeeper(QWidget* window) : QObject(window), window_(window) {
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      Attach();
    } else if (watched == handle_ && event->type() == QEvent::WindowStateChange &&
               event->spontaneous()) {
      Follow();
    }
    return false;
  }

 private:
  void Attach() {
    QWindow* handle = window_->windowHandle();
    if (handle != nullptr && handle != handle_) {
      handle_ = handle;
      handle->installEventFilter(this);
    }
  }

  // Runs for every state the window system reports, once it has been acknowledged.
  void Follow() {
    const Qt::WindowStates states = handle_->windowStates();
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (!wayland) {
      if ((states & kLargeStates) != 0) {
        handle_->setWindowStates(states & ~kLargeStates);
      }
      return;
    }
    if ((states & Qt::WindowMaximized) != 0) {
      // Weston sends no new configuration for a request to unmaximise before the maximised one
      // has been committed, and that commit would have to be of the maximised size. Full screen
      // allows a smaller surface: the way back goes through it, painting nothing until then.
      held_ = true;
      window_->setUpdatesEnabled(false);
      handle_->setWindowStates((states & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else if ((states & Qt::WindowFullScreen) != 0) {
      // One frame of the window's own size in the full-screen state, and only then the request
      // to leave it, so that the compositor has a committed state to answer.
      Release();
      window_->repaint();
      handle_->setWindowStates(states & ~Qt::WindowFullScreen);
    } else {
      Release();
    }
  }

  void Release() {
    if (held_) {
      held_ = false;
      window_->setUpdatesEnabled(true);
    }
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  bool held_ = false;
};

}  // namespace

void KeepFixedSize(QWidget* window) {
  new SizeKeeper(window);
}

}  // namespace zufta::toolkit
