// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the game as the process tests need one: it plays tours, each appended to the player's
// journal and folded into the machine-wide key at once.
//
//   store_fold_loop ROOT PLAYER TOURS [fold|append K]
//
// ROOT is the machine-wide store's root, PLAYER the player's folder (own key and journal). The
// tours' outcomes are those of TourLetters (store_test_support.h). With "fold K" or "append K"
// the process kills itself with SIGKILL at the K-th step of the last tour's fold or append, as a
// crash or a kill there would end it; it ends with 0 when that write had fewer steps. A fold that
// waited past kLockWait for the other copies leaves its tours to the next; the last fold, or the
// one fold of a run of no tours, is tried until it goes through.

#include <signal.h>

#include <string>

#include "file_store.h"
#include "statistics.h"
#include "store_test_support.h"

namespace {

using namespace zufta::store;

int cut_at = 0;
int steps = 0;

std::error_code KillAt(std::string_view) {
  if (++steps == cut_at) {
    raise(SIGKILL);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    return 2;
  }
  const std::filesystem::path player = argv[2];
  const int tours = std::stoi(argv[3]);
  const std::string cut = argc == 6 ? argv[4] : "";
  cut_at = argc == 6 ? std::stoi(argv[5]) : 0;

  FileStore machine(argv[1], kStatisticKey, FileStore::Kind::kShared);
  FileStore own(player, kStatisticKey, FileStore::Kind::kOwn);
  const PlayerStores stores{machine, &own, player / "Journal.txt"};
  const Loaded loaded = Load(stores, 1765800000);
  if (loaded.journal) {
    return 3;
  }
  FoldRequest request;
  request.options = loaded.options;
  request.run = NewJournalId();
  request.own_carried = loaded.own_carried;
  const auto fold = [&](bool last) {
    Folded folded = Fold(stores, request);
    for (int tries = 0; last && folded.machine == std::errc::timed_out && tries < 50; ++tries) {
      folded = Fold(stores, request);
    }
    return folded.machine && (last || folded.machine != std::errc::timed_out) ? 4 : 0;
  };

  Journal journal(stores.journal);
  const std::string letters = testing::TourLetters(tours);
  for (int i = 0; i < tours; ++i) {
    const bool last = i + 1 == tours;
    fault_hook = last && cut == "append" ? &KillAt : nullptr;
    if (!journal
             .Append(TourLine(testing::MakeTour(
                 testing::OutcomeOf(letters[static_cast<std::size_t>(i)]),
                 static_cast<std::uint32_t>(i))))
             .taken) {
      return 5;
    }
    fault_hook = last && cut == "fold" ? &KillAt : nullptr;
    if (const int code = fold(last)) {
      return code;
    }
  }
  fault_hook = nullptr;
  return tours == 0 ? fold(true) : 0;
}
