// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "pictures.h"

// The window of the old toolkit on top of Qt: a menu bar over a client area that keeps a
// backing canvas. Drawing goes into the canvas and reaches the screen at once; a refresh is
// synchronous and may be asked for from inside the paint handler; writing the width lays the
// window out before it returns.
namespace zufta::toolkit {

class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent);

  // Runs on every paint event of the window and on every refresh; draws onto the canvas.
  void SetPaintHandler(std::function<void()> handler) { paint_handler_ = std::move(handler); }

  // Draws a picture with its top-left corner at (x, y), outside or inside the paint handler.
  // Outside it the picture is on screen when this returns.
  void DrawPicture(const pictures::PictureSet& set, std::int32_t x, std::int32_t y, int index);

  // Clears the canvas to the window colour and runs the paint handler before returning. From
  // inside the paint handler it nests once, on the painter that is already open; outside it
  // the result is pushed to the screen synchronously once the window is exposed.
  void Refresh();

  [[nodiscard]] const QImage& Canvas() const { return canvas_; }
  [[nodiscard]] int PaintDepth() const { return paint_depth_; }
  [[nodiscard]] int MaxPaintDepth() const { return max_paint_depth_; }
  void ResetMaxPaintDepth() { max_paint_depth_ = 0; }
  // Told when the canvas is about to be painted at another device pixel ratio than before (the
  // window went to a screen of another density), before anything is drawn at the new one.
  void SetRatioHandler(std::function<void(qreal)> handler) { ratio_handler_ = std::move(handler); }
  // Told of every picture drawn, with its index and position; for checking the drawing order.
  void SetDrawObserver(std::function<void(int, std::int32_t, std::int32_t)> observer) {
    draw_observer_ = std::move(observer);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsureCanvas();
  void RunPaintHandler();
  void Push(const QRect& rect);
  [[nodiscard]] bool Exposed() const;

  QImage canvas_;
  QPainter* painter_ = nullptr;  // open while the paint handler runs
  int paint_depth_ = 0;
  int max_paint_depth_ = 0;
  bool pushing_ = false;
  std::function<void()> paint_handler_;
  std::function<void(qreal)> ratio_handler_;
  std::function<void(int, std::int32_t, std::int32_t)> draw_observer_;
};

class Form : public QWidget {
 public:
  Form();

  // The outer width: the client width plus a frame of 8 on every desktop.
  [[nodiscard]] std::int32_t Width() const;
  // Resizes the client area to W - 8 and runs the resize handler before it returns.
  void SetWidth(std::int32_t outer_width);
  void SetClientSize(std::int32_t width, std::int32_t height);

  [[nodiscard]] ClientArea* Client() const { return client_; }
  [[nodiscard]] QMenuBar* MenuBar() const { return menu_bar_; }
  void Refresh() { client_->Refresh(); }
  // Keeps a control at the bottom of the client area, full width, through every resize.
  void SetBottomAligned(QWidget* control) { bottom_aligned_ = control; }
  // Runs each time a close has been accepted, after the close query.
  void SetClosedHandler(std::function<void()> handler) { closed_handler_ = std::move(handler); }

 protected:
  // Window events, in the old toolkit's terms.
  virtual void OnResize() {}
  virtual void OnShow() {}
  // May not refuse: the game always lets its window close.
  virtual void OnCloseQuery() {}
  // The window now paints at another device pixel ratio: pictures kept for the old one would be
  // scaled, so the window draws them again at `device_pixel_ratio`. A repaint follows at once.
  virtual void OnRatioChange(qreal /*device_pixel_ratio*/) {}

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyGeometry(std::int32_t client_width, std::int32_t client_height);

  QMenuBar* menu_bar_;
  ClientArea* client_;
  QWidget* bottom_aligned_ = nullptr;
  std::function<void()> closed_handler_;
  bool shown_ = false;
};

}  // namespace zufta::toolkit
