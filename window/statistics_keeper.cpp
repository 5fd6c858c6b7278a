// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_keeper.h"

#include <QEventLoop>
#include <cstdio>

namespace zufta::window {

StatisticsKeeper::StatisticsKeeper(store::Registry* shared, store::Registry* own, QObject* parent)
    : QObject(parent), shared_(shared), own_(own) {}

StatisticsKeeper::~StatisticsKeeper() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

bool StatisticsKeeper::Load(GameState& state, store::StoredOptions& options) {
  if (shared_ == nullptr) {
    return false;
  }
  const store::LoadResult result = store::LoadStatistics(*shared_, own_, state, options);
  unreadable_ = !result.loaded && result.unreadable;
  return result.loaded;
}

void StatisticsKeeper::Started(const GameState& state, const store::StoredOptions& options) {
  since_ = store::ToStore(state);
  if (shared_ != nullptr && unreadable_) {
    // Nothing counted yet: the save only keeps the unreadable file aside and writes these
    // numbers in its place.
    Start(Kind::kUnreadable, {since_, since_, options});
  }
}

void StatisticsKeeper::TourDecided(const GameState& state, const store::StoredOptions& options) {
  if (shared_ == nullptr || closed_) {
    return;
  }
  const auto wait = [this] {
    if (Saving()) {
      // Input goes on being handled; the rules refuse every action until the tour is counted.
      QEventLoop loop;
      connect(this, &StatisticsKeeper::Settled, &loop, &QEventLoop::quit);
      loop.exec();
    }
  };
  wait();  // the save of the start, should it still be under way
  if (closed_) {
    return;  // closed meanwhile: the close has saved this tour
  }
  Start(Kind::kTour, {store::ToStore(state), since_, options});
  wait();
}

void StatisticsKeeper::Closing(const GameState& state, const store::StoredOptions& options) {
  if (shared_ == nullptr || closed_) {
    return;
  }
  closed_ = true;
  Collect();
  const QString line = SaveReport::ExitLine(SaveHere(state, options));
  if (!line.isEmpty()) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
  }
}

void StatisticsKeeper::SaveNow(const GameState& state, const store::StoredOptions& options) {
  if (shared_ == nullptr || closed_) {
    return;
  }
  Collect();
  const QString notice = report_.Notice(SaveHere(state, options));
  if (!notice.isEmpty()) {
    emit Notice(notice);
  }
}

void StatisticsKeeper::Start(Kind kind, const store::SaveRequest& request) {
  kind_ = kind;
  request_ = request;
  worker_ = std::thread([this] {
    result_ = store::SaveStatistics(*shared_, own_, request_);
    // Dropped should the keeper be gone by then; its destructor waits for this thread first.
    QMetaObject::invokeMethod(this, &StatisticsKeeper::Collect, Qt::QueuedConnection);
  });
}

void StatisticsKeeper::Collect() {
  if (!worker_.joinable()) {
    return;  // taken in already, by a close that could not wait for the event loop
  }
  worker_.join();
  Finish(kind_, request_, result_);
  emit Settled();
}

void StatisticsKeeper::Finish(Kind kind, const store::SaveRequest& request,
                              const store::SaveResult& result) {
  if (result.Saved()) {
    since_ = request.now;
  }
  QString notice = kind == Kind::kUnreadable || !result.kept_aside.empty()
                       ? SaveReport::Unreadable(result)
                       : report_.Notice(result);
  if (!notice.isEmpty()) {
    emit Notice(notice);
  }
}

store::SaveResult StatisticsKeeper::SaveHere(const GameState& state,
                                             const store::StoredOptions& options) {
  const store::SaveRequest request{store::ToStore(state), since_, options};
  const store::SaveResult result = store::SaveStatistics(*shared_, own_, request);
  if (result.Saved()) {
    since_ = request.now;
  }
  return result;
}

}  // namespace zufta::window
