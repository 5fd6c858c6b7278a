#include "main_window.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <cstdio>

#include "application.h"
#include "fonts.h"
#include "statistics.h"
#include "table_description.h"

namespace zufta::window {

using namespace toolkit;

TMainWindow* MainWindow = nullptr;
const QString VersionText = QStringLiteral("1.12");

namespace detail {
MainWindowRegistration::MainWindowRegistration(TMainWindow* window) {
  MainWindow = window;
}
}  // namespace detail

namespace {

// The window description at 96 pixels per inch.
constexpr std::int32_t kLeft = 255;
constexpr std::int32_t kTop = 127;
constexpr std::int32_t kClientWidth = 433;
constexpr std::int32_t kClientHeight = 425;

// Menu icons by index in IL.
enum Icon {
  kIconExit,
  kIconAbout,
  kIconClock,
  kIconTypewriter,
  kIconBulb,
  kIconCalendar,
  kIconCogs,
  kIconHand
};

// Stored shortcuts: the key's code plus 16384 for Ctrl.
constexpr int kCtrlT = 16468;
constexpr int kCtrlC = 16451;
constexpr int kCtrlN = 16462;
constexpr int kCtrlX = 16472;

Label* MakeLabel(QWidget* parent, const char* caption, std::int32_t left, std::int32_t top,
                 const QFont& font, const QColor& color) {
  auto* label = new Label(parent);
  label->SetFontAndColor(font, color);
  label->SetCaption(QString::fromUtf8(caption));
  label->move(left, top);
  return label;
}

Bevel* MakeBevel(QWidget* parent, Bevel::Shape shape, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height) {
  auto* bevel = new Bevel(parent, shape);
  bevel->SetBounds(left, top, width, height);
  return bevel;
}

Button* MakeButton(QWidget* parent, const char* caption, std::int32_t left, std::int32_t top,
                   std::int32_t width, bool enabled) {
  auto* button = new Button(parent);
  button->setText(QString::fromUtf8(caption));
  button->SetBounds(left, top, width, 25);
  button->setEnabled(enabled);
  return button;
}

}  // namespace

TMainWindow::TMainWindow(Platform& platform, store::Registry* registry, store::Registry* own)
    : detail::MainWindowRegistration(this),
      registry_(registry),
      own_registry_(own),
      game_(*this, platform) {
  CreateComponents();
  game_.StartUp([this] { LoadStatistics(); });
}

TMainWindow::~TMainWindow() {
  if (MainWindow == this) {
    MainWindow = nullptr;
  }
}

void TMainWindow::CreateComponents() {
  LoadEmbeddedFonts();
  setWindowTitle(QString::fromUtf8("Карточная игра \"Зуфта\""));
  setWindowIcon(pictures::ApplicationIcon());
  const QFont window_font = WindowFont();
  setFont(window_font);
  QWidget* client = Client();
  client->setFont(window_font);
  const QColor text = palette().color(QPalette::WindowText);
  const QFont teal_font = window_font;
  const QFont bold = BoldNumberFont();

  Cards = pictures::MakeCards(devicePixelRatioF());
  IL = pictures::MakeMenuIcons(devicePixelRatioF());

  // Created in the description's order: where drawn controls overlap, the later lies on top.
  Info = MakeBevel(client, Bevel::Shape::Box, 2, 372, 429, 50);
  Label1 = MakeLabel(client, "Вы:", 5, 5, window_font, text);
  Label2 = MakeLabel(client, "Компьютер:", 5, 175, window_font, text);
  HLine = MakeBevel(client, Bevel::Shape::BottomLine, 3, 400, 278, 2);
  UScores = MakeLabel(client, "Ваши очки:", 5, 382, teal_font, kTeal);
  CScores = MakeLabel(client, "Очки компьютера:", 5, 405, teal_font, kTeal);
  CL = MakeLabel(client, "Колода:", 340, 5, window_font, text);
  YS = MakeLabel(client, "0", 130, 380, bold, kGreen);
  CS = MakeLabel(client, "0", 130, 405, bold, kGreen);
  VL1 = MakeBevel(client, Bevel::Shape::Box, 110, 375, 2, 50);
  VL2 = MakeBevel(client, Bevel::Shape::Box, 155, 375, 2, 50);
  TTP = MakeLabel(client, "Туров сыграно:", 295, 392, bold, kTeal);
  TP = MakeLabel(client, "0", 415, 392, bold, kGreen);
  L1 = MakeLabel(client, "Ваших побед:", 165, 382, teal_font, kTeal);
  L2 = MakeLabel(client, "Побед компа:", 165, 405, teal_font, kTeal);
  YW = MakeLabel(client, "0", 260, 380, bold, kGreen);
  CW = MakeLabel(client, "0", 260, 405, bold, kGreen);
  VL3 = MakeBevel(client, Bevel::Shape::Box, 240, 375, 2, 50);
  VL4 = MakeBevel(client, Bevel::Shape::Box, 285, 375, 2, 50);
  TC = MakeButton(client, "Взять карту", 155, 340, 86, true);
  InfoBar = new StatusBar(client);
  InfoBar->SetBounds(0, 406, kClientWidth, 19);
  InfoBar->setAccessibleName(QString::fromUtf8("Строка состояния"));
  InfoBar->SetText(QString());
  NM = MakeButton(client, "Перевод хода", 245, 340, 86, false);
  NT = MakeButton(client, "Следующий тур", 335, 340, 91, false);
  setTabOrder(TC, NM);
  setTabOrder(NM, NT);

  CreateMenus();

  connect(TC, &QPushButton::clicked, this, [this] { TCClick(TC); });
  connect(NM, &QPushButton::clicked, this, [this] { NMClick(NM); });
  connect(NT, &QPushButton::clicked, this, [this] { NTClick(NT); });
  Client()->SetPaintHandler([this] { FormPaint(this); });
  Client()->setAccessibleDescription(QString::fromUtf8("Карточный стол"));

  move(kLeft, kTop);
  SetBottomAligned(InfoBar);
  SetClientSize(kClientWidth, kClientHeight);
}

void TMainWindow::CreateMenus() {
  MM = MenuBar();
  auto item = [this](const char* caption, int icon, QObject* parent) {
    auto* menu_item = new MenuItem(QString::fromUtf8(caption), parent);
    menu_item->setIcon(IL.Icon(icon));
    menu_item->setIconVisibleInMenu(true);
    return menu_item;
  };

  N1 = MM->addMenu(QString::fromUtf8("Игра"));
  EX = item("Выход", kIconExit, N1);
  EX->SetStoredShortcut(kCtrlX);
  NTM = item("Следующий тур", kIconCalendar, N1);
  NTM->SetStoredShortcut(kCtrlN);
  NTM->SetEnabled(false);
  NMM = item("Перевод хода", kIconCogs, N1);
  NMM->SetStoredShortcut(kCtrlC);
  NMM->SetEnabled(false);
  TCM = item("Взять карту", kIconHand, N1);
  TCM->SetStoredShortcut(kCtrlT);
  // The caption "-" of the description stands for a separator line; Qt would print it as text.
  N6 = new MenuItem(QString(), N1);
  N6->setSeparator(true);
  // The list shows its items in the description's order of the menu, not of declaration.
  N1->addAction(TCM);
  N1->addAction(NMM);
  N1->addAction(NTM);
  N1->addAction(N6);
  N1->addAction(EX);

  N7 = MM->addMenu(QString::fromUtf8("Опции"));
  AMC = item("Автоматический перевод хода", kIconClock, N7);
  ATC = item("Автоматический перевод тура", kIconTypewriter, N7);
  SM = item("Показывать сообщения", kIconBulb, N7);
  for (MenuItem* option : {AMC, ATC, SM}) {
    option->setCheckable(true);
    N7->addAction(option);
  }
  AMC->SetChecked(true);
  ATC->SetChecked(false);
  SM->SetChecked(true);

  N2 = MM->addMenu(QString::fromUtf8("Помощь"));
  N3 = item("О программе", kIconAbout, N2);
  N2->addAction(N3);

  connect(TCM, &MenuItem::Click, this, [this](MenuItem* sender) { TCClick(sender); });
  connect(NMM, &MenuItem::Click, this, [this](MenuItem* sender) { NMClick(sender); });
  connect(NTM, &MenuItem::Click, this, [this](MenuItem* sender) { NTClick(sender); });
  connect(EX, &MenuItem::Click, this, [this](MenuItem* sender) { EXClick(sender); });
  for (MenuItem* option : {AMC, ATC, SM}) {
    connect(option, &MenuItem::Click, this, [this](MenuItem* sender) { AMCClick(sender); });
  }
  connect(N3, &MenuItem::Click, this, [this](MenuItem* sender) { N3Click(sender); });
}

void TMainWindow::TCClick(QObject*) {
  if (!closing_) {
    game_.TakeCard();
  }
}

void TMainWindow::NMClick(QObject*) {
  if (!closing_) {
    game_.PassMove();
  }
}

void TMainWindow::NTClick(QObject*) {
  if (!closing_) {
    game_.NewTour();
  }
}

void TMainWindow::EXClick(QObject*) {
  close();
}

void TMainWindow::AMCClick(QObject* sender) {
  if (closing_) {
    return;  // the options are saved already
  }
  auto* item = static_cast<MenuItem*>(sender);
  item->SetChecked(!item->Checked());
}

void TMainWindow::N3Click(QObject*) {
  if (closing_) {
    return;
  }
  ShowMessage(QString::fromUtf8("Автор этой программы - Вельдар\r\nВерсия - ") + VersionText,
              QString::fromUtf8("О программе"), MessageIcon::Question);
}

void TMainWindow::FormCloseQuery(QObject*, bool&) {
  ReportOnExit(SaveStatistics());
}

void TMainWindow::OnCloseQuery() {
  // Input still queued behind the close must not play on in a window nobody sees: every action
  // goes off, and the handlers look at the flag for what was queued before.
  for (const UserAction action : {UserAction::Take, UserAction::Pass, UserAction::NextTour}) {
    EnableAction(action, false);
  }
  EX->SetEnabled(false);
  N3->SetEnabled(false);
  closing_ = true;
  bool can_close = true;
  FormCloseQuery(this, can_close);
}

namespace {

QString CauseText(store::Failure cause) {
  switch (cause) {
    case store::Failure::kNoRights:
      return QCoreApplication::translate("TMainWindow", "нет прав на запись в общую папку");
    case store::Failure::kDiskFull:
      return QCoreApplication::translate("TMainWindow", "диск заполнен");
    case store::Failure::kLockHeld:
      return QCoreApplication::translate("TMainWindow", "файл занят другой копией игры");
    case store::Failure::kNone:
    case store::Failure::kOther:
      break;
  }
  return QCoreApplication::translate("TMainWindow", "ошибка записи");
}

const char* CauseLine(store::Failure cause) {
  switch (cause) {
    case store::Failure::kNoRights:
      return "no permission to write the shared folder";
    case store::Failure::kDiskFull:
      return "the disk is full";
    case store::Failure::kLockHeld:
      return "the file is held by another copy of the game";
    case store::Failure::kNone:
    case store::Failure::kOther:
      break;
  }
  return "write error";
}

}  // namespace

void TMainWindow::Checkpoint() {
  if (closing_ || registry_ == nullptr) {
    return;
  }
  const store::SaveResult result = SaveStatistics();
  if (!result.Saved()) {
    InfoBar->ShowNotice(QCoreApplication::translate("TMainWindow", "Статистика не сохранена: %1")
                            .arg(CauseText(result.shared)));
  } else if (result.own && !told_own_only_) {
    told_own_only_ = true;
    InfoBar->ShowNotice(
        QCoreApplication::translate("TMainWindow", "Статистика сохранена только для вас: %1")
            .arg(CauseText(result.shared)));
  }
}

void TMainWindow::SaveAtExit() {
  if (!closing_ && registry_ != nullptr) {
    closing_ = true;
    ReportOnExit(SaveStatistics());
  }
}

void TMainWindow::ReportOnExit(const store::SaveResult& result) {
  if (result.shared == store::Failure::kNone) {
    return;
  }
  std::fprintf(stderr, "zufta: statistics %s: %s\n",
               result.own ? "saved for this user only" : "not saved", CauseLine(result.shared));
}

void TMainWindow::LoadStatistics() {
  if (registry_ == nullptr) {
    return;
  }
  store::StoredOptions options{AMC->Checked(), ATC->Checked(), SM->Checked()};
  if (!store::LoadStatistics(*registry_, own_registry_, game_.State(), options)) {
    return;
  }
  AMC->SetChecked(options.amc);
  ATC->SetChecked(options.atc);
  SM->SetChecked(options.sm);
  UpdateLabels(game_.State());
}

store::SaveResult TMainWindow::SaveStatistics() {
  if (registry_ == nullptr) {
    return {};
  }
  return store::SaveStatistics(*registry_, own_registry_, game_.State(),
                               {AMC->Checked(), ATC->Checked(), SM->Checked()});
}

void TMainWindow::EnableAction(UserAction action, bool on) {
  if (closing_ && on) {
    return;  // a tour that plays on behind a close (its outcome box was up) offers nothing
  }
  switch (action) {
    case UserAction::Take:
      TC->setEnabled(on);
      TCM->SetEnabled(on);
      break;
    case UserAction::Pass:
      NM->setEnabled(on);
      NMM->SetEnabled(on);
      break;
    case UserAction::NextTour:
      NT->setEnabled(on);
      NTM->SetEnabled(on);
      if (on) {
        // The next tour is offered only once the outcome has been counted: the moment when a
        // kill would otherwise lose a decided tour.
        Checkpoint();
      }
      break;
  }
}

void TMainWindow::UpdateLabels(const GameState& state) {
  YS->SetCaption(QString::number(Score(state.player)));
  CS->SetCaption(QString::number(Score(state.computer)));
  TP->SetCaption(QString::number(state.ToursCount));
  YW->SetCaption(QString::number(state.PlayerWins));
  CW->SetCaption(QString::number(state.ComputerWinsCount));
  CenterNumbers();
  DescribeForReaders();
}

void TMainWindow::DescribeForReaders() {
  const GameState& state = game_.State();
  const std::pair<Label*, const char*> numbers[] = {{YS, "Ваши очки"},
                                                    {CS, "Очки компьютера"},
                                                    {TP, "Туров сыграно"},
                                                    {YW, "Ваших побед"},
                                                    {CW, "Побед компа"}};
  for (const auto& [label, caption] : numbers) {
    const QString name = QString::fromUtf8(caption) + QStringLiteral(": ") + label->text();
    if (label->accessibleName() != name) {
      label->setAccessibleName(name);
    }
  }
  const QString table = DescribeTable(state);
  if (Client()->accessibleName() != table) {
    Client()->setAccessibleName(table);
  }
}

void TMainWindow::ShowOutcome(Outcome outcome) {
  const char* text = "";
  switch (outcome) {
    case Outcome::PlayerWon:
      text = "Поздравляем, вы победили!";
      break;
    case Outcome::ComputerWon:
      text = "Увы, но вы проиграли!";
      break;
    case Outcome::Tie:
      text = "Надо же, ничья??";
      break;
  }
  ShowMessage(QString::fromUtf8(text), QString::fromUtf8("Результат"), MessageIcon::Information);
}

bool TMainWindow::Checked(Option option) const {
  switch (option) {
    case Option::AMC:
      return AMC->Checked();
    case Option::ATC:
      return ATC->Checked();
    case Option::SM:
      return SM->Checked();
  }
  return false;
}

}  // namespace zufta::window
