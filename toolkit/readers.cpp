// SPDX-License-Identifier: GPL-3.0-or-later
#include "readers.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>

#include "controls.h"
#include "form.h"

namespace zufta::toolkit {
namespace {

constexpr char kHiddenProperty[] = "zuftaHiddenFromReaders";

// A notification: no size, no focus, nothing drawn; only its name and its showing matter.
class Notice : public QWidget {
 public:
  explicit Notice(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
  }
};

// A widget whose children are those of Qt's own tree less the widgets hidden from readers and
// the notifications not shown now.
class Container : public QAccessibleWidget {
 public:
  Container(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) {
      return nullptr;
    }
    return QAccessible::queryAccessibleInterface(children[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
      return -1;
    }
    return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (QWidget* child : Children()) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
      if (face != nullptr && face->rect().contains(x, y)) {
        return face;
      }
    }
    return nullptr;
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      // The same widgets that Qt leaves out of a widget's children, then ours.
      if (child == nullptr || child->isWindow() || qobject_cast<QFocusFrame*>(child) != nullptr ||
          qobject_cast<QMenu*>(child) != nullptr || HiddenFromReaders(child) ||
          (dynamic_cast<Notice*>(child) != nullptr && child->isHidden())) {
        continue;
      }
      children << child;
    }
    return children;
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (dynamic_cast<Form*>(object) != nullptr) {
    // A top-level QWidget would be a filler; a reader announces a frame as the application's
    // window.
    return new Container(static_cast<QWidget*>(object), QAccessible::Window);
  }
  if (dynamic_cast<ClientArea*>(object) != nullptr) {
    return new Container(static_cast<QWidget*>(object), QAccessible::Client);
  }
  if (dynamic_cast<StatusBar*>(object) != nullptr) {
    // Named with what it shows; the label that shows the standing text is left out.
    return new Container(static_cast<QWidget*>(object), QAccessible::StatusBar);
  }
  if (dynamic_cast<Notice*>(object) != nullptr) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  }
  return nullptr;
}

}  // namespace

void InstallReaderSupport() {
  QAccessible::installFactory(Factory);
}

void HideFromReaders(QWidget* widget) {
  widget->setProperty(kHiddenProperty, true);
}

bool HiddenFromReaders(const QWidget* widget) {
  return widget->property(kHiddenProperty).toBool();
}

Announcer::Announcer(QWidget* parent) {
  for (int i = 0; i < kRing; ++i) {
    notices_.push_back(new Notice(parent));
  }
}

void Announcer::Announce(const QString& text) {
  if (last_ >= 0) {
    notices_[static_cast<std::size_t>(last_)]->hide();
  }
  last_ = (last_ + 1) % kRing;
  QWidget* notice = notices_[static_cast<std::size_t>(last_)];
  notice->setAccessibleName(text);
  // Showing it is what readers hear.
  notice->show();
}

QString Announcer::Last() const {
  return last_ < 0 ? QString() : notices_[static_cast<std::size_t>(last_)]->accessibleName();
}

}  // namespace zufta::toolkit
