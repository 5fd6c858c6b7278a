// SPDX-License-Identifier: GPL-3.0-or-later
// zufta-sim: the rules of the game without a window. `trace` prints the effects of a scripted
// start-up and actions; `simulate` plays many tours with a fixed standing rule; `odds` works out
// the exact odds.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "journal.h"
#include "odds_report.h"
#include "simulate.h"
#include "standard_output.h"
#include "trace.h"

namespace {

using zufta::DefaultCheck;
using zufta::Option;
using zufta::tools::Tally;

// Exit codes set by main: 2 when an argument is refused, 1 when standard output cannot be written;
// otherwise Main's own result.
constexpr int kUsageError = 2;
constexpr int kOutputError = 1;

// A bad argument is reported on one line and ends the program with the usage exit code.
struct UsageError {
  std::string message;
};

// Reads the whole of text as a number of type T. A leading '+' is skipped because std::from_chars
// takes none, and the call fails on empty text, on trailing characters or on a value out of T's
// range: "+12" gives 12, while "12x", "+" and "" are refused.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') {
    ++first;
  }
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc{} && end == last && first != last;
}

// A seed stands for the 32-bit clock value: 0..4294967295, or a negative 32-bit number.
std::uint32_t ParseSeed(const std::string& text) {
  // Read as 64-bit so that both INT32_MIN and UINT32_MAX fit before the range check.
  std::int64_t value = 0;
  if (!ParseNumber(text, value) || value < INT32_MIN || value > UINT32_MAX) {
    throw UsageError{"--seed: '" + text + "' is not a 32-bit number"};
  }
  // Negative values wrap modulo 2^32 in the conversion: -1 becomes 4294967295, the same seed as
  // that clock value.
  return static_cast<std::uint32_t>(value);
}

// Only the exact lowercase words on and off are accepted; name labels the error message.
bool ParseSwitch(const std::string& name, const std::string& text) {
  if (text == "on") {
    return true;
  }
  if (text == "off") {
    return false;
  }
  throw UsageError{name + ": '" + text + "' is neither on nor off"};
}

// Splits text on commas into exactly three 32-bit counters; each part goes through ParseNumber, so
// an empty part, as in "1,,3", is refused.
std::array<std::int32_t, 3> ParseLoad(const std::string& text) {
  std::array<std::int32_t, 3> counters{};
  std::istringstream parts(text);
  std::string part;
  std::size_t n = 0;
  while (std::getline(parts, part, ',')) {
    if (n == counters.size() || !ParseNumber(part, counters[n])) {
      // Marks failure with a count that no valid input can reach, so the check below rejects both
      // a fourth part and a part that is not a number.
      n = counters.size() + 1;
      break;
    }
    ++n;
  }
  // std::getline yields no part after a trailing comma, so "1,2,3," would count three parts; the
  // last-character test refuses it, and the empty test refuses text with no parts.
  if (n != counters.size() || text.empty() || text.back() == ',') {
    throw UsageError{"--load: '" + text + "' is not TOURS,YOURWINS,COMPUTERWINS"};
  }
  return counters;
}

zufta::tools::TraceAction ParseAction(const std::string& text) {
  using zufta::tools::TraceAction;
  static const std::map<std::string, TraceAction> kActions = {
      {"take", TraceAction::Take},     {"pass", TraceAction::Pass},
      {"next", TraceAction::Next},     {"amc", TraceAction::ToggleAMC},
      {"atc", TraceAction::ToggleATC}, {"sm", TraceAction::ToggleSM}};
  const auto found = kActions.find(text);
  if (found == kActions.end()) {
    throw UsageError{"ACTION: unknown action '" + text + "' (take, pass, next, amc, atc, sm)"};
  }
  return found->second;
}

std::string Percent(double rate) {
  char text[32];
  // Three decimals of the percentage: a rate of 0.4235 prints as 42.350%.
  std::snprintf(text, sizeof text, "%.3f%%", rate * 100.0);
  return text;
}

double Rate(std::int64_t hits, std::int64_t n) {
  // Gives 0 for no tours instead of dividing by zero.
  return n > 0 ? static_cast<double>(hits) / static_cast<double>(n) : 0.0;
}

// Expected result per tour for the player: a win counts +1, a loss -1.
double Edge(const Tally& t) {
  // Ties count as 0, so 45 wins, 50 losses and 5 ties in 100 tours give -0.05, printed as -5.000%.
  return Rate(t.wins - t.losses, t.tours);
}

