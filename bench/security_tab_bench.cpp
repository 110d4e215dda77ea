// A repository's Security tab with 1,000 open Dependabot alerts and the
// latest 100 closed ones: the tab is built and painted (first_paint_ms), its
// list is scrolled from top to bottom one wheel step at a time, each step
// painted (max_scroll_step_ms), and the shown alerts change a few times
// (max_filter_ms): narrowed to one package, back to every package, to the
// closed alerts and back to the open ones. Each is the longest stretch the
// GUI thread was busy with one step, the worst of all runs, in milliseconds.

#include "admin/security_store.h"
#include "code/code_services.h"
#include "code/repo_detail.h"
#include "github/json_codec.h"
#include "root/app_model.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "ui/admin/security_tab.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"

#include "bench_home.h"
#include "busy_time.h"
#include "wheel_scroll.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>

#include <memory>

namespace {

constexpr int openCount = 1000;
constexpr int closedCount = 100;

// Takes its values from remainders of the number by different divisors, so neighbouring rows
// differ while the same number gives the same alert in each run. Alert 8, for example, gets
// package-8 in app-8, runtime scope, severity critical (8 % 4 is 0) and the range below 1.8.3,
// patched in 1.8.3.
GHDependabotAlert alert(int number, const QString& state)
{
    static const QStringList severities{
        QStringLiteral("critical"), QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")};
    GHDependabotAlert made;
    made.number = number;
    made.state = state;
    made.htmlUrl = QStringLiteral("https://github.com/octo/site/security/dependabot/%1").arg(number);
    made.dependency.package = {QStringLiteral("npm"), QStringLiteral("package-%1").arg(number % 97)};
    made.dependency.manifestPath = QStringLiteral("packages/app-%1/package-lock.json").arg(number % 13);
    made.dependency.scope = number % 5 == 0 ? QStringLiteral("development") : QStringLiteral("runtime");
    made.securityAdvisory = {QStringLiteral("GHSA-%1").arg(number), std::nullopt,
        QStringLiteral("Prototype pollution through crafted keys in the deep merge of option %1").arg(number),
        severities[number % 4]};
    made.securityVulnerability.vulnerableVersionRange = QStringLiteral(">= 1.0.0, < 1.%1.3").arg(number % 40);
    // Multiples of 7 keep no patched version, so the list also holds alerts without a fix: 142 of
    // the 1,000 open ones.
    if (number % 7)
        made.securityVulnerability.firstPatchedVersion =
            GHDependabotAlert::Vulnerability::Version{QStringLiteral("1.%1.3").arg(number % 40)};
    made.createdAt = QStringLiteral("2026-11-01T10:00:00Z");
    // An open alert leaves here with no closing fields set; the two closed states fill different
    // ones.
    if (state == QStringLiteral("dismissed")) {
        made.dismissedReason = QStringLiteral("tolerable_risk");
        made.dismissedBy = GHUser{QStringLiteral("octocat"), std::nullopt};
        made.dismissedAt = QStringLiteral("2026-11-20T10:00:00Z");
    } else if (state == QStringLiteral("fixed")) {
        made.fixedAt = QStringLiteral("2026-11-21T10:00:00Z");
    }
    return made;
}

void BM_SecurityTabWithAThousandAlerts(benchmark::State& state)
{
    QList<GHDependabotAlert> open;
    for (int i = 0; i < openCount; ++i)
        open.append(alert(i + 1, QStringLiteral("open")));
    // Numbers go on where the open alerts stop, 1001 to 1100, so no number occurs in both lists.
    // The even and odd turns give 50 dismissed and 50 fixed alerts.
    QList<GHDependabotAlert> closed;
    for (int i = 0; i < closedCount; ++i)
        closed.append(alert(openCount + i + 1, i % 2 ? QStringLiteral("fixed") : QStringLiteral("dismissed")));

    // Kept outside the loop because they collect the worst value over the runs.
    double firstPaint = 0;
    double scrollStep = 0;
    double filterStep = 0;
    int steps = 0;
    for (auto _ : state) {
        // Declared before the model, which is given its address, so that it is destroyed after it.
        ManualClock clock;
        AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
        GHRepo repo = Records::repo(QStringLiteral("octo/site"));
        repo.permissions = GHRepo::Permissions{std::nullopt, true};
        const CodeServices services{model.session(), model.repositories(), model.navigation(), model.overlays(),
            model.opener(), model.attention(), model.codeAsks(), model.missions(), model.agentHelp(),
            model.agentPublish(), model.featureGate(), model.clock(), model.batches(), model.newRelease(),
            model.inbox(), model.actionsTabs()};
        // Built before the measured stretch, so the first paint counts the tab and not the page
        // around it.
        auto page = std::make_unique<RepoDetail>(repo, services);
        // Filled as a load leaves it; without a client the tab's own loads send nothing.
        auto* store =
            new SecurityStore(repo, {model.session(), model.overlays(), model.featureGate(), model.attention()});
        store->setOpen(open);
        store->setLoaded(true);
        store->setClosed(closed);
        store->setClosedLoaded(true);

        // Declared after the model and the page so that it is destroyed first, and with it the
        // tab, which was given a reference to the page.
        QWidget window;
        window.resize(1100, 760);
        new OverlayLayer(&window, model.overlays(), clock);
        // Set inside the measured lambda but declared out here, as the scroll and the filter
        // changes below need it.
        SecurityTab* tab = nullptr;
        firstPaint = std::max(firstPaint, busyMilliseconds([&] {
            auto* column = new QVBoxLayout(&window);
            tab = new SecurityTab(*page, store);
            column->addWidget(tab);
            window.show();
            // Delivers the layout and update events that were posted meanwhile, so that their work
            // falls inside the measured stretch and not into the scroll that follows.
            QCoreApplication::sendPostedEvents();
        }));

        const WheelScroll scroll = wheelToEnd(tab->list());
        scrollStep = std::max(scrollStep, scroll.longestStepMs);
        // Overwritten by each run, unlike the times: the count reported is that of the last run.
        steps = scroll.steps;

        // The order matters, as each change starts from what the one before left. The package is
        // cleared before the closed alerts are shown, so that step is not narrowed to one package.
        // Alerts carry the name package-7 in lower case; 11 open ones have it (7, 104 and so on up
        // to 977).
        const QList<std::function<void()>> changes{
            [&] { page->setSecurityPackage(QStringLiteral("PACKAGE-7")); },
            [&] { page->setSecurityPackage(std::nullopt); },
            [&] { tab->setShowClosed(true); },
            [&] { tab->setShowClosed(false); },
        };
        for (const std::function<void()>& change : changes) {
            // Each change is measured by itself together with the events it posts, so the result
            // is the slowest single change and not the sum of the four.
            filterStep = std::max(filterStep, busyMilliseconds([&] {
                change();
                QCoreApplication::sendPostedEvents();
            }));
        }
    }
    // Counts the open alerts alone; the 100 closed ones are left out.
    state.counters["alerts"] = openCount;
    state.counters["first_paint_ms"] = firstPaint;
    state.counters["max_scroll_step_ms"] = scrollStep;
    state.counters["scroll_steps"] = steps;
    state.counters["max_filter_ms"] = filterStep;
}
// A fixed count keeps the library from choosing its own, so the worst values are taken over five
// runs.
BENCHMARK(BM_SecurityTabWithAThousandAlerts)->Unit(benchmark::kMillisecond)->Iterations(5);

}

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
