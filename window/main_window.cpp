// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QScreen>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "application.h"
#include "fonts.h"
#include "rules_window.h"
#include "table_description.h"
#include "table_layout.h"
#include "window_placement.h"

namespace zufta::window {

using namespace toolkit;

TMainWindow* MainWindow = nullptr;
// The version comes from the build, which reads it from debian/changelog.
const QString VersionText = QStringLiteral(ZUFTA_VERSION);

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

Label* MakeLabel(QWidget* parent, const QString& caption, std::int32_t left, std::int32_t top,
                 const QFont& font, const QColor& color) {
  auto* label = new Label(parent);
  label->SetFontAndColor(font, color);
  label->SetCaption(caption);
  label->move(left, top);
  return label;
}

Bevel* MakeBevel(QWidget* parent, Bevel::Shape shape, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height) {
  auto* bevel = new Bevel(parent, shape);
  bevel->SetBounds(left, top, width, height);
  HideFromReaders(bevel);  // lines for the eye
  return bevel;
}

Button* MakeButton(QWidget* parent, const QString& caption, std::int32_t left, std::int32_t top,
                   std::int32_t width, bool enabled) {
  auto* button = new Button(parent);
  button->setText(caption);
  // The description's width, unless a translation needs more to show its caption whole.
  button->SetBounds(left, top, std::max(width, button->sizeHint().width()), 25);
  button->setEnabled(enabled);
  return button;
}

// The window's texts and their widths in the faces it was laid out for: should a face be missing,
// the installed face closest to these widths stands in for it.
void FindWindowFaces() {
  const auto texts = [](std::initializer_list<std::pair<const char*, int>> list) {
    std::vector<TextWidth> result;
    for (const auto& [text, width] : list) {
      result.push_back({QString::fromUtf8(text), width});
    }
    return result;
  };
  FindFaces(texts({{"Вы:", 18},
                   {"Компьютер:", 60},
                   {"Ваши очки:", 57},
                   {"Очки компьютера:", 94},
                   {"Колода:", 39},
                   {"Ваших побед:", 70},
                   {"Побед компа:", 69},
                   {"Взять карту", 60},
                   {"Перевод хода", 71},
                   {"Следующий тур", 81}}),
            texts({{"Туров сыграно:", 116}, {"0123456789", 90}, {"-1", 14}}));
}

// "1765707000-285": the deal on the table, as the statistics window's list names it.
QString DealOf(const GameState& state) {
  return QString::fromStdString(store::DealText(state.seed, Draws(state.dealt_from)));
}

// Said at a practice's outcome.
QString PracticeCounted(const GameState& state) {
  return TMainWindow::tr(
             "Повтор раздачи %1 не в счёт: ни ваша статистика, ни общие числа не "
             "изменились.")
      .arg(DealOf(state));
}

// The tours decided and their wins, from the run's counters: a tour counts in ToursCount from its
// deal, and its win once its outcome's box has gone.
Tally DecidedTally(const GameState& run) {
  const Tally counters{run.ToursCount, run.PlayerWins, run.ComputerWinsCount};
  switch (run.phase) {
    case Phase::Opened:
    case Phase::PlayersTurn:
    case Phase::ComputersTurn:
      return counters - Tally{1, 0, 0};
    case Phase::Decided:
      return counters + TallyOf(run.outcome) - Tally{1, 0, 0};
    case Phase::NoTour:
    case Phase::Finished:
      break;
  }
  return counters;
}

}  // namespace

TMainWindow::TMainWindow(Platform& platform, store::SystemStore* store)
    : detail::MainWindowRegistration(this),
      platform_(platform),
      keeper_(new StatisticsKeeper(store, this)),
      game_(*this, platform) {
  CreateComponents();
  game_.StartUp([this] { LoadStatistics(); });
}

