/*
 * Turns GitHub's separate fields for an issue or pull request into one state, and that state into
 * a sign, a wording and an app link.
 */
#include "agenthelp/code_ref.h"

CodeRef::State CodeRef::standing() const
{
    // Has to be asked first, because GitHub also reports a merged pull request as "closed".
    if (pullRequest && pullRequest->mergedAt)
        return State::merged;
    if (state == QStringLiteral("closed"))
        return State::closed;
    // Reached only when not closed, so a closed draft counts as closed. A missing draft field
    // counts as false.
    if (draft.value_or(false))
        return State::draft;
    return pullRequest ? State::openPull : State::openIssue;
}

QString CodeRef::glyph(State state)
{
    switch (state) {
    case State::merged:
        return QStringLiteral("✓");
    case State::closed:
        return QStringLiteral("×");
    case State::draft:
        return QStringLiteral("○");
    // Open pulls and open issues share the sign after the switch.
    case State::openPull:
    case State::openIssue:
        break;
    }
    return QStringLiteral("●");
}

QString CodeRef::word(State state)
{
    switch (state) {
    case State::merged:
        return QStringLiteral("merged");
    case State::closed:
        return QStringLiteral("closed");
    case State::draft:
        return QStringLiteral("draft");
    case State::openPull:
        return QStringLiteral("open pull request");
    case State::openIssue:
        break;
    }
    return QStringLiteral("open issue");
}

std::optional<QUrl> CodeRef::appLink(const QString& fullName) const
{
    const QUrl link(QStringLiteral("quillmore://") + fullName + u'/'
        + (pullRequest ? QStringLiteral("pulls") : QStringLiteral("issues")) + u'/' + QString::number(number));
    if (!link.isValid())
        return std::nullopt;
    return link;
}
