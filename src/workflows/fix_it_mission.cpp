/*
 * Decides where the fix for a failed check goes and how its quoted output is labelled, then fills
 * the mission composer with both and the brief. Whether the head branch is in the same repository
 * comes from fixItSameRepo and is passed in by the caller, while the label makes its own
 * comparison.
 */
#include "workflows/fix_it_mission.h"

#include "missioncomposer/mission_composer.h"
#include "workflows/fix_it_brief.h"

bool fixItSameRepo(const std::optional<GHPull>& pull, const GHRepo& repo)
{
    // A head repository that GitHub no longer names gives false, like one elsewhere.
    return pull && pull->head.repo && pull->head.repo->fullName == repo.fullName;
}

QString fixItNote(bool sameRepo, const std::optional<GHPull>& pull)
{
    if (sameRepo && pull)
        return QStringLiteral("works on ") + pull->head.ref + QStringLiteral(" · you review before it pushes");
    return QStringLiteral("this branch is in a fork: the fix goes to a new pull request");
}

std::optional<QString> fixItQuotes(const FixItContext& context)
{
    const std::optional<GHPull>& pull = context.pull;
    // A head without a repository counts as a fork here; a pull request that isn't loaded doesn't,
    // and goes on to the author test.
    const bool fork =
        pull && (!pull->head.repo || pull->head.repo->fullName.toLower() != context.repo.fullName.toLower());
    if (fork)
        return QStringLiteral("CI output from a fork");
    // Tested after the fork case, so the user's own pull request from a fork is still labelled.
    if (context.item.author.toLower() == context.login.toLower())
        return std::nullopt;
    return QStringLiteral("CI output from @") + context.item.author + QStringLiteral("'s pull request");
}

void fixCheckBrief(MissionComposer& composer, const FixItContext& context, const QString& checkName,
    const CheckFailure& failure, bool sameRepo)
{
    std::optional<MissionComposer::Target> target;
    if (sameRepo && context.pull) {
        const MissionTarget onBranch{.branch = context.pull->head.ref,
            .pr = context.item.number,
            .url = context.item.url,
            .headRepo = std::nullopt};
        target = MissionComposer::Target{context.repo, onBranch};
    }
    // Set even when it is none, so that a target from an earlier brief doesn't stay behind.
    composer.setTarget(target);
    composer.setDraft(fixItBrief(checkName, failure, context.item));
    composer.setQuotes(fixItQuotes(context));
    composer.open();
}
