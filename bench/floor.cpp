// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor for bench/startup: a bare Qt window with the widgets of the game's window
// (a menu bar with its items, fifteen labels in the window's two faces, three buttons, six
// frames, a status bar) in the same style and at the same size, and nothing else: no pictures,
// no canvas, no rules, no store. What the game takes beyond this is its own.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QWidget>

namespace {

QFont Face(const char* family, int pixels, bool bold) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void AddLabel(QWidget* parent, const char* text, int x, int y, const QFont& font) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFont(font);
  label->move(x, y);
  label->adjustSize();
}

void AddFrame(QWidget* parent, int x, int y, int w, int h) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(x, y, w, h);
}

void AddButton(QWidget* parent, const char* text, int x, int w, bool enabled) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setGeometry(x, 326, w, 25);
  button->setEnabled(enabled);
}

void AddMenu(QMenuBar* bar, const char* title, std::initializer_list<const char*> items) {
  QMenu* menu = bar->addMenu(QString::fromUtf8(title));
  for (const char* item : items) {
    menu->addAction(QString::fromUtf8(item));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Карточная игра \"Зуфта\""));
  auto* bar = new QMenuBar(&window);
  bar->setNativeMenuBar(false);
  AddMenu(bar, "Игра", {"Взять карту", "Перевод хода", "Следующий тур", "Выход"});
  AddMenu(bar, "Опции",
          {"Автоматический перевод хода", "Автоматический перевод тура", "Показывать сообщения"});
  AddMenu(bar, "Помощь", {"О программе"});
  const int top = bar->sizeHint().height();
  bar->setGeometry(0, 0, 433, top);
  auto* client = new QWidget(&window);
  client->setGeometry(0, top, 433, 425);

  // The game's faces on this system (the top CMakeLists.txt names them).
  const QFont regular = Face(ZUFTA_REGULAR_FACE, 11, false);
  const QFont bold = Face(ZUFTA_BOLD_FACE, 13, true);
  window.setFont(regular);
  AddFrame(client, 2, 355, 428, 50);
  AddLabel(client, "Вы:", 5, 5, regular);
  AddLabel(client, "Компьютер:", 5, 175, regular);
  AddFrame(client, 3, 380, 284, 2);
  AddLabel(client, "Ваши очки:", 5, 361, regular);
  AddLabel(client, "Очки компьютера:", 5, 386, regular);
  AddLabel(client, "Колода:", 340, 5, regular);
  AddLabel(client, "0", 128, 361, bold);
  AddLabel(client, "0", 128, 386, bold);
  AddFrame(client, 110, 356, 2, 48);
  AddFrame(client, 155, 356, 2, 48);
  AddLabel(client, "Туров сыграно:", 295, 372, bold);
  AddLabel(client, "1", 415, 372, bold);
  AddLabel(client, "Ваших побед:", 165, 361, regular);
  AddLabel(client, "Побед компа:", 165, 386, regular);
  AddLabel(client, "0", 258, 361, bold);
  AddLabel(client, "0", 258, 386, bold);
  AddFrame(client, 240, 356, 2, 50);
  AddFrame(client, 285, 356, 2, 50);
  AddButton(client, "Взять карту", 158, 86, true);
  auto* status = new QStatusBar(client);
  status->setSizeGripEnabled(false);
  status->setGeometry(0, 406, 433, 19);
  AddButton(client, "Перевод хода", 249, 86, false);
  AddButton(client, "Следующий тур", 340, 91, false);

  window.setFixedSize(433, top + 425);
  window.move(255, 127);
  window.show();
  return QApplication::exec();
}
