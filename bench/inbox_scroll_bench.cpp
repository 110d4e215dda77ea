// The inbox as a person opening the application meets it: 1,000 to 50,000
// waiting items come back from the inbox cache, the conversations screen
// shows them on the tab "all", and the list is wheeled over its last 2,000
// notches (the whole list when it is shorter), each notch painted. The longest
// stretch the GUI thread was busy with one step is the event-loop lag a
// person would feel; reported in milliseconds for loading the cache
// (load_ms), building and painting the screen (first_paint_ms) and the
// slowest and 99th-percentile scroll steps, each the worst of all runs, and
// the mean scroll step (mean_scroll_step_ms), steadier on a busy machine;
// beside them a stock list of as many rows over as many notches. rss_mb is
// the resident memory of the process with the items shown, rss_growth_mb
// what the model and the screen added to the process before them. The
// argument is the number of waiting items.

#include "inbox/inbox.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/records.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"

#include "bench_home.h"
#include "busy_time.h"
#include "stock_scroll.h"
#include "waiting_items.h"
#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

namespace {

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Leaves the inbox cache of an account with 50 repositories, `itemCount`
// waiting items and the first repository's conversations where the next
// model will read it.
void writeInboxCache(int itemCount)
{
    AppModel model(AppModel::Setup{.showcase = QStringList{}});
    model.session().setMe(Records::user(QStringLiteral("user1")));
    QList<GHRepo> repos;
    for (int i = 0; i < 50; ++i)
        repos.append(Records::repo(QStringLiteral("octo/repo-%1").arg(i)));
    model.repositories().setRepos(repos);
    model.repositories().setSelectedRepo(repos.first().fullName);
    const QList<InboxItem> items = benchWaitingItems(itemCount, QDateTime::currentDateTimeUtc());
    QList<Conversation> shown;
    for (const InboxItem& waiting : items) {
        if (waiting.item.repo == repos.first().fullName)
            shown.append(waiting.item);
    }
    model.repositories().setConversations(shown);
    model.repositories().setConversationsLoaded(true);
    model.inbox().setAllWaiting(items);
    model.inbox().setEverywhereLoaded(true);
    model.inbox().saveInboxCache();
    model.fileWriter().flush();
}

void BM_InboxFromCacheAndScroll(benchmark::State& state)
{
    constexpr int notches = 2000;
    writeInboxCache(int(state.range(0)));
    const double baseline = residentMegabytes();
    double load = 0;
    double firstPaint = 0;
    WheelScroll scroll;
    WheelScroll stock;
    double meanScrollStep = 0;
    double rss = 0;
    for (auto _ : state) {
        AppModel model(AppModel::Setup{.showcase = QStringList{}});
        model.navigation().setListTab(ListTab::all);
        load = std::max(load, busyMilliseconds([&] { model.inbox().loadInboxCache(); }));
        std::unique_ptr<ConversationsScreen> screen;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            screen = std::make_unique<ConversationsScreen>(model.inbox(), model.repositories(), model.navigation(),
                model.session(), model.overlays(), model.opener(), model.missions(), model.clock(), model.attention(),
                model.bulkMerge(), model.featureGate(), model.repositories().repos().first());
            screen->resize(1320, 810);
            screen->show();
        }));
        rss = std::max(rss, residentMegabytes());
        const WheelScroll pass = wheelOverEnd(*screen->listView(), notches);
        scroll.keepWorse(pass);
        meanScrollStep = std::max(meanScrollStep, pass.steps > 0 ? pass.totalMs / pass.steps : 0);
        screen.reset();
        stock.keepWorse(stockListScroll(int(state.range(0)), {1320, 810}, 0, pass.steps));
    }
    reportAgainstStock(state, scroll, stock);
    state.counters["load_ms"] = load;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["mean_scroll_step_ms"] = meanScrollStep;
    state.counters["rss_mb"] = rss;
    state.counters["rss_growth_mb"] = rss - baseline;
}
BENCHMARK(BM_InboxFromCacheAndScroll)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