TMainWindow::~TMainWindow() {
  // The status bar, which Qt deletes with the other widgets after this, outlives the readers it
  // speaks through.
  InfoBar->SpeakThrough(nullptr);
  if (MainWindow == this) {
    MainWindow = nullptr;
  }
}

void TMainWindow::CreateComponents() {
  FindWindowFaces();
  setWindowTitle(tr("Карточная игра \"Зуфта\""));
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
  Label1 = MakeLabel(client, tr("Вы:"), 5, 5, window_font, text);
  Label2 = MakeLabel(client, tr("Компьютер:"), 5, 175, window_font, text);
  HLine = MakeBevel(client, Bevel::Shape::BottomLine, 3, 400, 278, 2);
  UScores = MakeLabel(client, tr("Ваши очки:"), 5, 382, teal_font, kTeal);
  CScores = MakeLabel(client, tr("Очки компьютера:"), 5, 405, teal_font, kTeal);
  CL = MakeLabel(client, tr("Колода:"), 340, 5, window_font, text);
  YS = MakeLabel(client, "0", 130, 380, bold, kGreen);
  CS = MakeLabel(client, "0", 130, 405, bold, kGreen);
  VL1 = MakeBevel(client, Bevel::Shape::Box, 110, 375, 2, 50);
  VL2 = MakeBevel(client, Bevel::Shape::Box, 155, 375, 2, 50);
  TTP = MakeLabel(client, tr("Туров сыграно:"), 295, 392, bold, kTeal);
  TP = MakeLabel(client, "0", 415, 392, bold, kGreen);
  L1 = MakeLabel(client, tr("Ваших побед:"), 165, 382, teal_font, kTeal);
  L2 = MakeLabel(client, tr("Побед компа:"), 165, 405, teal_font, kTeal);
  YW = MakeLabel(client, "0", 260, 380, bold, kGreen);
  CW = MakeLabel(client, "0", 260, 405, bold, kGreen);
  VL3 = MakeBevel(client, Bevel::Shape::Box, 240, 375, 2, 50);
  VL4 = MakeBevel(client, Bevel::Shape::Box, 285, 375, 2, 50);
  // The number beside each of these captions is named with the caption's words, so a reader
  // says them once.
  readers_ = std::make_unique<TableReaders>(
      client, CL,
      std::vector<std::pair<QLabel*, QLabel*>>{
          {YS, UScores}, {CS, CScores}, {TP, TTP}, {YW, L1}, {CW, L2}});
  TC = MakeButton(client, tr("Взять карту"), 155, 340, 86, true);
  InfoBar = new StatusBar(client);
  InfoBar->SetBounds(0, 406, kClientWidth, 19);
  InfoBar->SetEmptyName(tr("Строка состояния"));
  InfoBar->SpeakThrough(&readers_->Announcer());
  InfoBar->SetText(QString());
  NM = MakeButton(client, tr("Перевод хода"), 245, 340, 86, false);
  NT = MakeButton(client, tr("Следующий тур"), 335, 340, 91, false);
  setTabOrder(TC, NM);
  setTabOrder(NM, NT);

  CreateMenus();

  connect(TC, &QPushButton::clicked, this, [this] { TCClick(TC); });
  connect(NM, &QPushButton::clicked, this, [this] { NMClick(NM); });
  connect(NT, &QPushButton::clicked, this, [this] { NTClick(NT); });
  Client()->SetPaintHandler([this] { FormPaint(this); });
  Client()->setAccessibleDescription(tr("Карточный стол"));

  move(kLeft, kTop);
  SetBottomAligned(InfoBar);
  SetClientSize(kClientWidth, kClientHeight);
}

