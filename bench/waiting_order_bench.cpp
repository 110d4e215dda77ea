// The waiting inbox as the list, the palette and the menu-bar panel read it
// on every redraw: 2,000 waiting items across 50 repositories, a tenth of them
// by bots, spread over two months, 150 of them done or snoozed, filtered and
// put in waiting order (people first, age group, reason, newest stamp).

#include "inbox/hidden_item.h"
#include "inbox/waiting_order.h"
#include "root/app_model.h"

#include "bench_home.h"
#include "waiting_items.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

namespace {

const QDateTime now(QDate(2026, 3, 20), QTime(12, 0), QTimeZone::utc());

void BM_SortWaiting(benchmark::State& state)
{
    const QList<InboxItem> items = benchWaitingItems(2000, now);
    for (auto _ : state)
        benchmark::DoNotOptimize(sortedWaiting(items, now, {}));
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(BM_SortWaiting)->Unit(benchmark::kMillisecond);

void BM_VisibleWaiting(benchmark::State& state)
{
    AppModel model(AppModel::Setup{.showcase = QStringList{}});
    const QList<InboxItem> items = benchWaitingItems(2000, now);
    HiddenItems hidden;
    for (qint64 n = 13; n <= 2000 && hidden.size() < 150; n += 13)
        hidden.insert(items[n - 1].id(), HiddenItem{std::nullopt, items[n - 1].item.updated});
    model.inbox().setAllWaiting(items);
    model.inbox().setHidden(hidden);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.inbox().visibleWaiting());
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(BM_VisibleWaiting)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
