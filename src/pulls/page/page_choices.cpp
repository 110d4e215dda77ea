#include "pulls/page/page_choices.h"

#include "core/property.h"

#include <QTimer>
#include <QUuid>

QString PageChoices::pageTop() { return QStringLiteral("page-top"); }

QString PageChoices::pageDiff() { return QStringLiteral("page-diff"); }

PageChoices::PageChoices(QObject* parent)
    : QObject(parent)
{
}

void PageChoices::setTab(Tab value) { assignProperty(this, m_tab, value, &PageChoices::tabChanged); }

void PageChoices::toggleTab() { setTab(m_tab == Tab::checks ? Tab::conversation : Tab::checks); }

void PageChoices::setUnfolded(const QSet<QString>& value)
{
    assignProperty(this, m_unfolded, value, &PageChoices::unfoldedChanged);
}

void PageChoices::setClosed(const QSet<QString>& value)
{
    assignProperty(this, m_closed, value, &PageChoices::closedChanged);
}

void PageChoices::setUnfoldAll(bool value) { assignProperty(this, m_unfoldAll, value, &PageChoices::unfoldAllChanged); }

void PageChoices::setOpenBotRuns(const QSet<QString>& value)
{
    assignProperty(this, m_openBotRuns, value, &PageChoices::openBotRunsChanged);
}

void PageChoices::setDiffNav(const std::optional<DiffNav>& value)
{
    assignProperty(this, m_diffNav, value, &PageChoices::diffNavChanged);
}

void PageChoices::setJumpTo(const std::optional<QString>& value)
{
    assignProperty(this, m_jumpTo, value, &PageChoices::jumpToChanged);
}

void PageChoices::setFocusComment(const std::optional<GHReviewComment>& value)
{
    assignProperty(this, m_focusComment, value, &PageChoices::focusCommentChanged);
}

void PageChoices::setOpenAgentDiffs(const QSet<QString>& value)
{
    assignProperty(this, m_openAgentDiffs, value, &PageChoices::openAgentDiffsChanged);
}

void PageChoices::setDepsOpen(bool value) { assignProperty(this, m_depsOpen, value, &PageChoices::depsOpenChanged); }

void PageChoices::jump(const QString& anchor)
{
    if (m_tab != Tab::checks) {
        setJumpTo(anchor);
        return;
    }
    setTab(Tab::conversation);
    if (anchor == pageTop())
        return;
    // After the conversation tab has been built.
    QTimer::singleShot(0, this, [this, anchor] { setJumpTo(anchor); });
}

std::optional<QString> PageChoices::takeJump()
{
    const std::optional<QString> target = m_jumpTo;
    if (!target)
        return std::nullopt;
    if (*target != pageTop() && *target != pageDiff() && m_closed.contains(*target)) {
        QSet<QString> closed = m_closed;
        closed.remove(*target);
        setClosed(closed);
    }
    setJumpTo(std::nullopt);
    return target;
}

void PageChoices::moveInDiff(DiffNav::Kind kind)
{
    setTab(Tab::conversation);
    setDiffNav(DiffNav{kind, QUuid::createUuid()});
}
