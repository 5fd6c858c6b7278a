// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>
#include <utility>

#include "contrast.h"

namespace zufta::toolkit {

Label::Label(QWidget* parent) : Control<QLabel>(parent) {
  setAutoFillBackground(false);
  setMargin(0);
  setIndent(0);
  setContentsMargins(0, 0, 0, 0);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

void Label::SetCaption(const QString& text) {
  setText(text);
  FitToText();
}

void Label::SetFontAndColor(const QFont& font, const QColor& color) {
  setFont(font);
  const QWidget* parent = parentWidget();
  const QPalette natural = parent != nullptr ? parent->palette() : QApplication::palette(this);
  designed_ = color == natural.color(QPalette::WindowText) ? QColor() : color;
  ApplyColor();
  FitToText();
}

void Label::changeEvent(QEvent* event) {
  Control<QLabel>::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    ApplyColor();
  }
}

void Label::ApplyColor() {
  if (applying_) {
    return;  // the palette set below comes back as a change of its own
  }
  // What lies behind the label is its parent's window colour: the label paints no background.
  const QWidget* parent = parentWidget();
  const QPalette behind = parent != nullptr ? parent->palette() : QApplication::palette(this);
  QPalette p = palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::WindowText,
               designed_.isValid() ? ReadableOn(designed_, behind.color(group, QPalette::Window))
                                   : behind.color(group, QPalette::WindowText));
  }
  if (p != palette() || p.resolveMask() != palette().resolveMask()) {
    applying_ = true;
    setPalette(p);
    applying_ = false;
  }
}

void Label::FitToText() {
  // The text's advance, and the face's full height (ascent and descent) rounded up, as the
  // old toolkit measured text.
  const QFontMetrics metrics(font());
  const QFontMetricsF exact(font());
  resize(metrics.horizontalAdvance(text()), qCeil(exact.height()));
}

Bevel::Bevel(QWidget* parent, Shape shape) : Control<QWidget>(parent), shape_(shape) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto [shadow, light] = VisibleFrameShades(palette(), palette().currentColorGroup());
  const int r = width() - 1;
  const int b = height() - 1;
  if (shape_ == Shape::BottomLine) {
    p.setPen(shadow);
    p.drawLine(0, b - 1, r, b - 1);
    p.setPen(light);
    p.drawLine(0, b, r, b);
    return;
  }
  // Dark on the top and left edges, light on the bottom and right: the frame looks pressed in.
  p.setPen(shadow);
  p.drawLine(0, 0, r, 0);
  p.drawLine(0, 0, 0, b);
  p.setPen(light);
  p.drawLine(r, 0, r, b);
  p.drawLine(0, b, r, b);
}

Button::Button(QWidget* parent) : Control<QPushButton>(parent) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
}

void Button::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter comes with the keypad's flag: it presses as Return does.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
    click();
    return;
  }
  Control<QPushButton>::keyPressEvent(event);
}

StatusBar::StatusBar(QWidget* parent) : Control<QStatusBar>(parent), standing_(new QLabel(this)) {
  setSizeGripEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  standing_->setTextFormat(Qt::PlainText);
  // A normal widget of the bar: Qt hides it while a temporary message is shown. Readers find its
  // text in the bar's name, the notices' too, so the label itself would only say it twice.
  HideFromReaders(standing_);
  addWidget(standing_, 1);
  // A notice that runs out gives the bar back to the standing text.
  connect(this, &QStatusBar::messageChanged, this, [this] { Rename(); });
}

QString StatusBar::Marked(const QString& text) const {
  if (mark_.isEmpty()) {
    return text;
  }
  return text.isEmpty() ? mark_ : brief_ + QStringLiteral(" · ") + text;
}

void StatusBar::SetText(const QString& text) {
  standing_->setText(Marked(text));
  standing_text_ = text;
  Rename();
}

QString StatusBar::StandingText() const {
  return standing_text_;
}

void StatusBar::SetMark(const QString& mark, const QString& brief) {
  if (mark == mark_ && brief == brief_) {
    return;
  }
  mark_ = mark;
  brief_ = brief;
  standing_->setText(Marked(standing_text_));
  // A notice was about the table as it was: it goes with the mark it was shown under, rather
  // than seem to be about the table as it is now.
  clearMessage();
  Rename();
  if (!mark_.isEmpty()) {
    Say(mark_);
  }
}

void StatusBar::ShowNotice(const QString& text, int milliseconds) {
  showMessage(Marked(text), milliseconds);
  Rename();
  if (!text.isEmpty()) {
    Say(text);
  }
}

void StatusBar::Say(const QString& text) {
  if (announcer_ == nullptr) {
    return;
  }
  if (heard_) {
    announcer_->Announce(text);
  } else {
    unsaid_ << text;
  }
}

bool StatusBar::event(QEvent* event) {
  // The window's activation reaches its widgets as WindowActivate.
  if (event->type() == QEvent::WindowActivate && !heard_) {
    heard_ = true;
    for (const QString& text : std::exchange(unsaid_, {})) {
      announcer_->Announce(text);
    }
  }
  return Control<QStatusBar>::event(event);
}

QString StatusBar::Text() const {
  const QString notice = currentMessage();
  return notice.isEmpty() ? standing_->text() : notice;
}

void StatusBar::SetEmptyName(const QString& name) {
  empty_name_ = name;
  Rename();
}

void StatusBar::Rename() {
  const QString text = Text();
  const QString name = text.isEmpty() ? empty_name_ : text;
  // Only a real change: each one is an event that readers may act on.
  if (accessibleName() != name) {
    setAccessibleName(name);
  }
}

void StatusBar::AlignToBottom() {
  const QWidget* parent = parentWidget();
  setGeometry(0, parent->height() - height(), parent->width(), height());
}

MenuItem::MenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
  connect(this, &QAction::triggered, this, [this] {
    if (isCheckable()) {
      setChecked(!isChecked());
    }
    emit Click(this);
  });
}

void MenuItem::SetStoredShortcut(int stored) {
  constexpr int kCtrl = 16384;
  QKeyCombination combination(static_cast<Qt::Key>(stored % kCtrl));
  if (stored >= kCtrl) {
    combination = QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(stored - kCtrl));
  }
  setShortcut(QKeySequence(combination));
}

}  // namespace zufta::toolkit
