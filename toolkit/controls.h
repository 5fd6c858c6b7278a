// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <cstdint>

#include "geometry.h"
#include "readers.h"

// The controls of the old toolkit on top of Qt widgets: Left/Top/Width/Height that move the
// widget at once, labels that size themselves to their text, sunken bevels, and menu items
// that never check themselves.
namespace zufta::toolkit {

// Any widget's Left, Top, Width and Height; setting them moves only what changed, so an
// unchanged control is not repainted for nothing.
[[nodiscard]] inline Rect BoundsOf(const QWidget& widget) {
  return {widget.x(), widget.y(), widget.width(), widget.height()};
}
inline void SetBounds(QWidget& widget, const Rect& r) {
  if (r != BoundsOf(widget)) {
    widget.setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
}

template <class Widget>
class Control : public Widget {
 public:
  using Widget::Widget;

  [[nodiscard]] std::int32_t Left() const { return this->x(); }
  [[nodiscard]] std::int32_t Top() const { return this->y(); }
  [[nodiscard]] std::int32_t Width() const { return this->width(); }
  [[nodiscard]] std::int32_t Height() const { return this->height(); }
  void SetLeft(std::int32_t v) { this->move(v, this->y()); }
  void SetTop(std::int32_t v) { this->move(this->x(), v); }
  void SetWidth(std::int32_t v) { this->resize(v, this->height()); }
  void SetHeight(std::int32_t v) { this->resize(this->width(), v); }
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    this->setGeometry(left, top, width, height);
  }

  [[nodiscard]] Rect Bounds() const { return BoundsOf(*this); }
  void SetBoundsFrom(const Rect& r) { toolkit::SetBounds(*this, r); }
};

// A text label whose size follows its text at once, as the layout re-centres right after a
// change. It is not opaque: the window beneath repaints with it, the way a windowless label
// of the old toolkit made its parent paint.
class Label : public Control<QLabel> {
 public:
  explicit Label(QWidget* parent);
  void SetCaption(const QString& text);
  [[nodiscard]] QString Caption() const { return text(); }
  // The colour is the designed one: kept exactly on a light window, a lighter shade of its hue
  // on a dark one (ReadableOn), and worked out again whenever the palette changes. A colour equal
  // to the palette's own window-text colour stands for that role and follows the palette.
  void SetFontAndColor(const QFont& font, const QColor& color);
  // The colour the label was given; invalid while it follows the palette's window text.
  [[nodiscard]] QColor DesignedColor() const { return designed_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FitToText();
  void ApplyColor();

  QColor designed_;
  bool applying_ = false;
};

// A sunken frame: a whole box outline, or a groove along the bottom edge only, in shades that
// show on the palette it is painted on (VisibleFrameShades).
class Bevel : public Control<QWidget> {
 public:
  enum class Shape { Box, BottomLine };
  Bevel(QWidget* parent, Shape shape);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape shape_;
};

class Button : public Control<QPushButton> {
 public:
  explicit Button(QWidget* parent);
  // Runs the click handler before it returns, as a user's click would; does nothing while
  // the button is disabled.
  void Click() { click(); }

 protected:
  // Return and Enter, the keypad's too, press the focused button as Space does, though no button
  // is a default button.
  void keyPressEvent(QKeyEvent* event) override;
};

// The status bar stays at the bottom of its parent, full width. It has one line of standing
// text, empty by default; a mark that stands before whatever it shows until it is taken away (what
// the table is: a practice tour); and passing notices that cover the standing text, never the
// mark, for a few seconds and then give way, or go as the mark changes. Screen readers find what
// it shows as its name, and hear each notice and each new mark as it comes, through the window's
// Announcer.
class StatusBar : public Control<QStatusBar> {
 public:
  static constexpr int kNoticeMilliseconds = 8000;

  explicit StatusBar(QWidget* parent);
  void AlignToBottom();

  void SetText(const QString& text);
  [[nodiscard]] QString StandingText() const;
  // `mark` alone while nothing else shows; `brief`, its shorter form, before the standing text or
  // a notice, which need the room. Both empty take the mark away.
  void SetMark(const QString& mark, const QString& brief);
  [[nodiscard]] QString Mark() const { return mark_; }
  void ShowNotice(const QString& text, int milliseconds = kNoticeMilliseconds);
  // What the bar shows now: the mark, and the notice while one is up, else the standing text.
  [[nodiscard]] QString Text() const;
  // What readers call the bar while it shows nothing.
  void SetEmptyName(const QString& name);
  // Notices and marks are spoken through `announcer`, which must outlive the bar; without one
  // they are shown alone. Those given before the window first had the keyboard are spoken as it
  // gets it.
  void SpeakThrough(Announcer* announcer) { announcer_ = announcer; }

 protected:
  bool event(QEvent* event) override;

 private:
  void Say(const QString& text);
  // `text` after the mark, as the bar shows it.
  [[nodiscard]] QString Marked(const QString& text) const;
  void Rename();

  QLabel* standing_;  // shows the standing text after the mark
  QString standing_text_;
  QString mark_;
  QString brief_;
  QString empty_name_;
  Announcer* announcer_ = nullptr;
  // A window's notifications reach readers once it has been active: before, the accessibility
  // bridge may not know the window yet, and what it shows goes unheard.
  bool heard_ = false;
  QStringList unsaid_;  // given before then
};

// A menu item whose check mark changes only when code sets it. Qt flips a checkable action
// before its handlers run; the item undoes that, so a click handler that toggles the mark
// leaves it flipped exactly once.
class MenuItem : public QAction {
  Q_OBJECT

 public:
  MenuItem(const QString& caption, QObject* parent);
  [[nodiscard]] bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }
  [[nodiscard]] bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on) { setEnabled(on); }
  // Shortcuts are stored as the key's code plus 16384 for Ctrl.
  void SetStoredShortcut(int stored);

 signals:
  void Click(MenuItem* sender);
};

}  // namespace zufta::toolkit
