// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "application.h"
#include "contrast.h"
#include "fixed_size.h"
#include "odds.h"
#include "statistics_texts.h"
#include "tours_csv.h"

namespace zufta::window {
namespace {

class Words {
  Q_DECLARE_TR_FUNCTIONS(TMainWindow)
};

// What the rows of the player's numbers are called, in StatisticsWindow::Row's order.
constexpr const char* kRowCaptions[] = {
    QT_TRANSLATE_NOOP("TMainWindow", "Туров"),
    QT_TRANSLATE_NOOP("TMainWindow", "Побед"),
    QT_TRANSLATE_NOOP("TMainWindow", "Поражений"),
    QT_TRANSLATE_NOOP("TMainWindow", "Ничьих"),
    QT_TRANSLATE_NOOP("TMainWindow", "Доля побед"),
    QT_TRANSLATE_NOOP("TMainWindow", "Двадцать одно"),
    QT_TRANSLATE_NOOP("TMainWindow", "Пары тузов"),
    QT_TRANSLATE_NOOP("TMainWindow", "Текущая серия"),
    QT_TRANSLATE_NOOP("TMainWindow", "Самая длинная серия побед"),
    QT_TRANSLATE_NOOP("TMainWindow", "Самая длинная серия поражений"),
    QT_TRANSLATE_NOOP("TMainWindow", "Решения, верные по шансам"),
    QT_TRANSLATE_NOOP("TMainWindow", "Побед упущено ошибками")};
static_assert(std::size(kRowCaptions) == StatisticsWindow::kRows);

constexpr const char* kColumnCaptions[] = {QT_TRANSLATE_NOOP("TMainWindow", "Эта сессия"),
                                           QT_TRANSLATE_NOOP("TMainWindow", "Всё время")};

// The machine-wide numbers, in the main window's own words.
constexpr const char* kMachineCaptions[] = {QT_TRANSLATE_NOOP("TMainWindow", "Туров сыграно:"),
                                            QT_TRANSLATE_NOOP("TMainWindow", "Ваших побед:"),
                                            QT_TRANSLATE_NOOP("TMainWindow", "Побед компа:")};

constexpr int kChartWidth = 360;
constexpr int kChartHeight = 230;
constexpr int kListRows = 10;

// The exact win rate of the best play, the chart's reference: worked out once, in about a
// millisecond.
double BestPlay() {
  static const double best = OddsCalculator().ForTour().best.win;
  return best;
}

// The texts a number of the player's may show in years of play: the widest of them sets its
// column's width, so that the window keeps one size as the numbers grow, and fits a screen of
// 1024 pixels.
QStringList WidestNumbers() {
  PlayerTotals totals;
  totals.decisions = 99999;
  totals.better = 99999;
  return {QStringLiteral("9999999"), PercentText(1, 1),    StreakText(9999),
          StreakText(-9999),         AccuracyText(totals), DecimalText(9999.99, 2)};
}

QString NumberText(const PlayerTotals& totals, int row) {
  switch (row) {
    case StatisticsWindow::kTours:
      return QString::number(totals.tours);
    case StatisticsWindow::kWins:
      return QString::number(totals.wins);
    case StatisticsWindow::kLosses:
      return QString::number(totals.losses);
    case StatisticsWindow::kTies:
      return QString::number(totals.ties);
    case StatisticsWindow::kWinRate:
      return WinRateText(totals);
    case StatisticsWindow::kTwentyOnes:
      return QString::number(totals.twenty_ones);
    case StatisticsWindow::kPairsOfAces:
      return QString::number(totals.pairs_of_aces);
    case StatisticsWindow::kStreak:
      return StreakText(totals.streak);
    case StatisticsWindow::kLongestWins:
      return QString::number(totals.longest_wins);
    case StatisticsWindow::kLongestLosses:
      return QString::number(totals.longest_losses);
    case StatisticsWindow::kAccuracy:
      return AccuracyText(totals);
    default:
      return DecimalText(totals.wins_lost, 2);
  }
}

// A number as a screen reader says it: "Побед, эта сессия: 3".
QString NumberName(const QString& row, const QString& column, const QString& value) {
  return Words::tr("%1, %2: %3", "a number of the statistics: its row, its column, the value")
      .arg(row, column, value);
}

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* Value(QWidget* parent, int width) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(width);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  // A reader lands on it with the keyboard's review keys; a sighted player may copy it.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The red of the cards' hearts and diamonds, a shade darker than the pictures' pure red so that
// text in it reads on white as text must (6:1).
const QColor kCardRed(200, 0, 0);

// Draws a column of cards ("10♥ В♠", CardSign) with the hearts and diamonds red: in kCardRed on a
// light base, in a lighter shade of it on a dark one (ReadableOn); a selected row in the
// selection's own text colour, which the selection's colour is chosen for.
class CardsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The row's background, its selection and its focus, as for any other cell.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QPalette::ColorGroup group =
        (item.state & QStyle::State_Enabled) == 0  ? QPalette::Disabled
        : (item.state & QStyle::State_Active) != 0 ? QPalette::Active
                                                   : QPalette::Inactive;
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    const QColor ink =
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor red =
        selected ? ink : toolkit::ReadableOn(kCardRed, item.palette.color(group, QPalette::Base));
    // Where the style writes a cell's text, with its margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                           .adjusted(margin, 0, -margin, 0);
    painter->save();
    painter->setFont(item.font);
    painter->setClipRect(area);
    const QFontMetrics metrics(item.font);
    int x = area.left();
    const QStringList cards = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < cards.size() && x <= area.right(); ++i) {
      const QString piece = i == 0 ? cards[i] : QLatin1Char(' ') + cards[i];
      const bool red_suit = cards[i].endsWith(QChar(0x2665)) || cards[i].endsWith(QChar(0x2666));
      painter->setPen(red_suit ? red : ink);
      painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
      x += metrics.horizontalAdvance(piece);
    }
    painter->restore();
  }
};

