// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules_window.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "fixed_size.h"

namespace zufta::window {
namespace {

QString Section(const QString& heading, const QString& body) {
  // Only the heading is escaped, because the body is HTML already made by Paragraph or List.
  return QStringLiteral("<h3>%1</h3>%2").arg(heading.toHtmlEscaped(), body);
}

QString Paragraph(const QString& text) {
  // Escaping keeps any '<' or '&' in a translated text from being read as markup.
  return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

QString List(const QStringList& items) {
  QString html = QStringLiteral("<ul>");
  for (const QString& item : items) {
    // Each item is escaped on its own, inside its own list element.
    html += QStringLiteral("<li>%1</li>").arg(item.toHtmlEscaped());
  }
  return html + QStringLiteral("</ul>");
}

// The captions of the menu, as the main window shows them in the current language.
QString Caption(const char* text) {
  // Translating in the main window's context gives the same words as its menu. A text with no
  // translation comes back as given.
  return QCoreApplication::translate("TMainWindow", text);
}

}  // namespace

// text_ has the dialog as its parent, so Qt deletes it with the window.
RulesWindow::RulesWindow(QWidget* parent) : QDialog(parent), text_(new QTextBrowser(this)) {
  setWindowTitle(tr("Правила игры"));
  // Not modal: the game stays playable while the rules are open.
  setModal(false);
  text_->setHtml(RulesHtml());
  // A click on a link does not replace the rules with another page.
  text_->setOpenLinks(false);
  // Qt's own menu of the text would speak Qt's English in the Russian window.
  text_->setContextMenuPolicy(Qt::NoContextMenu);
  // Assistive tools name the text by the window's title.
  text_->setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  // With no margins the browser fills the whole window.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
  // The text scrolls: the window keeps one size, like the game's own.
  setFixedSize(480, 420);
  toolkit::KeepFixedSize(this);
  // The keyboard goes to the text, so the arrows and Page Down scroll it at once.
  text_->setFocus();
}

// Built anew at each call from tr(), so it follows the language in force at that moment.
QString RulesWindow::RulesHtml() {
  // The buttons are quoted by their menu captions, so the rules name them exactly as the menu
  // does.
  const QString take = Caption("Взять карту");
  const QString pass = Caption("Перевод хода");
  const QString next = Caption("Следующий тур");
  // The Russian source strings are the translation keys: any change to one leaves it untranslated
  // until its translation is redone. The %1 and %2 markers must stay in place for arg().
  return Paragraph(tr("Вы играете в двадцать одно против компьютера колодой из 36 карт, от "
                      "шестёрки до туза. В каждом туре нужно набрать больше очков, чем "
                      "компьютер, но не больше 21.")) +
         Section(tr("Очки карт"),
                 List({tr("шестёрка, семёрка, восьмёрка, девятка и десятка: по своему числу, "
                          "от 6 до 10;"),
                       tr("валет: 2, дама: 3, король: 4;"), tr("туз: всегда 11.")})) +
         Section(tr("Ваш ход"),
                 Paragraph(tr("«%1» (Ctrl+T) даёт вам карты: в первый раз две, потом по одной. "
                              "При 21 очке и больше карт не дают. Когда карт достаточно, нажмите "
                              "«%2» (Ctrl+C): ход перейдёт к компьютеру.")
                               .arg(take, pass))) +
         Section(tr("Ход компьютера"),
                 Paragraph(tr("Компьютер видит ваши очки. Он берёт не меньше двух карт и тянет "
                              "дальше, пока не обгонит вас, не сравняется с вами при 18 очках и "
                              "больше или не наберёт 21 и больше. Если у вас больше 21, он берёт "
                              "ровно две карты."))) +
         Section(tr("Кто выиграл"),
                 Paragraph(tr("Выигрывает тот, у кого больше очков, но не больше 21. У кого "
                              "больше 21, тот проиграл. Равные очки, как и больше 21 у обоих, "
                              "дают ничью.")) +
                     Paragraph(tr("Пара тузов, 22 очка на двух картах, выигрывает всегда, если "
                                  "только у другой стороны не такая же пара: тогда ничья."))) +
         Section(tr("Опции"),
                 List({tr("«%1» (включено сначала): при 21 очке и больше ход переходит к "
                          "компьютеру сам.")
                           .arg(Caption("Автоматический перевод хода")),
                       tr("«%1» (выключено сначала): через секунду после конца тура сам "
                          "начинается следующий.")
                           .arg(Caption("Автоматический перевод тура")),
                       tr("«%1» (включено сначала): исход тура показывается в окне сообщения.")
                           .arg(Caption("Показывать сообщения"))})) +
         Paragraph(tr("«%1» (Ctrl+N) начинает новый тур. Игра считает сыгранные туры и победы "
                      "каждой стороны и хранит их между запусками.")
                       .arg(next));
}

}  // namespace zufta::window