void TMainWindow::CreateMenus() {
  MM = MenuBar();
  MM->setAccessibleName(tr("Главное меню"));
  auto item = [this](const QString& caption, int icon, QObject* parent) {
    auto* menu_item = new MenuItem(caption, parent);
    menu_item->setIcon(IL.Icon(icon));
    menu_item->setIconVisibleInMenu(true);
    return menu_item;
  };

  N1 = MM->addMenu(tr("Игра"));
  EX = item(tr("Выход"), kIconExit, N1);
  EX->SetStoredShortcut(kCtrlX);
  // Ctrl+Q is the desktop's own key to quit; the menu shows the game's Ctrl+X.
  EX->setShortcuts({EX->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  NTM = item(tr("Следующий тур"), kIconCalendar, N1);
  NTM->SetStoredShortcut(kCtrlN);
  NTM->SetEnabled(false);
  NMM = item(tr("Перевод хода"), kIconCogs, N1);
  NMM->SetStoredShortcut(kCtrlC);
  NMM->SetEnabled(false);
  TCM = item(tr("Взять карту"), kIconHand, N1);
  TCM->SetStoredShortcut(kCtrlT);
  N8 = new MenuItem(tr("Статистика…"), N1);
  N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // The caption "-" of the description stands for a separator line; Qt would print it as text.
  N6 = new MenuItem(QString(), N1);
  N6->setSeparator(true);
  // The list shows its items in the description's order of the menu, not of declaration.
  N1->addAction(TCM);
  N1->addAction(NMM);
  N1->addAction(NTM);
  N1->addAction(N8);
  N1->addAction(N6);
  N1->addAction(EX);

  N7 = MM->addMenu(tr("Опции"));
  AMC = item(tr("Автоматический перевод хода"), kIconClock, N7);
  ATC = item(tr("Автоматический перевод тура"), kIconTypewriter, N7);
  SM = item(tr("Показывать сообщения"), kIconBulb, N7);
  SH = new MenuItem(tr("Подсказка"), N7);
  TR = new MenuItem(tr("Тренировка"), N7);
  for (MenuItem* option : {AMC, ATC, SM, SH, TR}) {
    option->setCheckable(true);
    N7->addAction(option);
  }
  // The check marks the store reads as the defaults, when it holds none.
  SetOptions(store::StoredOptions{});

  N2 = MM->addMenu(tr("Помощь"));
  N3 = item(tr("О программе"), kIconAbout, N2);
  N4 = new MenuItem(tr("Правила игры"), N2);
  N4->setShortcut(QKeySequence(Qt::Key_F1));
  // About keeps its place at the head of the list; the rules come after it.
  N2->addAction(N3);
  N2->addAction(N4);
  // A list that drops down is read by its own name, as on the bar.
  for (QMenu* menu : {N1, N7, N2}) {
    menu->setAccessibleName(menu->title());
  }

  connect(TCM, &MenuItem::Click, this, [this](MenuItem* sender) { TCClick(sender); });
  connect(NMM, &MenuItem::Click, this, [this](MenuItem* sender) { NMClick(sender); });
  connect(NTM, &MenuItem::Click, this, [this](MenuItem* sender) { NTClick(sender); });
  connect(EX, &MenuItem::Click, this, [this](MenuItem* sender) { EXClick(sender); });
  for (MenuItem* option : {AMC, ATC, SM, SH, TR}) {
    connect(option, &MenuItem::Click, this, [this](MenuItem* sender) { AMCClick(sender); });
  }
  connect(N3, &MenuItem::Click, this, [this](MenuItem* sender) { N3Click(sender); });
  connect(N4, &MenuItem::Click, this, [this](MenuItem* sender) { N4Click(sender); });
  connect(N8, &MenuItem::Click, this, [this](MenuItem* sender) { N8Click(sender); });
  connect(keeper_, &StatisticsKeeper::Loaded, this, &TMainWindow::StatisticsRead);
  connect(keeper_, &StatisticsKeeper::Kept, this, [this] {
    if (closing_) {
      return;
    }
    if (statistics_ != nullptr && statistics_->isVisible()) {
      statistics_->Refresh();
    }
    game_.TourKept();
  });
  connect(keeper_, &StatisticsKeeper::Totals, this, [this](const Tally& totals) {
    if (!closing_) {
      game_.CountersFrom(totals);
      if (statistics_ != nullptr) {
        statistics_->Refresh();
      }
    }
  });
  connect(keeper_, &StatisticsKeeper::Notice, InfoBar,
          [this](const QString& text) { InfoBar->ShowNotice(text); });
}

// The rules refuse an action out of its phase; a closing window takes no more input at all.
void TMainWindow::TCClick(QObject*) {
  if (!closing_) {
    // The decisions' odds come from the hint's calculator, made at the first move.
    game_.KeepDecisionsWith(&hint_.Calculator());
    game_.TakeCard();
  }
}

void TMainWindow::NMClick(QObject*) {
  if (!closing_) {
    game_.KeepDecisionsWith(&hint_.Calculator());
    game_.PassMove();
  }
}

void TMainWindow::DecisionMade(const Decision& decision) {
  if (TR->Checked()) {
    // Said at once, before the move plays out, and heard as the cards are (the bar speaks it).
    InfoBar->ShowNotice(TrainerVerdict(decision));
  }
}

bool TMainWindow::Replay(const TourRecord& tour) {
  if (closing_ || !game_.StartPractice(tour.seed, tour.draws)) {
    return false;
  }
  UpdateHint();
  KeepTableInSight();
  return true;
}

QRect TMainWindow::WidestFrame() const {
  // A hand holds nine cards at most: four jacks and four queens make 20, and one more card ends
  // the takes. The player's row takes a slot more than its cards (NeedsWidening).
  constexpr std::int32_t kMostCards = 9;
  std::int32_t widest = kTourWidth;
  while (NeedsWidening(Side::Player, kMostCards, Cards.Width(), widest)) {
    widest += Cards.Width();
  }
  QRect frame = frameGeometry();
  frame.setWidth(frame.width() + std::max(0, widest - Form::Width()));
  return frame;
}

bool TMainWindow::PlaceStatistics() {
  if (statistics_ == nullptr || !WindowsCanBePlaced() || screen() == nullptr) {
    return false;
  }
  // The statistics window's frame: its own once it has shown, else taken as the table's.
  const QWidget& framed = statistics_->isVisible() ? static_cast<QWidget&>(*statistics_) : *this;
  const QPoint inside = framed.geometry().topLeft() - framed.frameGeometry().topLeft();
  const QSize margins = framed.frameGeometry().size() - framed.size();
  const QSize size = statistics_->isVisible() ? statistics_->size() : statistics_->sizeHint();
  const std::optional<QPoint> at =
      PlaceBeside(frameGeometry(), WidestFrame(), size + margins, screen()->availableGeometry());
  if (at) {
    // What lies inside the frame is placed: a move before the window first shows may be taken
    // for the frame's place or for the inside's, by what else has sized the window.
    statistics_->setGeometry(QRect(*at + inside, size));
  }
  return at.has_value();
}

void TMainWindow::KeepTableInSight() {
  if (statistics_ == nullptr || !statistics_->isVisible()) {
    return;
  }
  if (!WindowsCanBePlaced() || statistics_->frameGeometry().intersects(frameGeometry())) {
    // Beside the table if the screen has room; else out of the way until Ctrl+S.
    if (!PlaceStatistics()) {
      statistics_->hide();
    }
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
  options_set_before_load_ = !loaded_;
  UpdateHint();
  keeper_->OptionsChanged(Options());
}

void TMainWindow::N3Click(QObject*) {
  if (closing_) {
    return;
  }
  ShowMessage(tr("Автор этой программы - Вельдар\r\nВерсия - ") + VersionText, tr("О программе"),
              MessageIcon::Question);
}

void TMainWindow::N4Click(QObject*) {
  // One rules window at a time: asking again brings it forward.
  if (rules_ == nullptr) {
    rules_ = new RulesWindow(this);
  }
  rules_->show();
  rules_->raise();
  rules_->activateWindow();
}

void TMainWindow::N8Click(QObject*) {
  if (closing_) {
    return;
  }
  // One statistics window at a time: asking again brings it forward.
  if (statistics_ == nullptr) {
    StatisticsHooks hooks;
    hooks.machine = [this] { return DecidedTally(game_.Run()); };
    hooks.may_write_machine = [this] { return keeper_->MayWriteMachine(); };
    hooks.replay = [this](const TourRecord& tour) {
      if (Replay(tour)) {
        activateWindow();
      } else {
        InfoBar->ShowNotice(tr("Раздачу можно сыграть ещё раз между турами"));
      }
    };
    hooks.reset = [this](bool machine) { keeper_->Reset(machine, platform_.Time()); };
    statistics_ = new StatisticsWindow(*keeper_, std::move(hooks), this);
    statistics_->SetTableNumbers(shown_);
    // Beside the table where the screen has room; else where the window system puts it.
    PlaceStatistics();
  }
  statistics_->show();
  statistics_->raise();
  statistics_->activateWindow();
}

void TMainWindow::FormCloseQuery(QObject*, bool&) {
  SaveStatistics();
}

void TMainWindow::OnCloseQuery() {
  // Input still queued behind the close must not play on in a window nobody sees: every action
  // goes off, and the handlers look at the flag for what was queued before.
  closing_ = true;
  for (const UserAction action : {UserAction::Take, UserAction::Pass, UserAction::NextTour}) {
    EnableAction(action, false);
  }
  EX->SetEnabled(false);
  N3->SetEnabled(false);
  N4->SetEnabled(false);
  N8->SetEnabled(false);
  bool can_close = true;
  FormCloseQuery(this, can_close);
}

void TMainWindow::SaveForSessionEnd() {
  if (!closing_) {
    keeper_->SaveNow(Options());
  }
}

void TMainWindow::SaveAtExit() {
  if (!closing_) {
    closing_ = true;
    keeper_->SaveAtExit(Options());
  }
}

void TMainWindow::LoadStatistics() {
  if (!keeper_->HasStore()) {
    loaded_ = true;  // nothing to read: the counters start at 0
    return;
  }
  // Read on the keeper's thread; the numbers show "…" until they come (StatisticsRead).
  keeper_->Start(platform_.Time(), game_.State().seed);
}

void TMainWindow::StatisticsRead(const Tally& totals, const store::StoredOptions& options) {
  loaded_ = true;
  if (closing_) {
    return;
  }
  if (options_set_before_load_) {
    keeper_->OptionsChanged(Options());
  } else {
    SetOptions(options);
  }
  game_.CountersFrom(totals + std::exchange(decided_before_load_, {}));
}

void TMainWindow::SaveStatistics() {
  keeper_->Close(Options(), [this] {
    if (end_handler_) {
      end_handler_();
    }
  });
}

void TMainWindow::SetOptions(const store::StoredOptions& options) {
  AMC->SetChecked(options.amc);
  ATC->SetChecked(options.atc);
  SM->SetChecked(options.sm);
  SH->SetChecked(options.sh);
  TR->SetChecked(options.tr);
}

store::StoredOptions TMainWindow::Options() const {
  return {AMC->Checked(), ATC->Checked(), SM->Checked(), SH->Checked(), TR->Checked()};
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
      break;
  }
  UpdateHint();
  KeepFocusOnAnAction();
}

void TMainWindow::KeepFocusOnAnAction() {
  if (closing_) {
    return;  // a window on its way out gives nobody the keyboard
  }
  // Qt takes the keyboard from a button that goes off but finds no other while all three are
  // off, as during the computer's turn; the first one to come back takes it.
  const QWidget* focus = focusWidget();
  if (focus != nullptr && focus->isEnabled()) {
    return;
  }
  for (Button* button : {TC, NM, NT}) {
    if (button->isEnabled()) {
      button->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void TMainWindow::UpdateLabels(const GameState& state) {
  YS->SetCaption(QString::number(Score(state.player)));
  CS->SetCaption(QString::number(Score(state.computer)));
  // A practice counts nowhere, so the run's numbers stay as they were shown when it was dealt:
  // the win of a tour just decided, which the counters hold already, shows with the run's next
  // tour, as it does without a practice. They change only as the counters do (a reset).
  const Tally counters{state.ToursCount, state.PlayerWins, state.ComputerWinsCount};
  if (state.practice && !practice_counters_) {
    practice_counters_ = counters;
  }
  const bool show = !state.practice || *practice_counters_ != counters;
  practice_counters_ = state.practice ? std::optional(counters) : std::nullopt;
  if (show) {
    shown_ = counters;
    // The counters go on from the stored ones, which come a moment after the window.
    const QString waiting = QStringLiteral("…");
    TP->SetCaption(loaded_ ? QString::number(shown_.tours) : waiting);
    YW->SetCaption(loaded_ ? QString::number(shown_.player_wins) : waiting);
    CW->SetCaption(loaded_ ? QString::number(shown_.computer_wins) : waiting);
    if (statistics_ != nullptr) {
      statistics_->SetTableNumbers(shown_);
    }
  }
  CenterNumbers();
  readers_->Describe(state);
  UpdateHint();
}

void TMainWindow::UpdateHint() {
  // The practice stays marked from its deal to the next tour, before the hint and the trainer's
  // words alike; readers hear the mark as the practice is dealt.
  if (game_.State().practice) {
    InfoBar->SetMark(tr("Повтор раздачи %1, не в счёт").arg(DealOf(game_.State())),
                     tr("Повтор, не в счёт"));
  } else {
    InfoBar->SetMark(QString(), QString());
  }
  const QString hint = SH->Checked() ? hint_.For(game_.State()) : QString();
  if (InfoBar->StandingText() != hint) {
    InfoBar->SetText(hint);
  }
}

bool TMainWindow::TourDecided(const TourRecord& decided) {
  // A key held down through the tour's end does not play on into the next tour.
  Application::ForgetHeldKeys();
  if (!SM->Checked()) {
    // No message box will say how it ended, so readers are told.
    if (game_.State().practice) {
      readers_->Say(OutcomeText(decided.outcome) + QLatin1Char(' ') + PracticeCounted(game_.State()));
    } else {
      readers_->Decided(decided.outcome);
    }
  }
  if (game_.State().practice) {
    return true;  // counted nowhere
  }
  if (!loaded_) {
    decided_before_load_ = decided_before_load_ + TallyOf(decided.outcome);
  }
  TourRecord tour = decided;
  tour.hint = SH->Checked();
  // The outcome shows once the journal has the tour on the disk (Kept); at once without one.
  const bool kept = keeper_->Keep(tour, Options());
  if (kept && statistics_ != nullptr && statistics_->isVisible()) {
    statistics_->Refresh();
  }
  return kept;
}

void TMainWindow::ShowOutcome(Outcome outcome) {
  if (closing_) {
    return;  // closed while the tour was being saved: the close has saved it
  }
  // A practice's box says too that it counted nowhere; a counted tour's says its outcome alone.
  const QString text = game_.State().practice ? OutcomeText(outcome) + QStringLiteral("\n\n") +
                                                    PracticeCounted(game_.State())
                                              : OutcomeText(outcome);
  ShowMessage(text, tr("Результат"), MessageIcon::Information);
}

bool TMainWindow::Checked(Option option) const {
  switch (option) {
    case Option::AMC:
      return AMC->Checked();
    case Option::ATC:
      return ATC->Checked() && !closing_;  // no tour is dealt behind a closed window
    case Option::SM:
      return SM->Checked();
  }
  return false;
}

}  // namespace zufta::window