toolkit::Button* MakeButton(const QString& text, QWidget* parent) {
  auto* button = new toolkit::Button(parent);
  button->setText(text);
  // Room on either side of a long text, as the short ones get from the style's least width.
  button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) +
                          4 * button->fontMetrics().averageCharWidth());
  // No button is pressed by Enter elsewhere in the window (StatisticsWindow::keyPressEvent).
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TourList::TourList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setColumnCount(StatisticsWindow::kColumns);
  setHeaderLabels({Words::tr("Время"), Words::tr("Раздача"), Words::tr("Ваши карты"),
                   Words::tr("Карты компьютера"), Words::tr("Исход"), Words::tr("Ошибки")});
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);
  auto* cards = new CardsDelegate(this);
  setItemDelegateForColumn(StatisticsWindow::kYourCards, cards);
  setItemDelegateForColumn(StatisticsWindow::kComputerCards, cards);
  setAccessibleName(Words::tr("Последние туры"));
  // The right button offers the copy too, with its key.
  auto* copy = new QAction(Words::tr("Копировать номер раздачи"), this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  copy->setShortcutVisibleInContextMenu(true);
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(copy, &QAction::triggered, this, &TourList::CopyDeal);
}

void TourList::CopyDeal() {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  if (!selected.isEmpty()) {
    QGuiApplication::clipboard()->setText(selected.front()->text(StatisticsWindow::kDeal));
  }
}

