// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QWindow>

#include "application.h"
#include "fixed_size.h"

namespace zufta::toolkit {

inline constexpr std::int32_t kFrameWidth = 8;

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
  // The canvas covers every pixel, so Qt need not erase under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

bool ClientArea::Exposed() const {
  const QWindow* handle = window()->windowHandle();
  return isVisible() && handle != nullptr && handle->isExposed();
}

void ClientArea::EnsureCanvas() {
  const qreal dpr = devicePixelRatioF();
  const QSize device(qRound(width() * dpr), qRound(height() * dpr));
  if (canvas_.size() != device || canvas_.devicePixelRatio() != dpr) {
    if (!canvas_.isNull() && canvas_.devicePixelRatio() != dpr && ratio_handler_) {
      ratio_handler_(dpr);
    }
    QImage canvas(device, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(palette().color(QPalette::Window));
    if (!canvas_.isNull() && painter_ == nullptr) {
      QPainter p(&canvas);
      p.drawImage(0, 0, canvas_);
    }
    canvas_ = canvas;
  }
}

void ClientArea::RunPaintHandler() {
  ++paint_depth_;
  max_paint_depth_ = std::max(max_paint_depth_, paint_depth_);
  painter_->fillRect(QRect(QPoint(0, 0), canvas_.deviceIndependentSize().toSize()),
                     palette().color(QPalette::Window));
  if (paint_handler_) {
    paint_handler_();
  }
  --paint_depth_;
}

void ClientArea::Refresh() {
  if (!isVisible()) {
    return;  // nothing can be seen: the first paint event draws the whole table
  }
  if (painter_ != nullptr) {
    // Qt allows one painter per image: the nested run reuses the open one.
    RunPaintHandler();
    return;
  }
  EnsureCanvas();
  {
    QPainter painter(&canvas_);
    painter_ = &painter;
    RunPaintHandler();
    painter_ = nullptr;
  }
  Push(rect());
}

void ClientArea::DrawPicture(const pictures::PictureSet& set, std::int32_t x, std::int32_t y,
                             int index) {
  if (draw_observer_) {
    draw_observer_(index, x, y);
  }
  if (painter_ != nullptr) {
    set.Draw(*painter_, x, y, index);
    return;
  }
  EnsureCanvas();
  {
    QPainter painter(&canvas_);
    set.Draw(painter, x, y, index);
  }
  Push(QRect(x, y, set.Width(), set.Height()) & rect());
}

void ClientArea::Push(const QRect& area) {
  // Before the window is exposed nothing can be shown; the first paint event draws it all.
  if (!Exposed() || area.isEmpty()) {
    return;
  }
  pushing_ = true;
  repaint(area);
  pushing_ = false;
}

void ClientArea::paintEvent(QPaintEvent* event) {
  if (!pushing_ && painter_ == nullptr) {
    // A paint event of the window, whatever its area, draws the whole table again.
    EnsureCanvas();
    {
      QPainter painter(&canvas_);
      painter_ = &painter;
      RunPaintHandler();
      painter_ = nullptr;
    }
    if (event->region() != QRegion(rect())) {
      // Only the event's area reaches the screen now; the rest follows in a second event.
      update();
    }
  }
  QPainter screen(this);
  screen.drawImage(event->rect(), canvas_,
                   QRectF(QPointF(event->rect().topLeft()) * canvas_.devicePixelRatio(),
                          QSizeF(event->rect().size()) * canvas_.devicePixelRatio()));
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureCanvas();
}

Form::Form() : QWidget(nullptr), menu_bar_(new QMenuBar(this)), client_(new ClientArea(this)) {
  client_->SetRatioHandler([this](qreal device_pixel_ratio) { OnRatioChange(device_pixel_ratio); });
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  KeepFixedSize(this);
  menu_bar_->setNativeMenuBar(false);
  if (Application::MainForm() == nullptr) {
    Application::SetMainForm(this);
  }
}

std::int32_t Form::Width() const {
  return client_->width() + kFrameWidth;
}

void Form::SetWidth(std::int32_t outer_width) {
  ApplyGeometry(outer_width - kFrameWidth, client_->height());
  OnResize();
}

void Form::SetClientSize(std::int32_t width, std::int32_t height) {
  ApplyGeometry(width, height);
  OnResize();
}

void Form::ApplyGeometry(std::int32_t client_width, std::int32_t client_height) {
  const int bar = menu_bar_->heightForWidth(client_width) > 0
                      ? menu_bar_->heightForWidth(client_width)
                      : menu_bar_->sizeHint().height();
  menu_bar_->setGeometry(0, 0, client_width, bar);
  client_->setGeometry(0, bar, client_width, client_height);
  setFixedSize(client_width, bar + client_height);
  if (bottom_aligned_ != nullptr) {
    const int height = bottom_aligned_->height();
    bottom_aligned_->setGeometry(0, client_height - height, client_width, height);
  }
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    // On another screen the window may paint at another ratio: repaint it, so the canvas and
    // the pictures follow at once rather than at the next change of the table.
    connect(windowHandle(), &QWindow::screenChanged, client_, [this] { client_->update(); });
    // Without a window manager nobody else gives the new window the keyboard.
    activateWindow();
    OnResize();
    OnShow();
  }
}

void Form::closeEvent(QCloseEvent* event) {
  OnCloseQuery();
  event->accept();
  if (closed_handler_) {
    closed_handler_();
  }
}

}  // namespace zufta::toolkit
