// What the inbox screen does for the changes that reach it, with 2,000 waiting
// items shown on the tab "all": a sync of the inbox (a fresh answer, every
// item updated), a poll's pass (the repository's conversations, then the
// inbox's answer a turn later), the inbox cache loaded under the screen, and
// Done pressed on the selected item. Reported for each: how many times the
// screen rebuilt (rebuilds); how many of the signals a screen listing them
// one by one would have rebuilt on fired (signal_rebuilds: the same change
// with a rebuild per signal); and the worst time the GUI thread spent
// settling the change, rebuilds included (settle_ms). One sort of the
// visible waiting items (sort_ms) is what each rebuild does once, and what a
// rebuild per signal did three times.

#include "inbox/inbox.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/records.h"
#include "ui/inbox/conversations_screen.h"

#include "bench_home.h"
#include "waiting_items.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int itemCount = 2000;

void settle()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents();
}

// Counts the signals the screen once rebuilt on, each a rebuild of its own.
struct SignalRebuilds {
    explicit SignalRebuilds(AppModel& model)
    {
        const auto one = [this] { ++count; };
        for (auto signal :
            {&Inbox::allWaitingChanged, &Inbox::everywhereLoadedChanged, &Inbox::everywhereSelectionChanged,
                &Inbox::hiddenChanged, &Inbox::draftsChanged, &Inbox::sendersChanged})
            QObject::connect(&model.inbox(), signal, &context, one);
        for (auto signal : {&Repositories::conversationsChanged, &Repositories::conversationsLoadedChanged,
                 &Repositories::stackBasesChanged})
            QObject::connect(&model.repositories(), signal, &context, one);
        for (auto signal : {&Navigation::listTabChanged, &Navigation::selectionChanged, &Navigation::visitingChanged})
            QObject::connect(&model.navigation(), signal, &context, one);
        QObject::connect(&model.session(), &Session::meChanged, &context, one);
    }
    QObject context;
    int count = 0;
};

// The model with the inbox cache of `items` written and read, the screen shown.
struct Shown {
    explicit Shown(const QList<InboxItem>& items)
    {
        model.session().setMe(Records::user(QStringLiteral("user1")));
        model.repositories().setRepos({repo});
        model.repositories().setSelectedRepo(repo.fullName);
        model.navigation().setListTab(ListTab::all);
        model.inbox().setAllWaiting(items);
        model.inbox().setEverywhereLoaded(true);
        model.repositories().setConversations(threadsOf(items));
        model.repositories().setConversationsLoaded(true);
        screen.resize(1320, 810);
        screen.show();
        settle();
    }

    QList<Conversation> threadsOf(const QList<InboxItem>& items) const
    {
        QList<Conversation> threads;
        for (const InboxItem& waiting : items) {
            if (waiting.item.repo == repo.fullName)
                threads.append(waiting.item);
        }
        return threads;
    }

    // Runs `change`, then the event loop until the views settled.
    template <class Change>
    void measure(benchmark::State& state, Change change)
    {
        counting.count = 0;
        const int before = screen.rebuilds();
        QElapsedTimer timer;
        timer.start();
        change();
        settle();
        settleMs = std::max(settleMs, timer.nsecsElapsed() / 1e6);
        state.counters["rebuilds"] = screen.rebuilds() - before;
        state.counters["signal_rebuilds"] = counting.count;
        state.counters["settle_ms"] = settleMs;
    }

    AppModel model{AppModel::Setup{.showcase = QStringList{}}};
    const GHRepo repo = Records::repo(QStringLiteral("octo/repo-0"));
    ConversationsScreen screen{model.inbox(), model.repositories(), model.navigation(), model.session(),
        model.overlays(), model.opener(), model.missions(), model.clock(), model.attention(), model.bulkMerge(),
        model.featureGate(), repo};
    SignalRebuilds counting{model};
    double settleMs = 0;
};

const QDateTime start = QDateTime::currentDateTimeUtc();

void BM_InboxSync(benchmark::State& state)
{
    Shown shown(benchWaitingItems(itemCount, start));
    int round = 0;
    for (auto _ : state) {
        const QList<InboxItem> fresh = benchWaitingItems(itemCount, start.addSecs(60 * ++round));
        shown.measure(state, [&] {
            shown.model.inbox().setAllWaiting(fresh);
            shown.model.inbox().setEverywhereLoaded(true);
        });
    }
}
BENCHMARK(BM_InboxSync)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PollPass(benchmark::State& state)
{
    Shown shown(benchWaitingItems(itemCount, start));
    int round = 0;
    for (auto _ : state) {
        const QList<InboxItem> fresh = benchWaitingItems(itemCount, start.addSecs(60 * ++round));
        shown.measure(state, [&] {
            shown.model.repositories().setConversations(shown.threadsOf(fresh));
            shown.model.repositories().setConversationsLoaded(true);
            shown.model.repositories().syncSucceeded();
            settle();
            shown.model.inbox().setAllWaiting(fresh);
            shown.model.inbox().setEverywhereLoaded(true);
        });
    }
}
BENCHMARK(BM_PollPass)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CacheLoad(benchmark::State& state)
{
    const QList<InboxItem> cached = benchWaitingItems(itemCount, start.addSecs(-3600));
    {
        Shown writer(cached);
        writer.model.inbox().saveInboxCache();
        writer.model.fileWriter().flush();
    }
    for (auto _ : state) {
        Shown shown({});
        shown.measure(state, [&] { shown.model.inbox().loadInboxCache(); });
    }
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DonePress(benchmark::State& state)
{
    Shown shown(benchWaitingItems(itemCount, start));
    for (auto _ : state)
        shown.measure(state, [&] { shown.model.inbox().hideSelectedWaiting(std::nullopt); });
    double sort = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(shown.model.inbox().visibleWaiting());
        sort = std::max(sort, timer.nsecsElapsed() / 1e6);
    }
    state.counters["sort_ms"] = sort;
}
BENCHMARK(BM_DonePress)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
