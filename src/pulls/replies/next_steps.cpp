/*
 * Decides which button, if any, goes with each reason a pull request cannot merge, and runs it
 * when pressed. blockerList makes the rows through blockerFix, which checks permissions and page
 * state while the rows are built. runNextStep later adds its own checks for a resolve and a next
 * thread, then hands over to the page's verbs.
 */
#include "pulls/replies/next_steps.h"

#include "model/feature_gate.h"

namespace {

using Kind = MergeGate::Blocker::Fix::Kind;

constexpr int shownRows = 4;

std::optional<QString> headRepo(const NextStepPage& page)
{
    if (!page.pull || !page.pull->head.repo)
        return std::nullopt;
    return page.pull->head.repo->fullName;
}

}

// Missing permissions count as no right to push.
bool hasPushPermission(const GHRepo& repo) { return repo.permissions && repo.permissions->push.value_or(false); }

bool isFork(const NextStepPage& page)
{
    const std::optional<QString> head = headRepo(page);
    // An unknown head counts as a fork, so callers take the stricter path. Case is ignored:
    // "Owner/App" and "owner/app" are the same repository.
    return !head || head->toLower() != page.repo.fullName.toLower();
}

bool canResolveHere(const NextStepPage& page)
{
    if (!page.item.isPR || page.item.state != QLatin1String("open") || !hasPushPermission(page.repo) || !page.pull
        || !page.pull->head.repo)
        return false;
    // Pushing to a fork needs its owner's consent, and an absent answer counts as no.
    return !isFork(page) || page.pull->maintainerCanModify.value_or(false);
}

std::optional<NextStep> blockerFix(const MergeGate::Blocker::Fix& fix, const NextStepPage& page)
{
    using Action = NextStep::Action;
    // Returning no step leaves the row with its sentence and no button.
    switch (fix.kind) {
    case Kind::openPull:
        return NextStep{Action::openPull, QStringLiteral("open #") + QString::number(fix.pull), fix.pull};
    case Kind::update:
        if (!page.canUpdate)
            return std::nullopt;
        return NextStep{Action::update, QStringLiteral("update branch")};
    case Kind::checkout:
        // The same fix offers to resolve in the application where the result can be pushed, and a
        // checkout otherwise.
        if (canResolveHere(page))
            return NextStep{Action::resolve, QStringLiteral("resolve")};
        return NextStep{Action::checkout,
            QStringLiteral("check out")
                + (page.preferredApp ? QStringLiteral(" in ") + *page.preferredApp : QString())};
    case Kind::reviewers:
        if (!hasPushPermission(page.repo))
            return std::nullopt;
        return NextStep{Action::reviewers, QStringLiteral("reviewers")};
    case Kind::checks:
        return NextStep{Action::checks, QStringLiteral("see checks")};
    case Kind::threads:
        return NextStep{Action::nextThread, QStringLiteral("next thread")};
    case Kind::dependencies:
        return NextStep{Action::dependencies, QStringLiteral("see dependencies")};
    case Kind::none:
        return std::nullopt;
    case Kind::retarget:
        if (!hasPushPermission(page.repo))
            return std::nullopt;
        return NextStep{Action::retarget, QStringLiteral("move onto ") + page.repo.defaultBranch};
    }
    return std::nullopt;
}

BlockerList blockerList(const QList<MergeGate::Blocker>& blockers, const NextStepPage& page)
{
    BlockerList list;
    // mid stops at the end of a shorter list. Six blockers give four rows and "and 2 more";
    // exactly four give no extra line.
    for (const MergeGate::Blocker& blocker : blockers.mid(0, shownRows))
        list.rows.append({blocker.text, blocker.soft, blockerFix(blocker.fix, page)});
    if (blockers.size() > shownRows)
        list.more = QStringLiteral("and ") + QString::number(blockers.size() - shownRows) + QStringLiteral(" more");
    return list;
}

void runNextStep(const NextStep& step, const NextStepPage& page, const NextStepVerbs& verbs, const FeatureGate& gate)
{
    // A verb the page left unset makes the step do nothing, as calling an empty std::function
    // would throw.
    auto call = [](const std::function<void()>& verb) {
        if (verb)
            verb();
    };
    using Action = NextStep::Action;
    switch (step.action) {
    case Action::openPull:
        if (verbs.openPull)
            verbs.openPull(step.pull);
        return;
    case Action::update:
        return call(verbs.update);
    case Action::resolve:
        if (!page.pull)
            return;
        // The switch gets the address of the web conflicts page to offer when it says no, and then
        // nothing else runs.
        if (!gate.allows(Feature::conflicts,
                page.repo.htmlUrl + QStringLiteral("/pull/") + QString::number(page.item.number)
                    + QStringLiteral("/conflicts")))
            return;
        return call(verbs.resolveConflicts);
    case Action::checkout:
        // The page's checkout warns before a fork's code reaches an app.
        if (verbs.openCheckout)
            verbs.openCheckout(page.preferredApp);
        return;
    case Action::reviewers:
        return call(verbs.pickReviewers);
    case Action::checks:
        return call(verbs.showChecks);
    case Action::nextThread:
        // Threads are stepped through in the diff, so without one the step is dropped.
        if (page.item.isPR && page.hasDiff)
            call(verbs.nextThread);
        return;
    case Action::dependencies:
        return call(verbs.showDependencies);
    case Action::retarget:
        return call(verbs.confirmMove);
    }
}
