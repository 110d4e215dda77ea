/*
 * Chooses how the walkthrough names the user's agent and builds its pages from that word and the
 * missions gate. The word comes from walkAgentWord and is passed to walkSlides, which works
 * without one too.
 */
#include "onboarding/walk_slide.h"

#include "agents/agent.h"

std::optional<QString> walkAgentWord(const QList<Agent>& installed, const QString& agentID)
{
    for (const Agent& agent : installed) {
        if (agent.id == agentID)
            return agent.id;
    }
    // Reached when no id matched, for example when the chosen agent is not installed. first()
    // needs a non-empty list, so this check must come before it.
    if (installed.isEmpty())
        return std::nullopt;
    return installed.first().id;
}

QList<WalkSlide> walkSlides(const std::optional<QString>& agentWord, bool missionsComingSoon)
{
    QList<WalkSlide> slides;
    slides.append({QStringLiteral("Everything waiting on you"),
        QStringLiteral("Review requests, your pull requests that need something, and mentions, from every "
                       "repository, in one inbox."),
        QStringLiteral("inbox")});
    slides.append({QStringLiteral("Review without the browser"),
        QStringLiteral("Read the conversation, the diff and the checks. Comment on a line, approve or request "
                       "changes, then send."),
        QStringLiteral("review")});
    // With missions there are four slides and search has index 3; without them there are three and
    // it has index 2. Code that holds an index must count the slides again.
    if (!missionsComingSoon) {
        slides.append({QStringLiteral("Hand work to your agent"),
            QStringLiteral("Ctrl+J starts a mission: describe a change and ")
                + agentWord.value_or(QStringLiteral("a coding agent"))
                + QStringLiteral(" makes it on its own branch. You read the diff before anything is pushed."),
            QStringLiteral("missions")});
    }
    slides.append({QStringLiteral("Find anything, from anywhere"),
        QStringLiteral("Ctrl+K searches every pull request, issue and repository, and Ctrl+Alt+K does it from any "
                       "app. The tray icon shows what's waiting."),
        QStringLiteral("search")});
    return slides;
}