void PrintText(const Tally& t, std::int32_t stand) {
  std::cout << "stand at " << stand << ", " << t.tours << " tours\n";
  // One row per outcome, each with its count, its share of the tours and the Wilson 95% interval
  // around that share.
  const std::pair<const char*, std::int64_t> rows[] = {
      {"wins", t.wins}, {"losses", t.losses}, {"ties", t.ties}};
  for (const auto& [name, hits] : rows) {
    const auto ci = zufta::tools::Wilson95(hits, t.tours);
    char line[160];
    // The 64-bit count is cast to long long so that %lld matches it on every platform.
    std::snprintf(line, sizeof line, "  %-7s %12lld  %9s  95%% CI [%s, %s]\n", name,
                  static_cast<long long>(hits), Percent(Rate(hits, t.tours)).c_str(),
                  Percent(ci.low).c_str(), Percent(ci.high).c_str());
    std::cout << line;
  }
}

// Rates in full precision: the shortest form that reads back as the same double.
nlohmann::ordered_json Json(const Tally& t, std::int32_t stand) {
  // ordered_json keeps keys in insertion order: stand, tours, wins, losses, ties, then edge.
  nlohmann::ordered_json out = {{"stand", stand}, {"tours", t.tours}};
  const std::pair<const char*, std::int64_t> rows[] = {
      {"wins", t.wins}, {"losses", t.losses}, {"ties", t.ties}};
  for (const auto& [name, hits] : rows) {
    const auto ci = zufta::tools::Wilson95(hits, t.tours);
    out[name] = {{"count", hits}, {"rate", Rate(hits, t.tours)}, {"ci95", {ci.low, ci.high}}};
  }
  out["edge"] = Edge(t);
  return out;
}

// Runs the tours, drawing a progress bar on standard error when it is a terminal and the run
// lasts long enough for a person to wonder.
Tally RunWithProgress(const zufta::tools::SimulateOptions& options, const std::string& label) {
  // Without a terminal on standard error no thread starts, and Simulate gets an empty callback.
  const bool terminal = isatty(STDERR_FILENO) != 0;
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> finished{false};
  std::thread bar;
  if (terminal) {
    // The thread captures done, finished, options and label by reference, so it must be joined
    // before this function returns, as it is below.
    bar = std::thread([&] {
      using namespace std::chrono_literals;
      const auto start = std::chrono::steady_clock::now();
      bool drawn = false;
      while (!finished.load()) {
        std::this_thread::sleep_for(100ms);
        // Polls every 100 ms and draws nothing for the first 500 ms, so short runs leave standard
        // error untouched; the zero-tours test keeps the division below from dividing by zero.
        if (std::chrono::steady_clock::now() - start < 500ms || options.tours == 0) {
          continue;
        }
        const double part = static_cast<double>(done.load()) / static_cast<double>(options.tours);
        // Forty columns wide: 2500 of 10000 tours gives 0.25, which is ten '#' padded to 40 and
        // 25.0%.
        const int filled = static_cast<int>(part * 40);
        std::fprintf(stderr, "\r%s [%-40s] %5.1f%%", label.c_str(),
                     std::string(static_cast<std::size_t>(filled), '#').c_str(), part * 100.0);
        std::fflush(stderr);
        drawn = true;
      }
      if (drawn) {
        // The bar line is the label plus at most 50 characters, so 60 spaces past the label's
        // length cover it before the cursor goes back to the line's start.
        std::fprintf(stderr, "\r%*s\r", 60 + static_cast<int>(label.size()), "");
      }
    });
  }
  // On a terminal, each count that the callback reports is added to done, which the bar thread
  // reads.
  const Tally tally = zufta::tools::Simulate(
      options, terminal ? std::function<void(std::int64_t)>([&](std::int64_t n) { done += n; })
                        : std::function<void(std::int64_t)>());
  // Set only after Simulate returns; without it the bar thread would loop forever and the join
  // would never come back.
  finished = true;
  if (bar.joinable()) {
    bar.join();
  }
  return tally;
}

