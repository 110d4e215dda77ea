#include "pulls/replies/next_steps.h"

#include "model/feature_gate.h"
#include "model/overlays.h"
#include "ui/kit/confirm_request.h"

namespace {

using Kind = MergeGate::Blocker::Fix::Kind;

constexpr int shownRows = 4;

std::optional<QString> headRepo(const NextStepPage& page)
{
    if (!page.pull || !page.pull->head.repo)
        return std::nullopt;
    return page.pull->head.repo->fullName;
}

// "@owner's fork", or "a fork" when the head's repository is gone.
QString forkName(const NextStepPage& page)
{
    const std::optional<QString> head = headRepo(page);
    const QStringList parts = head ? head->split(u'/', Qt::SkipEmptyParts) : QStringList();
    if (parts.isEmpty())
        return QStringLiteral("a fork");
    return u'@' + parts.first() + QStringLiteral("'s fork");
}

void warnBeforeOpeningFork(const NextStepPage& page, const QString& app, const NextStepVerbs& verbs, Overlays& overlays)
{
    const QString who = forkName(page);
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Open code from ") + who + QStringLiteral(" in ") + app + u'?';
    request->warning = QStringLiteral("From ") + who + QStringLiteral(", not ") + page.repo.fullName;
    request->message = QStringLiteral("Editors can run a project's tasks, scripts and extensions when its folder opens. "
                                      "If you haven't read this pull request's changes, check it out in Finder instead.");
    request->confirm = QStringLiteral("open in ") + app;
    request->action = [open = verbs.openCheckout, app] {
        if (open)
            open(app);
    };
    overlays.setConfirm(request);
}

}

bool hasPushPermission(const GHRepo& repo)
{
    return repo.permissions && repo.permissions->push.value_or(false);
}

bool isFork(const NextStepPage& page)
{
    const std::optional<QString> head = headRepo(page);
    return !head || head->toLower() != page.repo.fullName.toLower();
}

bool canResolveHere(const NextStepPage& page)
{
    if (!page.item.isPR || page.item.state != QLatin1String("open") || !hasPushPermission(page.repo) || !page.pull
        || !page.pull->head.repo)
        return false;
    return !isFork(page) || page.pull->maintainerCanModify.value_or(false);
}

std::optional<NextStep> blockerFix(const MergeGate::Blocker::Fix& fix, const NextStepPage& page)
{
    using Action = NextStep::Action;
    switch (fix.kind) {
    case Kind::openPull:
        return NextStep {Action::openPull, QStringLiteral("open #") + QString::number(fix.pull), fix.pull};
    case Kind::update:
        if (!page.canUpdate)
            return std::nullopt;
        return NextStep {Action::update, QStringLiteral("update branch")};
    case Kind::checkout:
        if (canResolveHere(page))
            return NextStep {Action::resolve, QStringLiteral("resolve")};
        return NextStep {Action::checkout,
            QStringLiteral("check out") + (page.preferredApp ? QStringLiteral(" in ") + *page.preferredApp : QString())};
    case Kind::reviewers:
        if (!hasPushPermission(page.repo))
            return std::nullopt;
        return NextStep {Action::reviewers, QStringLiteral("reviewers")};
    case Kind::checks:
        return NextStep {Action::checks, QStringLiteral("see checks")};
    case Kind::threads:
        return NextStep {Action::nextThread, QStringLiteral("next thread")};
    case Kind::dependencies:
        return NextStep {Action::dependencies, QStringLiteral("see dependencies")};
    case Kind::none:
        return std::nullopt;
    case Kind::retarget:
        if (!hasPushPermission(page.repo))
            return std::nullopt;
        return NextStep {Action::retarget, QStringLiteral("move onto ") + page.repo.defaultBranch};
    }
    return std::nullopt;
}

BlockerList blockerList(const QList<MergeGate::Blocker>& blockers, const NextStepPage& page)
{
    BlockerList list;
    for (const MergeGate::Blocker& blocker : blockers.mid(0, shownRows))
        list.rows.append({blocker.text, blocker.soft, blockerFix(blocker.fix, page)});
    if (blockers.size() > shownRows)
        list.more = QStringLiteral("and ") + QString::number(blockers.size() - shownRows) + QStringLiteral(" more");
    return list;
}

void runNextStep(const NextStep& step, const NextStepPage& page, const NextStepVerbs& verbs, Overlays& overlays,
                 const FeatureGate& gate)
{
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
        if (!gate.allows(Feature::conflicts, page.repo.htmlUrl + QStringLiteral("/pull/")
                                                 + QString::number(page.item.number) + QStringLiteral("/conflicts")))
            return;
        return call(verbs.resolveConflicts);
    case Action::checkout:
        if (page.preferredApp && isFork(page))
            return warnBeforeOpeningFork(page, *page.preferredApp, verbs, overlays);
        if (verbs.openCheckout)
            verbs.openCheckout(page.preferredApp);
        return;
    case Action::reviewers:
        return call(verbs.pickReviewers);
    case Action::checks:
        return call(verbs.showChecks);
    case Action::nextThread:
        if (page.item.isPR && page.hasDiff)
            call(verbs.nextThread);
        return;
    case Action::dependencies:
        return call(verbs.showDependencies);
    case Action::retarget:
        return call(verbs.confirmMove);
    }
}
