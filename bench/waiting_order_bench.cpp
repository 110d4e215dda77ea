// The waiting inbox as the list, the palette and the menu-bar panel read it
// on every redraw: 2,000 waiting items across 50 repositories, a tenth of them
// by bots, spread over two months, 150 of them done or snoozed, filtered and
// put in waiting order (people first, age group, reason, newest stamp).

#include "inbox/hidden_item.h"
#include "inbox/waiting_order.h"
#include "model/app_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

const QDateTime now(QDate(2026, 3, 20), QTime(12, 0), QTimeZone::utc());

InboxItem waiting(qint64 n)
{
    Conversation c;
    c.number = n;
    c.title = QStringLiteral("Change %1").arg(n);
    c.author = n % 10 == 0 ? QStringLiteral("renovate[bot]") : QStringLiteral("user%1").arg(n % 60);
    c.state = QStringLiteral("open");
    c.isPR = n % 3 != 0;
    c.repo = QStringLiteral("octo/repo-%1").arg(n % 50);
    // Every minute to every few hours back, over about two months.
    c.updated = now.addSecs(-n * n * 7 % (60 * 86400)).toString(Qt::ISODate);
    c.url = QStringLiteral("https://github.com/%1/pull/%2").arg(c.repo).arg(n);
    return InboxItem {c, InboxReason(n % 8)};
}

QList<InboxItem> inbox()
{
    QList<InboxItem> items;
    for (qint64 n = 1; n <= 2000; ++n)
        items.append(waiting(n));
    return items;
}

void BM_SortWaiting(benchmark::State& state)
{
    const QList<InboxItem> items = inbox();
    for (auto _ : state)
        benchmark::DoNotOptimize(sortedWaiting(items, now, {}));
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(BM_SortWaiting)->Unit(benchmark::kMillisecond);

void BM_VisibleWaiting(benchmark::State& state)
{
    AppModel model(AppModel::Setup {.showcase = QStringList {}});
    const QList<InboxItem> items = inbox();
    HiddenItems hidden;
    for (qint64 n = 13; n <= 2000 && hidden.size() < 150; n += 13)
        hidden.insert(items[n - 1].id(), HiddenItem {std::nullopt, items[n - 1].item.updated});
    model.inbox().setAllWaiting(items);
    model.inbox().setHidden(hidden);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.inbox().visibleWaiting());
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(BM_VisibleWaiting)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // The model reads the user's settings: keep them in a folder of the run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