void TourList::keyPressEvent(QKeyEvent* event) {
  // Should the shortcut not take the key, the view's own copy would take the focused cell's text,
  // the time: the deal it is.
  if (event->matches(QKeySequence::Copy)) {
    CopyDeal();
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

StatisticsWindow::StatisticsWindow(StatisticsKeeper& keeper, StatisticsHooks hooks,
                                   QWidget* parent)
    : QDialog(parent),
      keeper_(keeper),
      hooks_(std::move(hooks)),
      zone_(QTimeZone::systemTimeZone()),
      chart_(new WinRateChart(this)),
      list_(new TourList(this)),
      replay_(MakeButton(Words::tr("Сыграть эту раздачу ещё раз"), this)),
      export_(MakeButton(Words::tr("Экспорт…"), this)),
      reset_(MakeButton(Words::tr("Сбросить…"), this)),
      close_(MakeButton(Words::tr("Закрыть"), this)) {
  setWindowTitle(Words::tr("Статистика"));
  setModal(false);

  // The player's numbers: a row each, this session and all time side by side.
  auto* player = new QGroupBox(Words::tr("Ваша игра"), this);
  auto* grid = new QGridLayout(player);
  int value_width = 0;
  for (const QString& text : WidestNumbers()) {
    QFont bold = font();
    bold.setBold(true);
    value_width = std::max(value_width, QFontMetrics(bold).horizontalAdvance(text) + 4);
  }
  for (int column = 0; column < 2; ++column) {
    QLabel* heading = Caption(Words::tr(kColumnCaptions[column]), player);
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(heading, 0, column + 1);
  }
  for (int row = 0; row < kRows; ++row) {
    grid->addWidget(Caption(Words::tr(kRowCaptions[row]), player), row + 1, 0);
    for (int column = 0; column < 2; ++column) {
      QLabel* value = Value(player, value_width);
      numbers_.push_back(value);
      grid->addWidget(value, row + 1, column + 1);
    }
  }
  grid->setColumnStretch(0, 1);

  // The machine-wide numbers, as the main window shows them.
  auto* machine = new QGroupBox(Words::tr("Все игроки этого компьютера"), this);
  auto* machine_grid = new QGridLayout(machine);
  for (int row = 0; row < 3; ++row) {
    machine_grid->addWidget(Caption(Words::tr(kMachineCaptions[row]), machine), row, 0);
    QLabel* value = Value(machine, value_width);
    machine_.push_back(value);
    machine_grid->addWidget(value, row, 1);
  }
  // A line kept for it, shown or not, so that the window keeps its one size; the chart is a
  // line shorter for it, so that the window stays as high as it was without.
  machine_note_ = Caption(QString(), machine);
  QSizePolicy keep = machine_note_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  keep.setHorizontalPolicy(QSizePolicy::Ignored);  // its texts fit the column; they never widen it
  machine_note_->setSizePolicy(keep);
  machine_note_->hide();
  const int note_height = machine_note_->fontMetrics().lineSpacing();
  machine_note_->setFixedHeight(note_height);
  machine_grid->addWidget(machine_note_, 3, 0, 1, 2);
  machine_grid->setColumnStretch(0, 1);

  chart_->setFixedSize(kChartWidth, kChartHeight - note_height);
  auto* right = new QVBoxLayout;
  right->addWidget(chart_);
  right->addWidget(machine);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(player, 1);
  top->addLayout(right);

  // The newest tours: kListRows whole rows show at once, the rest a scroll away. A row's height
  // is the style's, measured on a row of the list's own.
  list_->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("0"))));
  const int row_height = list_->sizeHintForRow(0);
  list_->clear();
  list_->setFixedHeight(list_->header()->sizeHint().height() + kListRows * row_height +
                        2 * list_->frameWidth());
  // Each column as wide as its widest text can be, once: the columns keep their places as the
  // tours change, and no row is measured at each refresh.
  const QFontMetrics metrics = list_->fontMetrics();
  Hand five;  // five cards of the widest signs
  for (const Card card : {kHearts * 9 + kTen, kSpades * 9 + kTen, kDiamonds * 9 + kTen,
                          kHearts * 9 + kQueen, kSpades * 9 + kSix}) {
    five.Append(card);
  }
  const QString samples[] = {
      QStringLiteral("0000-00-00 00:00"), QStringLiteral("4294967295-999999"), HandText(five),
      HandText(five),
      std::max({OutcomeName(Outcome::PlayerWon), OutcomeName(Outcome::ComputerWon),
                OutcomeName(Outcome::Tie)},
               [&metrics](const QString& a, const QString& b) {
                 return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
               })};
  for (int column = 0; column < kMistakes; ++column) {
    list_->header()->resizeSection(column, std::max(list_->header()->sectionSizeHint(column),
                                                    metrics.horizontalAdvance(samples[column]) +
                                                        2 * metrics.averageCharWidth()));
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(replay_);
  buttons->addWidget(export_);
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  // One size, worked out from the texts of this language: nobody resizes the game's windows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  toolkit::KeepFixedSize(this);

  for (toolkit::Button* button : {replay_, export_, reset_, close_}) {
    button->setAccessibleName(button->text().remove(QStringLiteral("…")));
  }
  replay_->setAccessibleDescription(
      Words::tr("Раздаёт в главном окне те же карты, что в выбранном туре"));
  setTabOrder(chart_, list_);
  setTabOrder(list_, replay_);
  setTabOrder(replay_, export_);
  setTabOrder(export_, reset_);
  setTabOrder(reset_, close_);

  connect(replay_, &QPushButton::clicked, this, &StatisticsWindow::ReplaySelected);
  connect(export_, &QPushButton::clicked, this, &StatisticsWindow::Export);
  connect(reset_, &QPushButton::clicked, this, &StatisticsWindow::AskReset);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { replay_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(&keeper_, &StatisticsKeeper::HistoryRead, this, &StatisticsWindow::Read);
  connect(&keeper_, &StatisticsKeeper::Exported, this, [this](const QString& failure) {
    if (!failure.isEmpty()) {
      toolkit::ShowMessage(Words::tr("Туры не записаны в файл %1: %2")
                               .arg(QDir::toNativeSeparators(export_path_), failure),
                           Words::tr("Экспорт туров"), toolkit::MessageIcon::Error);
    }
  });

  view_ = keeper_.LastHistory();
  ShowPlayer();
  ShowTours();
  Refresh();
  list_->setFocus();
}

QLabel* StatisticsWindow::Number(int row, int column) const {
  return numbers_[static_cast<std::size_t>(row * 2 + column)];
}

void StatisticsWindow::SetTimeZone(const QTimeZone& zone) {
  zone_ = zone;
  ShowTours();
  Refresh();  // the chart's days, on the new clock
}

std::int64_t StatisticsWindow::UtcOffset() const {
  return zone_.offsetFromUtc(QDateTime::currentDateTimeUtc());
}

void StatisticsWindow::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

void StatisticsWindow::keyPressEvent(QKeyEvent* event) {
  // Enter and the keypad's Enter press the focused button, as Space does, and nothing else: the
  // buttons are no dialog defaults, so a tour in the list is never played by a stray Enter.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget());
        button != nullptr && !event->isAutoRepeat()) {
      button->click();
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void StatisticsWindow::Refresh() {
  ShowMachine();
  asked_ = keeper_.AskHistory(UtcOffset());
}

void StatisticsWindow::Read(std::shared_ptr<const HistoryView> view) {
  // A reading of an earlier request, or for another clock, is followed by the one asked last.
  if (view == nullptr || view == view_ || (view->ticket != 0 && view->ticket < asked_) ||
      view->utc_offset != UtcOffset()) {
    return;
  }
  answered_ = std::max(answered_, view->ticket);
  view_ = std::move(view);
  ShowMachine();
  ShowPlayer();
  ShowTours();
}

void StatisticsWindow::SetTableNumbers(const Tally& shown) {
  if (table_ != shown) {
    table_ = shown;
    ShowMachine();
  }
}

void StatisticsWindow::ShowMachine() {
  const Tally machine = hooks_.machine ? hooks_.machine() : Tally{};
  const std::int32_t values[] = {machine.tours, machine.player_wins, machine.computer_wins};
  for (int row = 0; row < 3; ++row) {
    machine_[static_cast<std::size_t>(row)]->setText(QString::number(values[row]));
    machine_[static_cast<std::size_t>(row)]->setAccessibleName(
        Words::tr("%1 %2", "a caption and its number")
            .arg(Words::tr(kMachineCaptions[row]), QString::number(values[row])));
  }
  const QString note = table_ ? TableNote(machine, *table_) : QString();
  if (machine_note_->text() != note) {
    machine_note_->setText(note);
    machine_note_->setVisible(!note.isEmpty());
  }
}

void StatisticsWindow::ShowPlayer() {
  const PlayerTotals* totals[] = {view_ ? &view_->session : nullptr,
                                  view_ ? &view_->all_time : nullptr};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < 2; ++column) {
      QLabel* label = Number(row, column);
      // "…" until the journal has been read.
      label->setText(totals[column] != nullptr ? NumberText(*totals[column], row)
                                               : QStringLiteral("…"));
      label->setAccessibleName(NumberName(Words::tr(kRowCaptions[row]),
                                          Words::tr(kColumnCaptions[column]), label->text()));
    }
  }
  chart_->SetSeries(view_ ? view_->series : RateSeries{}, BestPlay());
}

