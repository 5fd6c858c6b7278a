// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's picture for the documentation (docs/images/): a player's journal of
// five weeks of evenings, played by a fixed seed in a temporary folder, shown in the window and
// saved as it paints, at the screen's scale (QT_SCALE_FACTOR). With --dark the window takes the
// colours of GTK's Adwaita dark theme; with --english the English texts.
// Usage: statistics-screenshot OUT.png [--dark] [--english]
#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>

#include "application.h"
#include "journal.h"
#include "memory_store.h"
#include "statistics.h"
#include "language.h"
#include "odds.h"
#include "statistics_window.h"
#include "years_of_tours.h"

namespace {

using namespace zufta;

QPalette AdwaitaDark() {
  QPalette p(QColor(53, 53, 53), QColor(53, 53, 53));
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText}) {
    p.setColor(role, QColor(238, 238, 236));
  }
  p.setColor(QPalette::Base, QColor(45, 45, 45));
  p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
  p.setColor(QPalette::Highlight, QColor(21, 83, 158));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Mid, QColor(80, 80, 80));
  p.setColor(QPalette::Dark, QColor(27, 27, 27));
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(146, 149, 149));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(146, 149, 149));
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  toolkit::Application app(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() < 2) {
    std::fputs("usage: statistics-screenshot OUT.png [--dark] [--english]\n", stderr);
    return 2;
  }
  const bool english = arguments.contains(QStringLiteral("--english"));
  if (!window::InstallLanguage(english ? window::Language::English : window::Language::Russian)) {
    return 1;
  }
  if (arguments.contains(QStringLiteral("--dark"))) {
    QApplication::setPalette(AdwaitaDark());
  }

  QTemporaryDir dir;
  store::SystemStore system{
      std::make_unique<testing::MemoryStore>(),
      nullptr, dir.filePath(QStringLiteral("Journal.txt")).toStdString()};
  // Five weeks of evenings, a few days off, 10 to 40 tours an evening, each evening a run of its
  // own; the last evening is this session.
  std::mt19937 random(1896);
  std::vector<std::string> lines;
  std::int64_t evening = 1796140800;  // 2026-12-01T16:00Z, 19:00 in Moscow
  std::uint32_t session_seed = 0;
  for (int day = 0; day < 36; ++day, evening += 86400) {
    if (random() % 5 == 0 && day != 35) {
      continue;
    }
    session_seed = static_cast<std::uint32_t>(evening);
    bench::BenchPlayer(session_seed, evening, 6).Play(10 + static_cast<int>(random() % 31), lines);
  }
  std::string text = store::HeaderLine("5f0c2a9e81b4d7f3");
  for (const std::string& line : lines) {
    text += line;
  }
  if (!dir.isValid() || store::CreateDurably(system.journal, text)) {
    return 1;
  }
  window::StatisticsKeeper keeper(&system);
  keeper.Start(evening, session_seed);

  window::StatisticsHooks hooks;
  hooks.machine = [] { return Tally{2871, 1105, 1512}; };
  hooks.may_write_machine = [] { return true; };
  window::StatisticsWindow window(keeper, std::move(hooks), nullptr);
  window.SetTimeZone(QTimeZone(3 * 3600));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window) ||
      !QTest::qWaitFor([&window] { return window.History() != nullptr; }, 60000)) {
    return 1;
  }
  window.Tours()->setFocus();
  QApplication::processEvents();
  if (!window.grab().save(arguments[1])) {
    std::fprintf(stderr, "statistics-screenshot: %s not written\n", qPrintable(arguments[1]));
    return 1;
  }
  std::printf("saved %s\n", qPrintable(arguments[1]));
  return 0;
}
