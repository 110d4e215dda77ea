/*
 * Keeps the view choices of one page and reports each through a flag in the shared change
 * coalescer. Setters hand the comparison and the flag to assignProperty. Scrolling is a handover:
 * jump leaves a target, and the view collects it once with takeJump.
 */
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

void PageChoices::setTab(Tab value) { assignProperty(m_tab, value, m_changes, Change::tab); }

void PageChoices::toggleTab() { setTab(m_tab == Tab::checks ? Tab::conversation : Tab::checks); }

void PageChoices::setUnfolded(const QSet<QString>& value)
{
    assignProperty(m_unfolded, value, m_changes, Change::unfolded);
}

void PageChoices::setClosed(const QSet<QString>& value) { assignProperty(m_closed, value, m_changes, Change::closed); }

void PageChoices::setUnfoldAll(bool value) { assignProperty(m_unfoldAll, value, m_changes, Change::unfoldAll); }

void PageChoices::setOpenBotRuns(const QSet<QString>& value)
{
    assignProperty(m_openBotRuns, value, m_changes, Change::openBotRuns);
}

void PageChoices::setDiffNav(const std::optional<DiffNav>& value)
{
    assignProperty(m_diffNav, value, m_changes, Change::diffNav);
}

void PageChoices::setJumpTo(const std::optional<QString>& value)
{
    assignProperty(m_jumpTo, value, m_changes, Change::jumpTo);
}

void PageChoices::setFocusComment(const std::optional<GHReviewComment>& value)
{
    assignProperty(m_focusComment, value, m_changes, Change::focusComment);
}

void PageChoices::setOpenAgentDiffs(const QSet<QString>& value)
{
    assignProperty(m_openAgentDiffs, value, m_changes, Change::openAgentDiffs);
}

void PageChoices::setDepsOpen(bool value) { assignProperty(m_depsOpen, value, m_changes, Change::depsOpen); }

// On the conversation tab the target is set at once. Coming from the checks, the top needs only
// the tab switch, and other targets wait for a timer tied to this object, which does not fire once
// it is destroyed.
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
    // Copied, because clearing m_jumpTo below would empty a reference.
    const std::optional<QString> target = m_jumpTo;
    if (!target)
        return std::nullopt;
    // The two page targets are not message ids; a folded message is opened before the view scrolls
    // to it.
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
    // The fresh id sets two moves of the same kind apart, so pressing "next" twice counts as two
    // requests.
    setDiffNav(DiffNav{kind, QUuid::createUuid()});
}