void StatisticsWindow::ShowTours() {
  // The same tour stays selected as the list grows; the newest is selected at first.
  std::optional<std::pair<std::int64_t, QString>> kept;
  if (const QList<QTreeWidgetItem*> selected = list_->selectedItems(); !selected.isEmpty()) {
    kept = {selected.front()->data(kTime, Qt::UserRole).toLongLong(),
            selected.front()->text(kDeal)};
  }
  list_->clear();
  static const std::vector<TourRecord> kNone;
  const std::vector<TourRecord>& recent = view_ ? view_->recent : kNone;
  QList<QTreeWidgetItem*> items;
  QTreeWidgetItem* select = nullptr;
  for (const TourRecord& tour : recent) {
    auto* item = new QTreeWidgetItem;
    item->setText(kTime, QDateTime::fromSecsSinceEpoch(tour.time, zone_)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    item->setData(kTime, Qt::UserRole, QVariant::fromValue<qlonglong>(tour.time));
    item->setText(kDeal, QString::fromStdString(store::DealText(tour.seed, tour.draws)));
    item->setText(kYourCards, HandText(tour.player));
    item->setData(kYourCards, Qt::AccessibleTextRole, HandName(tour.player));
    item->setText(kComputerCards, HandText(tour.computer));
    item->setData(kComputerCards, Qt::AccessibleTextRole, HandName(tour.computer));
    item->setText(kOutcome, OutcomeName(tour.outcome));
    item->setText(kMistakes, MistakesText(tour));
    items << item;
    if (kept && kept->first == tour.time && kept->second == item->text(kDeal)) {
      select = item;
    }
  }
  list_->addTopLevelItems(items);
  if (select == nullptr && !items.isEmpty()) {
    select = items.front();
  }
  if (select != nullptr) {
    list_->setCurrentItem(select);
    select->setSelected(true);
  }
  replay_->setEnabled(select != nullptr);
}

void StatisticsWindow::ReplaySelected() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty() || !hooks_.replay) {
    return;
  }
  const auto row = static_cast<std::size_t>(list_->indexOfTopLevelItem(selected.front()));
  if (view_ != nullptr && row < view_->recent.size()) {
    hooks_.replay(view_->recent[row]);
  }
}

