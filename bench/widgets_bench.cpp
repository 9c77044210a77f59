// The desktop widgets' own work: a timeline (seven entries, each reading the
// snapshot and, for a chosen deck, the deck list afresh) and the reads of the
// placements and deck list files. Target: a timeline under 5 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "widgets/provider/widget_timeline.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/widget_placements.h"
#include "widgets/shared/widget_snapshot.h"

namespace {

using namespace travik::widgets;

// A data folder holding what the application writes for a user with
// `decks` decks.
class WidgetData {
 public:
  explicit WidgetData(int decks) {
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
    write_snapshot({5, 31, 120, QString("2025-03-10"), "Keep going!", "2025-03-10T09:00:00.000Z"});
    std::vector<WidgetDeck> list;
    for (int i = 0; i < decks; ++i)
      list.push_back({QString("deck-%1").arg(i), QString("Deck number %1").arg(i), i % 40});
    store_deck_list(list);
    write_placements({{"TravikWidget", "small", "", {40, 40}},
                      {"TravikWidget", "large", "deck-7", {40, 240}},
                      {"TravikMinimalWidget", "small", "", {440, 40}}});
  }

 private:
  QTemporaryDir dir_;
};

const QDateTime kMorning(QDate(2025, 3, 10), QTime(10, 20));

void BM_TimelineAllDecks(benchmark::State& state) {
  WidgetData data(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(make_timeline(kMorning, std::nullopt));
}
BENCHMARK(BM_TimelineAllDecks)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimelineOneDeck(benchmark::State& state) {
  WidgetData data(int(state.range(0)));
  const QString deck = QString("deck-%1").arg(state.range(0) - 1);  // the last: the whole list is read
  for (auto _ : state) benchmark::DoNotOptimize(make_timeline(kMorning, deck));
}
BENCHMARK(BM_TimelineOneDeck)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ReadPlacements(benchmark::State& state) {
  WidgetData data(10);
  for (auto _ : state) benchmark::DoNotOptimize(read_placements());
}
BENCHMARK(BM_ReadPlacements)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