int Main(int argc, char** argv) {
  // Builds three subcommands, exactly one of which must be given. After parsing, the parsed one
  // runs and 0 is returned, while every refused argument leaves by a thrown UsageError.
  CLI::App app{"Twenty-one against the computer, without a window."};
  app.name("zufta-sim");
  app.require_subcommand(1);
  app.set_version_flag("--version", "zufta-sim " ZUFTA_VERSION);

  // The check marks' defaults, as the game starts with them.
  const auto word = [](Option option) { return std::string(DefaultCheck(option) ? "on" : "off"); };
  std::string seed_text;
  std::string amc = word(Option::AMC);
  std::string atc = word(Option::ATC);
  std::string sm = word(Option::SM);
  std::string load_text;
  std::vector<std::string> action_texts;
  CLI::App* trace = app.add_subcommand("trace", "Print every effect of the start-up and ACTIONs");
  // The numbers are read as text so that a bad one gets our own message; the help still shows
  // what kind of value each option takes.
  trace->add_option("--seed", seed_text, "the clock value that seeds the generator")
      ->type_name("INT");
  std::string deal_text;
  trace
      ->add_option("--deal", deal_text,
                   "a tour's deal from the journal, dealt again (the seed is the deal's own)")
      ->type_name("SEED-DRAWS");
  trace->add_option("--amc", amc, "automatic pass of the move: on|off (default " + amc + ")")
      ->type_name("on|off");
  trace->add_option("--atc", atc, "automatic next tour: on|off (default " + atc + ")")
      ->type_name("on|off");
  trace->add_option("--sm", sm, "show outcome messages: on|off (default " + sm + ")")
      ->type_name("on|off");
  trace->add_option("--load", load_text, "a store holding TOURS,YOURWINS,COMPUTERWINS")
      ->type_name("INT,INT,INT");
  trace->add_option("actions", action_texts, "take, pass, next, amc, atc, sm")->type_name("ACTION");
  bool stored = false;
  trace->add_flag("--stored", stored,
                  "end with the counters the store holds once the decided tours are in it");

  std::string tours_text;
  std::string sim_seed_text;
  std::string stand_text = "17";
  std::string sim_atc = word(Option::ATC);
  std::string threads_text = "1";
  bool json = false;
  bool sweep = false;
  CLI::App* simulate = app.add_subcommand("simulate", "Play many tours and report the odds");
  simulate->add_option("--tours", tours_text, "how many tours to play")
      ->required()
      ->type_name("UINT");
  simulate->add_option("--seed", sim_seed_text, "seed of the first thread (default: the clock)")
      ->type_name("INT");
  simulate->add_option("--stand", stand_text, "take cards while the score is below it (17)")
      ->type_name("INT");
  simulate->add_option("--atc", sim_atc, "automatic next tour: on|off (default " + sim_atc + ")")
      ->type_name("on|off");
  simulate->add_option("--threads", threads_text, "threads that split the tours (1)")
      ->type_name("UINT");
  simulate->add_flag("--json", json, "print one JSON object");
  simulate->add_flag("--sweep", sweep, "play every --stand from 12 to 21 and name the best");

  std::string hand_text;
  bool odds_json = false;
  CLI::App* odds = app.add_subcommand("odds", "Work out the exact odds of the standing rules");
  odds->add_option("--hand", hand_text, "take against pass for a hand, e.g. 10H,6S");
  odds->add_flag("--json", odds_json, "print one JSON document");

  // A first word that is neither an option nor one of the three commands is refused here, so the
  // message can list the commands.
  if (argc > 1 && argv[1][0] != '-' && std::string(argv[1]) != "trace" &&
      std::string(argv[1]) != "simulate" && std::string(argv[1]) != "odds") {
    throw UsageError{"COMMAND: unknown command '" + std::string(argv[1]) +
                     "' (trace, simulate, odds)"};
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    // app.exit prints the help or the version and gives the exit code CLI11 sets for it.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    // Newlines in CLI11's message become spaces so that the report stays on one line.
    for (char& c : message) {
      if (c == '\n') {
        c = ' ';
      }
    }
    throw UsageError{message};
  }

  if (trace->parsed()) {
    zufta::tools::TraceOptions options;
    // Both given or both missing make the two tests equal, and either case is refused.
    if ((trace->count("--seed") > 0) == (trace->count("--deal") > 0)) {
      throw UsageError{"trace: give --seed or --deal"};
    }
    if (trace->count("--deal") > 0) {
      std::uint32_t seed = 0;
      std::uint64_t draws = 0;
      // ReadDeal splits the SEED-DRAWS text; its seed becomes the trace's seed, and its draw count
      // goes to options.deal.
      if (!zufta::store::ReadDeal(deal_text, seed, draws)) {
        throw UsageError{"--deal: '" + deal_text + "' is not SEED-DRAWS"};
      }
      options.seed = seed;
      options.deal = draws;
    } else {
      options.seed = ParseSeed(seed_text);
    }
    options.amc = ParseSwitch("--amc", amc);
    options.atc = ParseSwitch("--atc", atc);
    options.sm = ParseSwitch("--sm", sm);
    if (trace->count("--load") > 0) {
      const std::array<std::int32_t, 3> load = ParseLoad(load_text);
      options.load = zufta::Tally{load[0], load[1], load[2]};
    }
    options.stored = stored;
    for (const auto& text : action_texts) {
      options.actions.push_back(ParseAction(text));
    }
    // Done before anything is written to std::cout on this path, so std::cout may buffer apart
    // from C stdio for a possibly long trace.
    std::ios::sync_with_stdio(false);
    zufta::tools::RunTrace(options, std::cout);
    std::cout.flush();
    return 0;
  }

  if (odds->parsed()) {
    zufta::OddsCalculator calculator;
    // Without --hand, the odds of a whole tour are printed; with it, taking against passing for
    // the given cards.
    if (odds->count("--hand") == 0) {
      const zufta::TourOdds tour = calculator.ForTour();
      std::cout << (odds_json ? zufta::tools::TourJson(tour) : zufta::tools::TourTable(tour));
      return 0;
    }
    const zufta::tools::ParsedHand hand = zufta::tools::ParseHand(hand_text);
    // ParseHand reports a bad hand by a non-empty error text.
    if (!hand.error.empty()) {
      throw UsageError{hand.error};
    }
    const zufta::MoveOdds moves = calculator.ForHand(hand.cards);
    std::cout << (odds_json ? zufta::tools::HandJson(hand.cards, moves)
                            : zufta::tools::HandTable(hand.cards, moves));
    return 0;
  }

  zufta::tools::SimulateOptions options;
  if (!ParseNumber(tours_text, options.tours) || options.tours < 1) {
    throw UsageError{"--tours: '" + tours_text + "' is not a positive number"};
  }
  options.seed = simulate->count("--seed") > 0 ? ParseSeed(sim_seed_text)
                                               : static_cast<std::uint32_t>(std::time(nullptr));
  if (!ParseNumber(stand_text, options.stand) || options.stand < 1 || options.stand > 30) {
    throw UsageError{"--stand: '" + stand_text + "' is not a number from 1 to 30"};
  }
  options.atc = ParseSwitch("--atc", sim_atc);
  if (!ParseNumber(threads_text, options.threads) || options.threads < 1 || options.threads > 256) {
    throw UsageError{"--threads: '" + threads_text + "' is not a number from 1 to 256"};
  }

  if (!sweep) {
    const Tally tally = RunWithProgress(options, "stand " + std::to_string(options.stand));
    if (json) {
      std::cout << Json(tally, options.stand).dump() << '\n';
    } else {
      std::cout << "seed " << options.seed << ", " << options.threads << " thread(s)\n";
      PrintText(tally, options.stand);
    }
    return 0;
  }

  std::vector<std::pair<std::int32_t, Tally>> results;
  // Every stand from 12 to 21 is played with the same options and seed, each with its own progress
  // bar.
  for (std::int32_t stand = 12; stand <= 21; ++stand) {
    options.stand = stand;
    results.emplace_back(stand, RunWithProgress(options, "stand " + std::to_string(stand)));
  }
  auto best = results.front();
  for (const auto& result : results) {
    // Strictly greater, so among stands with an equal edge the lowest keeps its place; results
    // holds ten entries, so front() never reads an empty vector.
    if (Edge(result.second) > Edge(best.second)) {
      best = result;
    }
  }
  if (json) {
    nlohmann::ordered_json tallies = nlohmann::ordered_json::array();
    for (const auto& [stand, tally] : results) {
      tallies.push_back(Json(tally, stand));
    }
    // Unlike the single run's JSON, the sweep's document carries the seed and the thread count
    // beside the per-stand results.
    const nlohmann::ordered_json document = {{"seed", options.seed},
                                             {"threads", options.threads},
                                             {"results", std::move(tallies)},
                                             {"best", best.first}};
    std::cout << document.dump() << '\n';
  } else {
    std::cout << "seed " << options.seed << ", " << options.threads << " thread(s)\n";
    for (const auto& [stand, tally] : results) {
      PrintText(tally, stand);
      std::cout << "  edge    " << Percent(Edge(tally)) << " per tour (wins - losses)\n";
    }
    std::cout << "best: stand at " << best.first << " (edge " << Percent(Edge(best.second))
              << " per tour)\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zufta::tools::UseBinaryStandardOutput();
  int code = 0;
  try {
    code = Main(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << "zufta-sim: " << error.message << " (see zufta-sim --help)\n";
    return kUsageError;
  }
  // A full disk or a closed file must not pass for a finished report.
  std::cout.flush();
  // The flush above pushes out buffered text, so a failed write shows in the stream's state here.
  if (!std::cout) {
    std::cerr << "zufta-sim: cannot write the output\n";
    return kOutputError;
  }
  return code;
}