void StatisticsWindow::AskReset() {
  if (confirmation_ != nullptr) {
    confirmation_->raise();
    return;
  }
  const bool allowed = hooks_.may_write_machine && hooks_.may_write_machine();
  auto* box = new QMessageBox(this);
  confirmation_ = box;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(Words::tr("Сбросить статистику"));
  box->setText(Words::tr("Сбросить вашу статистику?"));
  QString details = Words::tr(
      "Будет очищен ваш журнал: %n туров со всеми картами и решениями. Ваши числа, "
      "серии, точность, график и список туров начнутся заново.",
      nullptr, static_cast<int>(view_ ? view_->all_time.tours : 0));
  details += QLatin1Char(' ');
  details += allowed ? Words::tr(
                           "Отметьте «Общую статистику тоже», чтобы обнулить и общие числа "
                           "этого компьютера (туры, ваши победы и победы компьютера) для "
                           "всех, кто на нём играет.")
                     : Words::tr(
                           "Общие числа этого компьютера (туры, ваши победы и победы "
                           "компьютера) останутся как есть: у вас нет прав на их запись.");
  box->setInformativeText(details);
  auto* machine = new QCheckBox(Words::tr("Общую статистику тоже"), box);
  machine->setEnabled(allowed);
  box->setCheckBox(machine);
  QPushButton* yes = box->addButton(Words::tr("Сбросить"), QMessageBox::DestructiveRole);
  QPushButton* no = box->addButton(Words::tr("Отмена"), QMessageBox::RejectRole);
  box->setDefaultButton(no);
  box->setEscapeButton(no);
  connect(box, &QMessageBox::finished, this, [this, box, yes, machine, allowed] {
    confirmation_ = nullptr;
    if (box->clickedButton() == yes) {
      ConfirmedReset(allowed && machine->isChecked());
    }
  });
  box->open();
}

void StatisticsWindow::ConfirmedReset(bool machine) {
  if (hooks_.reset) {
    hooks_.reset(machine);
  }
  Refresh();
}

void StatisticsWindow::Export() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path =
      QFileDialog::getSaveFileName(this, Words::tr("Экспорт туров"),
                                   QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                       .filePath(QStringLiteral("zufta-tours.csv")),
                                   Words::tr("Таблицы CSV (*.csv)"));
  if (path.isEmpty()) {
    return;
  }
  // Written by the keeper's worker; a failure comes back as Exported.
  export_path_ = path;
  keeper_.Export(path);
}

}  // namespace zufta::window
