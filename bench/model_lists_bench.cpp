// The lists the views read on every redraw and that the model works out afresh
// each time: the shown repository's waiting conversations, with a large
// account (1000 repositories, the shown one last), a full sync (500 open and
// 50 closed conversations), 30 missions with pull requests and 200 done or
// snoozed items.

#include "agents/agent.h"
#include "agents/mission.h"
#include "inbox/hidden_item.h"
#include "root/app_model.h"
#include "support/mission_access.h"
#include "support/records.h"

#include "bench_home.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Must stay the name of the last repository fill() makes: its loop ends at 999, so a front-to-back
// search passes the 999 others first.
const QString shown = QStringLiteral("octo/repo-999");

// Everything follows from the number, so each run measures the same data. Number 14 is an open
// pull request by the bot; 501 is the first closed conversation.
Conversation conversation(qint64 number)
{
    Conversation item;
    item.number = number;
    item.title = QStringLiteral("Change %1").arg(number);
    item.author = number % 7 == 0 ? QStringLiteral("renovate[bot]") : QStringLiteral("user%1").arg(number % 40);
    item.state = number > 500 ? QStringLiteral("closed") : QStringLiteral("open");
    item.isPR = number % 2 == 0;
    // The remainder keeps the day within 1 to 28, and the padding keeps it two digits wide: number
    // 27 gives 28, number 28 gives 01.
    item.updated = QStringLiteral("2026-03-%1T10:00:00Z").arg(1 + number % 28, 2, 10, QLatin1Char('0'));
    item.url = QStringLiteral("https://github.com/%1/pull/%2").arg(shown).arg(number);
    item.repo = shown;
    return item;
}

void fill(AppModel& model)
{
    QList<GHRepo> repos;
    for (int i = 0; i < 1000; ++i)
        repos.append(Records::repo(QStringLiteral("octo/repo-%1").arg(i)));
    model.repositories().setRepos(repos);
    model.repositories().setSelectedRepo(shown);
    // Makes some conversations the user's own, those whose number leaves 1 when divided by 40,
    // unless seven divides it: 41 is by user1, 161 by the bot.
    model.session().setMe(Records::user(QStringLiteral("user1")));

    QList<Conversation> threads;
    QMap<QString, HiddenItem> hidden;
    for (qint64 number = 1; number <= 550; ++number) {
        const Conversation item = conversation(number);
        threads.append(item);
        if (number % 3 == 0 && hidden.size() < 200)
            hidden.insert(item.key(), HiddenItem{std::nullopt, item.updated});
    }
    model.repositories().setConversations(threads);
    model.inbox().setHidden(hidden);

    QList<Mission*> missions;
    for (int i = 0; i < 30; ++i) {
        auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Fix it"),
                                        .agent = *Agent::find(QStringLiteral("claude")),
                                        .repo = repos.last()},
            &model.missions());
        // The numbers run 1, 41, 81 up to 1161. The first fourteen, up to 521, give the address of
        // a conversation made above; the other sixteen lie past 550 and match none.
        MissionAccess(mission).setPrURL(QStringLiteral("https://github.com/%1/pull/%2").arg(shown).arg(40 * i + 1));
        missions.append(mission);
    }
    model.missions().setMissions(missions);
}

void BM_WaitingThreads(benchmark::State& state)
{
    AppModel model(AppModel::Setup{.showcase = QStringList{}});
    fill(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.opener().waitingThreads());
    // Counts the conversations held, not those returned, so the rate is per conversation looked
    // through.
    state.SetItemsProcessed(state.iterations() * qint64(model.repositories().conversations().size()));
}
BENCHMARK(BM_WaitingThreads)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
