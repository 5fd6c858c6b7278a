// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_entry.h"

#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "application.h"
#include "language.h"
#include "main_window.h"
#include "pictures.h"
#include "signals.h"

namespace zufta::window {

using namespace toolkit;

namespace {

// Options that QGuiApplication, QApplication and the X11 platform read and take away from the
// command line themselves; with a value or without.
constexpr const char* kQtOptionsWithValue =
    "platform platformpluginpath platformtheme plugin qwindowgeometry geometry qwindowicon icon "
    "qwindowtitle title session display name style stylesheet qmljsdebugger dialogs";
constexpr const char* kQtFlags = "reverse widgetcount nograb dograb sync testability";

// Writes `text` and makes sure it left: a full disk or a closed pipe is an error, not success.
bool Write(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
             static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stream) == 0;
}

int Answer(const QString& text) {
  if (Write(stdout, text)) {
    return 0;
  }
  std::fputs("zufta: cannot write to standard output\n", stderr);
  return 1;
}

// Qt's X plug-in ends the process with exit(1) when the display goes away, from inside the
// event loop: no close, but the exit handlers still run.
void SaveWhenTheProcessEnds() {
  if (MainWindow != nullptr) {
    MainWindow->SaveAtExit();
  }
}

}  // namespace

CommandLineAsk ReadCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
  // Qt spells its options with one dash (-platform, -style=Fusion).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QCoreApplication::translate(
      "TMainWindow", "Карточная игра «Двадцать одно» против компьютера."));
  const QCommandLineOption help(
      {QStringLiteral("h"), QStringLiteral("help")},
      QCoreApplication::translate("TMainWindow", "Показать эту справку и выйти."));
  const QCommandLineOption version(
      {QStringLiteral("v"), QStringLiteral("version")},
      QCoreApplication::translate("TMainWindow", "Показать версию программы и выйти."));
  parser.addOption(help);
  parser.addOption(version);
  for (const QString& name : QString::fromLatin1(kQtOptionsWithValue).split(u' ')) {
    QCommandLineOption option(name, QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const QString& name : QString::fromLatin1(kQtFlags).split(u' ')) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  if (!parser.parse(arguments)) {
    return CommandLineAsk::Error;
  }
  if (parser.isSet(help)) {
    return CommandLineAsk::Help;
  }
  return parser.isSet(version) ? CommandLineAsk::Version : CommandLineAsk::Play;
}

int RunGame(int argc, char** argv, store::SystemStore* store, Platform& platform) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  QCommandLineParser parser;
  switch (ReadCommandLine(parser, arguments)) {
    case CommandLineAsk::Help: {
      // The help's usage line names the program as it was called, which Qt reads from the
      // application object; a core one opens no display.
      const QCoreApplication core(argc, argv);
      // The help speaks the player's language: the options are read again with it in place.
      InstallLanguage(SystemLanguage());
      QCommandLineParser translated;
      (void)ReadCommandLine(translated, arguments);
      return Answer(translated.helpText());
    }
    case CommandLineAsk::Version:
      return Answer(QStringLiteral("zufta %1\n").arg(VersionText));
    case CommandLineAsk::Error:
      std::fprintf(stderr, "zufta: %s\n", qPrintable(parser.errorText()));
      return 2;
    case CommandLineAsk::Play:
      break;
  }

  // One look on every desktop: the same style and, in the window, the same faces.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  Application app(argc, argv);
  InstallLanguage(SystemLanguage());
  Application::SetTitle(QCoreApplication::translate("TMainWindow", "Карточная игра \"Зуфта\""));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.tarviksoftware.zufta"));
  // The run ends once the statistics are kept after a close, not when the window goes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  try {
    auto window = std::make_unique<TMainWindow>(platform, store);
    TMainWindow* const shown = window.get();
    // A close is final: once kept, the run ends even when a message box is still up.
    window->SetEndHandler([] { QCoreApplication::quit(); });
    CloseOnTerminationSignals(shown);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, shown,
                     [shown](QSessionManager&) { shown->SaveForSessionEnd(); });
    static bool exit_handler = std::atexit(SaveWhenTheProcessEnds) == 0;
    (void)exit_handler;
    window->show();
    // The icon once the window is up: the window manager takes it whenever it comes.
    QTimer::singleShot(0, [] { QGuiApplication::setWindowIcon(pictures::ApplicationIcon()); });
    QApplication::exec();
    // The keeper's worker ends with the window: a wait for a lock gives up at once.
    window.reset();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
      // Qt 6.4's Wayland connection can wait forever for its event thread as it is torn down;
      // the window is gone and the statistics kept, so the run ends here.
      std::fflush(nullptr);
      std::_Exit(0);
    }
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}

}  // namespace zufta::window
