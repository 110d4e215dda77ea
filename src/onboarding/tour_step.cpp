/*
 * Builds the tour's texts as a fixed list of candidates, then copies them in order, leaving out
 * the missions step while the gate holds. The result depends on the two arguments alone.
 */
#include "onboarding/tour_step.h"

// Shortcuts are named as they are pressed on this desktop: Ctrl+J, Ctrl+↵.
namespace {

// Used both to make the missions step and to find it again in the filter; if the two differed, the
// gate would no longer remove the step.
const QString missionsAnchor = QStringLiteral("tour.missions");

QString missionsBody(const QString& firstAgent)
{
    if (firstAgent.isEmpty())
        return QStringLiteral(
            "Missions hand a change to a coding agent on this computer, such as Claude Code or Codex. "
            "Once one is installed, Ctrl+J opens them. You read the diff before anything is pushed.");
    // The name lands in the middle of a sentence, so an empty one would leave a gap before "makes
    // it"; the branch above gives that case its own text.
    return QStringLiteral("Ctrl+J opens missions: describe a change and ") + firstAgent
        + QStringLiteral(" makes it on its own branch. You read the diff before anything is pushed. "
                         "A pull request's ⋯ menu can also draft a review.");
}

}

QList<TourStep> tourStepTable(bool missionsComingSoon, const QString& firstAgent)
{
    // The first and fourth steps share an anchor, so an anchor does not identify a step; its
    // position does.
    const QList<TourStep> candidates{
        {QStringLiteral("tour.list"), {14, 14}, QStringLiteral("What's waiting on you"),
            QStringLiteral("Review requests, your pull requests that need something, mentions and assignments, from "
                           "every repository. The tag says why each one is here. Move with j and k.")},
        {QStringLiteral("tour.detail"), {14, 14}, QStringLiteral("Read the change"),
            QStringLiteral("Conversation, diff and checks: v, d and c. In the diff, click a line number to comment on "
                           "it; n and p jump between open threads.")},
        {QStringLiteral("tour.reply"), {14, 14}, QStringLiteral("Reply or review"),
            QStringLiteral(
                "Write here, pick comment, approve or request changes, then Ctrl+↵. Anything you haven't sent "
                "is kept as a draft.")},
        {QStringLiteral("tour.list"), {14, 14}, QStringLiteral("Snooze and done"),
            QStringLiteral("Not now? s snoozes until tomorrow and e marks it done. Either way it comes back as soon as "
                           "there's news.")},
        {missionsAnchor, {6, 6}, QStringLiteral("Hand work to your agent"), missionsBody(firstAgent)},
    };
    QList<TourStep> steps;
    for (const TourStep& step : candidates) {
        // The missions step is last, so dropping it turns five steps into four and indexes 0 to 3
        // keep their meaning.
        if (!(missionsComingSoon && step.anchor == missionsAnchor))
            steps.append(step);
    }
    return steps;
}
